#pragma once
// One toolkit session per test process on a private X server (Xvfb), with an optional
// notification area (trayer) and a settings file of its own.

#include <Poco/Process.h>

#include <wx/evtloop.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace traytest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder
{
public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return folderPath; }

private:
  std::string folderPath;
};

class GuiSession
{
public:
  // The session, started on first use: Xvfb, the toolkit, an active event loop.
  static GuiSession& get();

  // Starts trayer on the display once; the tray icon docks into it.
  void startTray();

  // Runs the event loop (pending calls, idle work, GTK events) until `done` or the deadline.
  bool pumpUntil(const std::function<bool()>& done, double seconds = 20);

  const std::string& display() const { return displayName; }
  const std::string& folder() const { return tempFolder.path(); }

  // Forgets every stored setting.
  void resetSettings();

  ~GuiSession();

private:
  GuiSession();

  TempFolder tempFolder;
  std::string displayName;
  std::optional<Poco::ProcessHandle> xserver;
  std::optional<Poco::ProcessHandle> tray;
  std::unique_ptr<wxGUIEventLoop> loop;
  std::unique_ptr<wxEventLoopActivator> activeLoop;
};

// Runs `command` with `args` to its end; its exit code (stdout and stderr discarded).
int runProgram(const std::string& command, const std::vector<std::string>& args,
               const std::string& folder = {});

}  // namespace traytest
