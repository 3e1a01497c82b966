// Keep-awake counting, sleep, restart and shutdown against a mock login manager on a private bus.

#include "CommandCall.h"
#include "MockLogind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace systest {
namespace {

class PowerTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    logind = std::make_unique<MockLogind>(folder.path());
    setenv("DBUS_SYSTEM_BUS_ADDRESS", logind->busAddress().c_str(), 1);
    ASSERT_TRUE(callCommand("pm_reset").ok);
  }
  void TearDown() override { callCommand("pm_reset"); }

  bool waitForCall(const std::string& call)
  {
    return waitUntil([&] {
      const auto calls = logind->recordedCalls();
      return std::find(calls.begin(), calls.end(), call) != calls.end();
    });
  }

  TempFolder folder;
  std::unique_ptr<MockLogind> logind;
};

TEST_F(PowerTest, CountsKeepAwakeRequestsAndHoldsOneInhibitor)
{
  struct Step {
    const char* command;
    int count;
    size_t inhibitors;
  };
  const Step steps[] = {
      {"pm_deny", 1, 1}, {"pm_deny", 2, 1}, {"pm_deny", 3, 1},  {"pm_allow", 2, 1},
      {"pm_allow", 1, 1}, {"pm_allow", 0, 0}, {"pm_allow", 0, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.command) + " -> " + std::to_string(step.count));
    const Reply reply = callCommand(step.command);
    ASSERT_TRUE(reply.ok) << reply.error;
    ASSERT_TRUE(reply.result.isInt());
    EXPECT_EQ(step.count, static_cast<int>(reply.result));
    EXPECT_TRUE(waitUntil([&] { return logind->inhibitors().size() == step.inhibitors; }));
    if (step.inhibitors == 1) {
      EXPECT_EQ(std::vector<std::string>{"sleep:idle"}, logind->inhibitors());
    }
  }
}

TEST_F(PowerTest, ResetReleasesWhateverTheCount)
{
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(callCommand("pm_deny").ok);
  ASSERT_TRUE(waitUntil([&] { return logind->inhibitors().size() == 1; }));

  const Reply reset = callCommand("pm_reset");
  ASSERT_TRUE(reset.ok);
  EXPECT_TRUE(reset.result.isBool() && static_cast<bool>(reset.result));
  EXPECT_TRUE(waitUntil([&] { return logind->inhibitors().empty(); }));

  const Reply allow = callCommand("pm_allow");
  EXPECT_EQ(0, static_cast<int>(allow.result));
  const Reply deny = callCommand("pm_deny");
  EXPECT_EQ(1, static_cast<int>(deny.result));
  EXPECT_TRUE(waitUntil([&] { return logind->inhibitors().size() == 1; }));
}

TEST_F(PowerTest, PowerActionsReachTheLoginManagerAndEndKeepAwake)
{
  struct Case {
    const char* command;
    const char* call;
  };
  for (const Case& item : {Case{"pm_sleep", "Suspend(false)"}, Case{"pm_restart", "Reboot(false)"},
                           Case{"pm_shutdown", "PowerOff(false)"}}) {
    SCOPED_TRACE(item.command);
    ASSERT_EQ(1, static_cast<int>(callCommand("pm_deny").result));
    const Reply reply = callCommand(item.command);
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_TRUE(reply.result.isBool() && static_cast<bool>(reply.result));
    EXPECT_TRUE(waitForCall(item.call));
    EXPECT_TRUE(waitUntil([&] { return logind->inhibitors().empty(); }));
    EXPECT_EQ(0, static_cast<int>(callCommand("pm_allow").result));
  }
}

TEST_F(PowerTest, RefusalsGiveTheFailureTexts)
{
  logind->refuse("Inhibit", "ssss", "h");
  logind->refuse("Reboot", "b", "");
  logind->refuse("PowerOff", "b", "");

  EXPECT_EQ("Unable to set thread execution state to ALWAYS_ON", callCommand("pm_deny").error);
  EXPECT_EQ("Unable to set thread execution state to ALWAYS_ON", callCommand("pm_deny").error);
  EXPECT_EQ(0, static_cast<int>(callCommand("pm_allow").result));
  EXPECT_EQ("InitiateSystemShutdownEx() error", callCommand("pm_restart").error);
  EXPECT_EQ("InitiateSystemShutdownEx() error", callCommand("pm_shutdown").error);
  // The suspend call runs detached and its answer is not waited for.
  EXPECT_TRUE(callCommand("pm_sleep").ok);
}

TEST(PowerWithoutBus, EveryCallFailsClearly)
{
  const TempFolder folder;
  setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + folder.path() + "/no_bus").c_str(), 1);
  callCommand("pm_reset");

  EXPECT_EQ("Unable to set thread execution state to ALWAYS_ON", callCommand("pm_deny").error);
  EXPECT_EQ(0, static_cast<int>(callCommand("pm_allow").result));
  for (const char* command : {"pm_sleep", "pm_restart", "pm_shutdown"})
    EXPECT_EQ("OpenProcessToken() error", callCommand(command).error) << command;
  const Reply reset = callCommand("pm_reset");
  EXPECT_TRUE(reset.ok && static_cast<bool>(reset.result));
}

}  // namespace
}  // namespace systest
