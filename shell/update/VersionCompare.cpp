#include "update/VersionCompare.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace brevlan::update {
namespace {

// One run of a version text: digits (a number) or letters (a pre-release mark such as "b", "rc").
// Everything else only separates runs.
struct Item {
  bool isNumber;
  std::string text;  // a number without leading zeros ("" for zero), or letters in lower case
};

bool isDigit(const char c)
{
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool isLetter(const char c)
{
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// "2.3.0b2" gives 2 3 0 b 2. Numbers lose their leading zeros and letters their case, so that each
// item has one spelling.
std::vector<Item> itemsOf(const std::string& version)
{
  std::vector<Item> items;
  bool inRun = false;
  for (const char c : version) {
    const bool digit = isDigit(c);
    if (!digit && !isLetter(c)) {
      inRun = false;
      continue;
    }
    if (!inRun || items.back().isNumber != digit)
      items.push_back({digit, std::string()});
    inRun = true;
    if (digit && items.back().text.empty() && c == '0')
      continue;
    items.back().text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return items;
}

int sign(const int value)
{
  return (value > 0) - (value < 0);
}

// Letters (a pre-release) are older than any number, so a release is newer than its own
// pre-releases and a later version is newer than both.
int compareItems(const Item& a, const Item& b)
{
  if (a.isNumber != b.isNumber)
    return a.isNumber ? 1 : -1;
  if (a.isNumber && a.text.size() != b.text.size())
    return a.text.size() < b.text.size() ? -1 : 1;
  return sign(a.text.compare(b.text));
}

}  // namespace

int compareVersions(const std::string& a, const std::string& b)
{
  // Both sides go on with zeros past their end: "2.3" is "2.3.0.0…", the same as "2.3.0", and newer
  // than "2.3.0b2". Comparing such endless sequences item by item is a total order.
  const std::vector<Item> left = itemsOf(a);
  const std::vector<Item> right = itemsOf(b);
  const Item zero{true, std::string()};
  const size_t length = std::max(left.size(), right.size());
  for (size_t i = 0; i < length; ++i) {
    const Item& l = i < left.size() ? left[i] : zero;
    const Item& r = i < right.size() ? right[i] : zero;
    if (const int c = compareItems(l, r))
      return c;
  }
  return 0;
}

}  // namespace brevlan::update
