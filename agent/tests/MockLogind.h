#pragma once
// A private D-Bus daemon with python3-dbusmock's login manager on it, standing in for the system
// bus, so that power tests never touch the machine's own login manager.

#include "SpawnedProcess.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _GDBusConnection GDBusConnection;

namespace systest {

// Calls `condition` until it holds or the deadline passes; answers whether it held.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(20));

class MockLogind {
public:
  explicit MockLogind(const std::string& folder);
  ~MockLogind();
  MockLogind(const MockLogind&) = delete;
  MockLogind& operator=(const MockLogind&) = delete;

  // The bus address to give the agent as DBUS_SYSTEM_BUS_ADDRESS.
  const std::string& busAddress() const { return address_; }

  // Makes the manager's `method` fail with an access-denied error from now on.
  void refuse(const std::string& method, const std::string& inSignature, const std::string& outSignature);

  // The manager calls recorded so far, each as its name and its printed arguments: "Reboot(false)".
  std::vector<std::string> recordedCalls();

  // The "what" member of each inhibitor the manager holds.
  std::vector<std::string> inhibitors();

private:
  std::unique_ptr<SpawnedProcess> daemon_;
  std::string address_;
  std::unique_ptr<SpawnedProcess> mock_;
  GDBusConnection* connection_ = nullptr;
};

}  // namespace systest
