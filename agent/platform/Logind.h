#pragma once
// The login manager's power calls, over a connection of our own to the system D-Bus.

#include "platform/FileDescriptor.h"

typedef struct _GDBusConnection GDBusConnection;

namespace brevlan {

class LogindConnection {
public:
  // Connects to the system bus ($DBUS_SYSTEM_BUS_ADDRESS or the standard socket).
  LogindConnection();
  ~LogindConnection();
  LogindConnection(const LogindConnection&) = delete;
  LogindConnection& operator=(const LogindConnection&) = delete;

  // Whether the system bus answered.
  bool isConnected() const { return connection_ != nullptr; }

  // Blocks sleep and idle for as long as the returned descriptor stays open; none when refused.
  FileDescriptor inhibitSleep();

  // Each asks the login manager to act without asking the user; false when it refuses.
  bool suspend();
  bool reboot();
  bool powerOff();

private:
  bool callManager(const char* method);

  GDBusConnection* connection_ = nullptr;
};

}  // namespace brevlan
