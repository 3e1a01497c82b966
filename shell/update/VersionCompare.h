#pragma once
// Ordering of program version texts as update feeds write them ("2.2.0", "2.3b1", "10.0").

#include <string>

namespace brevlan::update {

// Negative when `a` is older than `b`, 0 when they name the same version, positive when newer.
// Numbers compare by value, letters by text; a release is newer than its "b1"/"rc" pre-releases,
// and "2.2" equals "2.2.0".
int compareVersions(const std::string& a, const std::string& b);

}  // namespace brevlan::update
