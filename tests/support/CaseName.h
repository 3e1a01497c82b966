#pragma once
// Readable labels and names for table cases.
//
// A case prints as a short label in failure messages (caseLabel), and every INSTANTIATE_TEST_SUITE_P
// names its cases from that label (CaseName), so `ctest -N` and --gtest_filter show what each case
// is instead of a dump of its bytes:
//
//   void PrintTo(const RangeCase& c, std::ostream* out) { *out << testsupport::caseLabel(c.header); }
//   INSTANTIATE_TEST_SUITE_P(Cases, FileReplyRange, testing::ValuesIn(cases), testsupport::CaseName());

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <string>

namespace testsupport {

// The text as one line of about 60 characters: every byte that is not printable ASCII (or is %)
// shows as %XX, so control characters and broken UTF-8 stay visible.
inline std::string caseLabel(const std::string& text)
{
  std::string label;
  for (const unsigned char c : text) {
    if (label.size() >= 60)
      return label + "...";
    if (c >= 0x20 && c <= 0x7E && c != '%') {
      label += static_cast<char>(c);
      continue;
    }
    char escaped[4];
    std::snprintf(escaped, sizeof escaped, "%%%02X", c);
    label += escaped;
  }
  return label.empty() ? "(empty)" : label;
}

// A valid test name from any text: its position in the table (which keeps names unique), then its
// letters and digits, each run of other bytes one '_', at most 48 characters.
inline std::string caseName(const std::string& text, std::size_t index)
{
  std::string name = std::to_string(index) + "_";
  for (const unsigned char c : text) {
    if (name.size() >= 48)
      break;
    if (std::isalnum(c))
      name += static_cast<char>(c);
    else if (name.back() != '_')
      name += '_';
  }
  if (name.back() == '_')
    name.pop_back();
  return name;
}

// The name generator for INSTANTIATE_TEST_SUITE_P: each case named after how it prints (its
// PrintTo or operator<<).
struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const
  {
    return caseName(testing::PrintToString(info.param), info.index);
  }
};

}  // namespace testsupport
