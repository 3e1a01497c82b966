// The power commands: keep the machine awake while a count of requests stands, and put it to
// sleep, restart it or shut it down through the login manager.

#include "commands/Commands.h"
#include "platform/Logind.h"

#include <functional>
#include <memory>
#include <system_error>
#include <thread>

namespace brevlan {
namespace {

// pm_deny requests not yet undone by pm_allow; the sleep inhibitor is held while it is above 0.
int keepAwakeCount = 0;
FileDescriptor sleepInhibitor;

void releaseKeepAwake()
{
  sleepInhibitor.reset();
}

using PowerAction = std::function<juce::Result(std::unique_ptr<LogindConnection>)>;

// Power actions need the login manager, which alone decides whether this user may act: without a
// system bus to reach it the agent has no way to the right to act at all.
juce::Result withPowerAuthority(const PowerAction& action)
{
  auto bus = std::make_unique<LogindConnection>();
  if (!bus->isConnected())
    return juce::Result::fail("OpenProcessToken() error");
  return action(std::move(bus));
}

// The suspend call returns only after the machine wakes again, so it runs on a thread of its own
// and the request is answered at once.
const PowerAction sleepAction = [](std::unique_ptr<LogindConnection> bus) {
  try {
    std::thread([bus = std::move(bus)] { bus->suspend(); }).detach();
  } catch (const std::system_error&) {
    // A thread that cannot start leaves the machine awake; the request still succeeded.
  }
  return juce::Result::ok();
};

const PowerAction restartAction = [](std::unique_ptr<LogindConnection> bus) {
  return bus->reboot() ? juce::Result::ok() : juce::Result::fail("InitiateSystemShutdownEx() error");
};

const PowerAction shutdownAction = [](std::unique_ptr<LogindConnection> bus) {
  return bus->powerOff() ? juce::Result::ok() : juce::Result::fail("InitiateSystemShutdownEx() error");
};

}  // namespace

juce::Result pm_deny(const juce::var&, juce::var& result)
{
  if (keepAwakeCount == 0) {
    FileDescriptor inhibitor = LogindConnection().inhibitSleep();
    if (!inhibitor.isOpen())
      return juce::Result::fail("Unable to set thread execution state to ALWAYS_ON");
    sleepInhibitor = std::move(inhibitor);
  }
  result = ++keepAwakeCount;
  return juce::Result::ok();
}

juce::Result pm_allow(const juce::var&, juce::var& result)
{
  if (keepAwakeCount > 0 && --keepAwakeCount == 0)
    releaseKeepAwake();
  result = keepAwakeCount;
  return juce::Result::ok();
}

juce::Result pm_reset(const juce::var&, juce::var& result)
{
  keepAwakeCount = 0;
  releaseKeepAwake();
  result = true;
  return juce::Result::ok();
}

juce::Result pm_sleep(const juce::var& args, juce::var& result)
{
  pm_reset(args, result);
  return withPowerAuthority(sleepAction);
}

juce::Result pm_restart(const juce::var& args, juce::var& result)
{
  pm_reset(args, result);
  return withPowerAuthority(restartAction);
}

juce::Result pm_shutdown(const juce::var& args, juce::var& result)
{
  pm_reset(args, result);
  return withPowerAuthority(shutdownAction);
}

}  // namespace brevlan
