// The tests' program, which like the agent is started anew in its child roles: the agent's own
// roles, and those the tests define.

#include "isolation/ChildRole.h"

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
  brevlan::playChildRoleIfAsked(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
