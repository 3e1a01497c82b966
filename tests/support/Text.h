#pragma once
// Small text helpers for assertions.

#include <string>

namespace testsupport {

// How often needle occurs in haystack, without overlaps.
inline int countOccurrences(const std::string& haystack, const std::string& needle)
{
  int count = 0;
  for (auto pos = haystack.find(needle); pos != std::string::npos; pos = haystack.find(needle, pos + needle.size()))
    ++count;
  return count;
}

}  // namespace testsupport
