// The tests' program, which like the agent is started anew in its child roles: the agent's own
// roles, and those the tests define.

#include "platform/ChildRole.h"

#include <gtest/gtest.h>

#include <optional>

int main(int argc, char* argv[])
{
  if (const std::optional<int> childStatus = brevlan::playChildRole(argc, argv))
    return *childStatus;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
