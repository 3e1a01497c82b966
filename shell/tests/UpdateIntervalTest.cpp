// setUpdateInterval and getUpdateInterval: 0 switches automatic checks off and keeps the interval,
// any other whole number switches them on and becomes the interval as given.
#include "CommandCall.h"
#include "GuiSession.h"

#include "update/Updater.h"

#include <gtest/gtest.h>

namespace {

using commandtest::callCommand;
using commandtest::noResult;
using commandtest::noText;

class UpdateInterval : public testing::Test {
protected:
  // Fetches the shared GUI session before each test, so it is in place before any command is
  // called.
  UpdateInterval() { guitest::GuiSession::get(); }
};

TEST_F(UpdateInterval, ZeroSwitchesChecksOffAndKeepsTheInterval)
{
  ASSERT_EQ(callCommand("setUpdateInterval", "[7200]").error, "");
  // getUpdateInterval answers both when called with noText and when called with an empty array.
  EXPECT_EQ(callCommand("getUpdateInterval", noText).result, "7200");
  ASSERT_EQ(callCommand("setUpdateInterval", "[0]").error, "");
  EXPECT_FALSE(brevlan::getUpdaterAutoCheck());
  EXPECT_EQ(brevlan::getUpdaterInterval(), 7200);
  // With checks off, the reported interval is 0, while the stored interval stays 7200.
  EXPECT_EQ(callCommand("getUpdateInterval", "[]").result, "0");
}

TEST_F(UpdateInterval, AnyOtherValueSwitchesChecksOnWithThatInterval)
{
  const struct {
    const char* args;
    const char* reported;
  } cases[] = {{"[3600]", "3600"}, {"[-5]", "-5"}, {"[1]", "1"}, {"[2147483647]", "2147483647"}};
  for (const auto& test : cases) {
    // Starting each case from 0 makes every case switch checks on from off, so no case passes on
    // the state left by the one before.
    callCommand("setUpdateInterval", "[0]");
    const auto set = callCommand("setUpdateInterval", test.args);
    EXPECT_EQ(set.error, "");
    EXPECT_EQ(set.result, noResult);
    EXPECT_TRUE(brevlan::getUpdaterAutoCheck()) << test.args;
    EXPECT_EQ(callCommand("getUpdateInterval", noText).result, test.reported);
  }
}

TEST_F(UpdateInterval, AFailedCallChangesNothing)
{
  callCommand("setUpdateInterval", "[600]");
  // A fraction and a number written as text are both refused, and the stored 600 and the on state
  // survive both calls.
  EXPECT_EQ(callCommand("setUpdateInterval", "[3600.5]").error, "Invalid update interval");
  EXPECT_EQ(callCommand("setUpdateInterval", R"(["0"])").error, "Invalid update interval");
  EXPECT_TRUE(brevlan::getUpdaterAutoCheck());
  EXPECT_EQ(callCommand("getUpdateInterval", noText).result, "600");
}

}  // namespace
