#pragma once
// The hidden window "com.brevlan.gui" that controls the media server and receives its ready message.

#include "server/ServerCommandLine.h"
#include "server/ServerControl.h"
#include "settings/InstallPaths.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <memory>

class ClientMessageFilter;

namespace brevlan {

// Launching, hang-up, the process list and the watchdog for the real server.
class ServerWindowSystem : public ServerSystem {
public:
  ServerWindowSystem(wxTimer& watchdog, std::function<ServerCommand()> command)
      : watchdog(watchdog), commandSource(std::move(command))
  {
  }
  long findServerProcess() override;
  bool processExists(long pid) override;
  ServerCommand serverCommand() override;
  std::unique_ptr<ServerChild> launch(const ServerCommand& command, std::function<void()> onEnd) override;
  bool hangUp(long pid) override;
  void startWatchdog() override;
  void stopWatchdog() override;
  wxString processFilePath(long pid) override;

private:
  wxTimer& watchdog;
  std::function<ServerCommand()> commandSource;
};

// Never shown. It owns the server's state (through ServerControl), the launched process and the
// 2000 ms watchdog of an adopted server, and hands the ready message to the event loop.
class Server : public wxFrame {
public:
  // `command` gives the server command of each launch: by default the installation's.
  explicit Server(std::function<ServerCommand()> command = serverCommand);
  ~Server() override;

  ServerControl& control() { return serverControl; }

  void start() { serverControl.start(); }
  void stop() { serverControl.stop(); }

private:
  void onReadyMessage();
  void onTimer(wxTimerEvent& event);

  wxTimer watchdog;
  ServerWindowSystem system;
  ServerControl serverControl;
  std::unique_ptr<ClientMessageFilter> readyFilter;
};

}  // namespace brevlan
