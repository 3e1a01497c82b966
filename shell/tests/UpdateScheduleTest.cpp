#include "update/UpdateSchedule.h"

#include <gtest/gtest.h>

namespace {

using brevlan::update::secondsUntilDue;

TEST(UpdateSchedule, DueTimes)
{
  const std::time_t now = 1'800'000'000;
  struct {
    std::time_t last;
    long interval;
    long expected;
  } const cases[] = {
      {0, 86400, 0},              // never checked: due now
      {now - 100, 86400, 86300},  // checked recently
      {now - 86400, 86400, 0},    // exactly due
      {now - 90000, 86400, 0},    // overdue
      {now - 100, 60, 3500},      // intervals below an hour count as an hour
      {now - 100, -5, 3500},      // so do nonsense values
      {now + 500, 86400, 0},      // last check in the future (clock went back): due now
  };
  for (const auto& c : cases)
    EXPECT_EQ(secondsUntilDue(now, c.last, c.interval), c.expected) << c.last << " " << c.interval;
}

}  // namespace
