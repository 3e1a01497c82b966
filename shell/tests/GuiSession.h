#pragma once
// One toolkit session per test process on a private X server, with an optional notification area
// (trayer) and a settings folder of its own.

#include "SpawnedProcess.h"
#include "TempFolder.h"
#include "XvfbServer.h"

#include <wx/evtloop.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace traytest {

class GuiSession
{
public:
  // The session, started on first use: Xvfb, the toolkit, an active event loop.
  static GuiSession& get();

  // Starts trayer on the display once; the tray icon docks into it.
  void startTray();

  // Runs the event loop (pending calls, idle work, GTK events) until `done` or the deadline.
  bool pumpUntil(const std::function<bool()>& done, double seconds = 20);

  std::string folder() const { return tempFolder.path().string(); }

  // Forgets every stored setting.
  void resetSettings();

  ~GuiSession();

private:
  GuiSession();

  testsupport::TempFolder tempFolder;
  testsupport::XvfbServer xserver;
  std::unique_ptr<testsupport::SpawnedProcess> tray;
  std::unique_ptr<wxGUIEventLoop> loop;
  std::unique_ptr<wxEventLoopActivator> activeLoop;
};

// Runs `command` (found on PATH) with `args` and the environment changed by `env` to its end;
// its exit code, its output discarded.
int runProgram(const std::string& command, const std::vector<std::string>& args,
               const std::map<std::string, std::string>& env = {});

// Runs `command` to its end; what it wrote to its standard output.
std::string programOutput(const std::string& command, const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env = {});

}  // namespace traytest
