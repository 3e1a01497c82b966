#pragma once
// The one toolkit session of the test process, for every test of real windows: a private X server,
// the toolkit started once on it with an active event loop, private runtime and settings folders,
// and a notification area (trayer) when a test asks for one. After each test the session is handed
// back as the next test expects it (see reset()).

#include "SpawnedProcess.h"
#include "TempFolder.h"
#include "WaitUntil.h"
#include "XvfbServer.h"

#include <wx/evtloop.h>
#include <wx/log.h>

#include <chrono>
#include <memory>
#include <string>

namespace guitest {

class GuiSession {
public:
  // The session, started on first use; it ends after the last test.
  static GuiSession& get();
  ~GuiSession();
  GuiSession(const GuiSession&) = delete;
  GuiSession& operator=(const GuiSession&) = delete;

  // Starts trayer on the display once; tray icons dock into it.
  void startTray();

  // ":<n>" of the private X server.
  const std::string& display() const { return xserver.display(); }
  // The private runtime folder ($XDG_RUNTIME_DIR of this process).
  const std::string& runtimeFolder() const { return runtime; }
  // A folder that lives as long as the session.
  std::string folder() const { return tempFolder.path().string(); }

  // Forgets every stored setting.
  void resetSettings();

  // Run after every test: the tray icon, the log window and every top-level window gone, the
  // updater stopped, pending events and deletions run, no settings, the program's hooks, its
  // dialogs, log target and log level as at the start.
  void reset();

private:
  GuiSession();

  testsupport::TempFolder tempFolder;
  testsupport::XvfbServer xserver;
  std::string runtime;
  std::unique_ptr<testsupport::SpawnedProcess> tray;
  std::unique_ptr<wxLog> logTarget;
  wxLogLevel logLevel = wxLOG_Max;
  std::unique_ptr<wxGUIEventLoop> loop;
  std::unique_ptr<wxEventLoopActivator> activeLoop;
};

// Runs the event loop once for about `slice`: GTK events, pending calls, idle work.
void dispatchFor(std::chrono::milliseconds slice);

// Runs the event loop until the condition holds or the time is up; whether it held.
template <typename Condition>
bool runUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
  GuiSession::get();
  return testsupport::waitUntil(condition, testsupport::deadlineIn(timeout),
                                [] { dispatchFor(std::chrono::milliseconds(20)); });
}

}  // namespace guitest
