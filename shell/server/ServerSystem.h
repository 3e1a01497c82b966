#pragma once
// What server control needs from the system: the process list, launching, hang-up, the watchdog
// timer and the process file's location. The real one lives in the hidden server window; tests
// give their own.

#include "server/ServerCommandLine.h"

#include <wx/string.h>

#include <functional>
#include <memory>
#include <string>

namespace brevlan {

// A server launched by the shell.
class ServerChild {
public:
  virtual ~ServerChild() = default;
  virtual long pid() const = 0;
  // Closes the server's standard input, which asks it to end.
  virtual void closeInput() = 0;
  // What the server wrote to its standard error (its last part), as UTF-8 bytes.
  virtual std::string errorOutput() const = 0;
};

class ServerSystem {
public:
  virtual ~ServerSystem() = default;
  // A running server this shell may adopt, 0 when none.
  virtual long findServerProcess() = 0;
  virtual bool processExists(long pid) = 0;
  // The command of a launch (read anew for every launch).
  virtual ServerCommand serverCommand() = 0;
  // Starts the command; `onEnd` is called from the event loop once the child has ended. Null when
  // it cannot be started.
  virtual std::unique_ptr<ServerChild> launch(const ServerCommand& command, std::function<void()> onEnd) = 0;
  // Asks an adopted server to end; false when the request cannot be delivered.
  virtual bool hangUp(long pid) = 0;
  virtual void startWatchdog() = 0;
  virtual void stopWatchdog() = 0;
  // The process file of a server, or empty text when its folder is not to be trusted.
  virtual wxString processFilePath(long pid) = 0;
};

}  // namespace brevlan
