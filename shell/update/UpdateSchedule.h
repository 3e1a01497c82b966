#pragma once
// When the next automatic update check is due.

#include <ctime>

namespace brevlan::update {

// Automatic checks never run more often than once an hour, whatever interval is stored.
inline constexpr long minimumCheckInterval = 3600;

// Seconds from `now` until a check is due (0: due now), given when the last one finished
// (0: never) and the stored interval in seconds.
long secondsUntilDue(std::time_t now, std::time_t lastCheck, long interval);

}  // namespace brevlan::update
