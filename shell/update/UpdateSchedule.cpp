/*
 * Works out how long to wait before the next automatic update check.
 */
#include "update/UpdateSchedule.h"

#include <algorithm>

namespace brevlan::update {

long secondsUntilDue(const std::time_t now, const std::time_t lastCheck, const long interval)
{
  // If no check is recorded, or its stamp lies in the future after a clock change, a check is due
  // at once.
  if (lastCheck <= 0 || lastCheck > now)
    return 0;
  const long period = std::max(interval, minimumCheckInterval);
  const std::time_t due = lastCheck + period;
  return due <= now ? 0 : static_cast<long>(due - now);
}

}  // namespace brevlan::update
