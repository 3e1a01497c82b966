// Keep-awake counting, sleep, restart and shutdown of the real agent against a mock login manager
// on a private bus: the machine's own login manager is never reached.

#include "AgentSession.h"
#include "LogindMock.h"
#include "SpawnedProcess.h"
#include "TempFolder.h"
#include "Text.h"

#include <gtest/gtest.h>

namespace systest {
namespace {

// Upper bound for each wait on the bus.
const auto busTimeout = std::chrono::seconds(20);

class PowerTest : public ::testing::Test {
protected:
  int inhibitors() const { return logind.liveInhibitors(); }

  // The inhibitor count is polled because the reply to a request does not say whether the bus has
  // caught up.
  bool waitForInhibitors(int count) const
  {
    return testsupport::waitUntil([&] { return inhibitors() == count; }, busTimeout);
  }

  // gdbus prints a recorded call as "(uint64 <time>, '<method>', [<arguments>])".
  bool waitForCall(const std::string& method) const
  {
    // Only a call whose sole argument is false matches, as in "'Reboot', [<false>]".
    return testsupport::waitUntil(
        [&] {
          return logind.call("org.freedesktop.DBus.Mock.GetCalls").find("'" + method + "', [<false>]") !=
                 std::string::npos;
        },
        busTimeout);
  }

  // Replaces the manager's method with one that raises an access-denied error.
  void refuse(const std::string& method, const std::string& inSignature, const std::string& outSignature) const
  {
    logind.call("org.freedesktop.DBus.Mock.AddMethod",
                {"org.freedesktop.login1.Manager", method, inSignature, outSignature,
                 "raise dbus.exceptions.DBusException('refused', name='org.freedesktop.DBus.Error.AccessDenied')"});
  }

  testsupport::LogindMock logind;
  // logind is declared first, so it is built before the agent that needs its bus address and is
  // destroyed after it.
  AgentSession agent{logind.systemBusEnvironment()};
};

TEST_F(PowerTest, CountsKeepAwakeRequestsAndHoldsOneInhibitor)
{
  struct Step {
    const char* command;
    int count;
    int inhibitors;
  };
  // The count rises to 3 and falls back while one inhibitor is held; it is released only at 0, and
  // an extra pm_allow stays at 0.
  const Step steps[] = {
      {"pm_deny", 1, 1},  {"pm_deny", 2, 1},  {"pm_deny", 3, 1},  {"pm_allow", 2, 1},
      {"pm_allow", 1, 1}, {"pm_allow", 0, 0}, {"pm_allow", 0, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.command) + " -> " + std::to_string(step.count));
    const Reply reply = agent.request(step.command);
    ASSERT_TRUE(reply.ok) << reply.error;
    ASSERT_TRUE(reply.result.isInt());
    EXPECT_EQ(step.count, static_cast<int>(reply.result));
    EXPECT_TRUE(waitForInhibitors(step.inhibitors));
  }
  // Three pm_deny requests cause a single Inhibit call.
  EXPECT_EQ(1, logind.inhibitCalls());
}

TEST_F(PowerTest, TheInhibitorBlocksSleepAndIdle)
{
  ASSERT_TRUE(agent.request("pm_deny").ok);
  ASSERT_TRUE(waitForInhibitors(1));
  EXPECT_NE(std::string::npos,
            logind.call("org.freedesktop.login1.Manager.ListInhibitors").find("('sleep:idle', 'BrevlanAgent', "));
  EXPECT_NE(std::string::npos, logind.call("org.freedesktop.login1.Manager.ListInhibitors").find("'block'"));
}

TEST_F(PowerTest, ResetReleasesWhateverTheCount)
{
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(agent.request("pm_deny").ok);
  ASSERT_TRUE(waitForInhibitors(1));

  // The count is 2 here, and a single reset still drops it to 0.
  const Reply reset = agent.request("pm_reset");
  ASSERT_TRUE(reset.ok);
  EXPECT_TRUE(reset.result.isBool() && static_cast<bool>(reset.result));
  EXPECT_TRUE(waitForInhibitors(0));

  // After the reset the count starts again from 0, so the next pm_deny takes a second inhibitor,
  // for two Inhibit calls in all.
  EXPECT_EQ(0, static_cast<int>(agent.request("pm_allow").result));
  EXPECT_EQ(1, static_cast<int>(agent.request("pm_deny").result));
  EXPECT_TRUE(waitForInhibitors(1));
  EXPECT_EQ(2, logind.inhibitCalls());
}

TEST_F(PowerTest, PowerActionsReachTheLoginManagerAndEndKeepAwake)
{
  struct Case {
    const char* command;
    const char* method;
  };
  for (const Case& item :
       {Case{"pm_sleep", "Suspend"}, Case{"pm_restart", "Reboot"}, Case{"pm_shutdown", "PowerOff"}}) {
    SCOPED_TRACE(item.command);
    // Each round starts at 0, because the round before ended with pm_allow answering 0.
    ASSERT_EQ(1, static_cast<int>(agent.request("pm_deny").result));
    const Reply reply = agent.request(item.command);
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_TRUE(reply.result.isBool() && static_cast<bool>(reply.result));
    EXPECT_TRUE(waitForCall(item.method));
    EXPECT_TRUE(waitForInhibitors(0));
    EXPECT_EQ(0, static_cast<int>(agent.request("pm_allow").result));
  }
}

TEST_F(PowerTest, RefusalsGiveTheFailureTexts)
{
  // Signatures of the manager's methods: Inhibit takes four strings and returns a descriptor; the
  // power methods take one boolean.
  refuse("Inhibit", "ssss", "h");
  refuse("Reboot", "b", "");
  refuse("PowerOff", "b", "");
  refuse("Suspend", "b", "");

  // A refused first request leaves the count at 0, so the next one asks again.
  EXPECT_EQ("Unable to set thread execution state to ALWAYS_ON", agent.request("pm_deny").error);
  EXPECT_EQ("Unable to set thread execution state to ALWAYS_ON", agent.request("pm_deny").error);
  // Refused requests never raised the count, so pm_allow answers 0.
  EXPECT_EQ(0, static_cast<int>(agent.request("pm_allow").result));
  EXPECT_EQ("InitiateSystemShutdownEx() error", agent.request("pm_restart").error);
  EXPECT_EQ("InitiateSystemShutdownEx() error", agent.request("pm_shutdown").error);
  // The suspend call runs on its own thread and is not waited for.
  const Reply sleep = agent.request("pm_sleep");
  EXPECT_TRUE(sleep.ok && static_cast<bool>(sleep.result)) << sleep.error;
  // Read without waiting, because no Inhibit call ever succeeded.
  EXPECT_EQ(0, logind.liveInhibitors());
}

TEST(PowerWithoutBus, EveryCallFailsClearly)
{
  const testsupport::TempFolder folder;
  // A socket path in an empty folder, so every connection to the bus fails.
  AgentSession agent({{"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (folder / "no_bus")}});

  EXPECT_EQ("Unable to set thread execution state to ALWAYS_ON", agent.request("pm_deny").error);
  EXPECT_EQ(0, static_cast<int>(agent.request("pm_allow").result));
  for (const char* command : {"pm_sleep", "pm_restart", "pm_shutdown"})
    EXPECT_EQ("OpenProcessToken() error", agent.request(command).error) << command;
  const Reply reset = agent.request("pm_reset");
  // Reset still succeeds, since nothing is held.
  EXPECT_TRUE(reset.ok && static_cast<bool>(reset.result));
}

}  // namespace
}  // namespace systest
