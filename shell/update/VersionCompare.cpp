#include "update/VersionCompare.h"

#include <cctype>
#include <vector>

namespace brevlan::update {
namespace {

enum class PartKind { Number, Letters, Separator };

struct Part
{
  PartKind kind;
  std::string text;
};

PartKind kindOf(const char c)
{
  const auto u = static_cast<unsigned char>(c);
  if (std::isdigit(u))
    return PartKind::Number;
  if (std::isalpha(u))
    return PartKind::Letters;
  return PartKind::Separator;
}

// Splits "2.3b1" into 2 . 3 b 1; each separator character is a part of its own.
std::vector<Part> splitVersion(const std::string& version)
{
  std::vector<Part> parts;
  for (const char c : version) {
    const PartKind kind = kindOf(c);
    if (!parts.empty() && parts.back().kind == kind && kind != PartKind::Separator)
      parts.back().text += c;
    else
      parts.push_back({kind, std::string(1, c)});
  }
  return parts;
}

int compareNumbers(std::string a, std::string b)
{
  a.erase(0, std::min(a.find_first_not_of('0'), a.size()));
  b.erase(0, std::min(b.find_first_not_of('0'), b.size()));
  if (a.size() != b.size())
    return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

bool isZeroTail(const std::vector<Part>& parts, size_t from)
{
  for (size_t i = from; i < parts.size(); ++i) {
    if (parts[i].kind == PartKind::Letters)
      return false;
    if (parts[i].kind == PartKind::Number && parts[i].text.find_first_not_of('0') != std::string::npos)
      return false;
  }
  return true;
}

// What the longer version's extra parts mean: letters mark a pre-release (older), numbers other
// than zero a later version (newer); ".0" tails change nothing.
int compareTail(const std::vector<Part>& longer, size_t from)
{
  if (isZeroTail(longer, from))
    return 0;
  for (size_t i = from; i < longer.size(); ++i) {
    if (longer[i].kind == PartKind::Letters)
      return -1;
    if (longer[i].kind == PartKind::Number)
      return 1;
  }
  return 0;
}

}  // namespace

int compareVersions(const std::string& a, const std::string& b)
{
  const std::vector<Part> left = splitVersion(a);
  const std::vector<Part> right = splitVersion(b);
  const size_t common = std::min(left.size(), right.size());
  for (size_t i = 0; i < common; ++i) {
    const Part& l = left[i];
    const Part& r = right[i];
    if (l.kind != r.kind) {
      // A number against letters or a separator: the side with the number goes on to a later
      // version ("2.1" > "2b"); letters against a separator mark the pre-release side as older.
      if (l.kind == PartKind::Number)
        return 1;
      if (r.kind == PartKind::Number)
        return -1;
      return l.kind == PartKind::Letters ? -1 : 1;
    }
    if (l.kind == PartKind::Number) {
      if (const int c = compareNumbers(l.text, r.text))
        return c;
    } else if (l.kind == PartKind::Letters && l.text != r.text) {
      return l.text < r.text ? -1 : 1;
    }
  }
  if (left.size() > right.size())
    return compareTail(left, common);
  if (right.size() > left.size())
    return -compareTail(right, common);
  return 0;
}

}  // namespace brevlan::update
