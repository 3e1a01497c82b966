#pragma once
// Ordering of program version texts as update feeds write them ("2.2.0", "2.3b1", "10.0").

#include <string>

namespace brevlan::update {

// Negative when `a` is older than `b`, 0 when they name the same version, positive when newer.
// A total order: numbers compare by value, letters (pre-release marks such as "b1", "rc") by text
// without case and older than any number, other characters only separate; a version goes on with
// zeros past its end. So "2.2" equals "2.2.0", and "2.3" is newer than "2.3.0b2".
int compareVersions(const std::string& a, const std::string& b);

}  // namespace brevlan::update
