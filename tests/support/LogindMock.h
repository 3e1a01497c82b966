#pragma once
// A private D-Bus daemon with a mock logind on it, to test code that talks to logind over the
// system bus without touching the machine's own.
//
// Starts dbus-daemon (session configuration, on a socket of its own) and python3-dbusmock's logind
// template as its "org.freedesktop.login1", and waits until logind answers. A program under test
// reaches it when started with systemBusEnvironment(); an in-process test sets
// DBUS_SYSTEM_BUS_ADDRESS to address(). Both processes are stopped and reaped with the object.

#include "ProcessDriver.h"

#include <memory>
#include <string>

namespace testsupport {

class LogindMock {
public:
  LogindMock();
  /// Starts the bus and the mock; throws std::runtime_error when either does not come up.

  ~LogindMock();

  const std::string& address() const;
  /// The private bus's address.

  EnvironmentChanges systemBusEnvironment() const;
  /// DBUS_SYSTEM_BUS_ADDRESS set to the private bus.

  std::string call(const std::string& interfaceMethod, const std::vector<std::string>& args = {}) const;
  /// Calls a method of logind's manager object with gdbus and returns gdbus's printed answer.

  int inhibitCalls() const;
  /// How many times Inhibit was called so far.

  int liveInhibitors() const;
  /// How many inhibitor locks are held now (the mock drops one when its descriptor closes).

private:
  std::unique_ptr<ProcessDriver> _bus;
  std::unique_ptr<ProcessDriver> _logind;
  std::string _address;
};

}  // namespace testsupport
