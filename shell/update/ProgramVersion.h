#pragma once
// The program's own version, as update feeds are compared with it.

namespace brevlan::update {

inline constexpr const char programVersion[] = "2.2.0";

}  // namespace brevlan::update
