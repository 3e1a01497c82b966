#include "GuiSession.h"

#include "app/AppHooks.h"
#include "app/AppWiring.h"
#include "dialogs/Dialogs.h"
#include "log/LogWindow.h"
#include "settings/Settings.h"
#include "tray/TrayIcon.h"
#include "update/Updater.h"

#include <wx/app.h>
#include <wx/config.h>
#include <wx/init.h>
#include <wx/toplevel.h>

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace guitest {

namespace {

std::unique_ptr<GuiSession> session;

// The program's hooks as start-up fills them, before any test could change one.
AppHooks programHooks;

// Hands the session back after each test and ends it after the last one, before the X server goes.
class SessionLifetime : public testing::EmptyTestEventListener {
public:
  void OnTestProgramStart(const testing::UnitTest&) override
  {
    wireAppHooks();
    programHooks = appHooks();
  }
  void OnTestEnd(const testing::TestInfo&) override
  {
    if (session)
      session->reset();
  }
  void OnTestProgramEnd(const testing::UnitTest&) override { session.reset(); }
};

[[maybe_unused]] const bool listening = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new SessionLifetime);
  return true;
}();

std::string configHome(const GuiSession& session)
{
  return session.folder() + "/config";
}

// Every top-level window that is not already on its way out.
std::vector<wxWindow*> liveTopLevelWindows()
{
  std::vector<wxWindow*> windows;
  for (wxWindow* const window : wxTopLevelWindows) {
    if (!window->IsBeingDeleted())
      windows.push_back(window);
  }
  return windows;
}

// Whether a media server this test process started still runs. The program looks for a running
// server by its name, so the next test would adopt it.
bool ownServerRuns()
{
  const std::string parent = std::to_string(::getpid());
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    std::ifstream stat(entry.path() / "stat");
    std::string pid, name, state, parentPid;
    if (stat >> pid >> name >> state >> parentPid && name == "(BrevlanServer)" && state != "Z" && parentPid == parent)
      return true;
  }
  return false;
}

}  // namespace

GuiSession& GuiSession::get()
{
  if (!session)
    session = std::unique_ptr<GuiSession>(new GuiSession);
  return *session;
}

GuiSession::GuiSession() : runtime(folder() + "/runtime")
{
  ::mkdir(runtime.c_str(), 0700);
  ::setenv("DISPLAY", display().c_str(), 1);
  ::setenv("GDK_BACKEND", "x11", 1);
  ::unsetenv("WAYLAND_DISPLAY");
  ::setenv("NO_AT_BRIDGE", "1", 1);
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", configHome(*this).c_str(), 1);
  // No session bus: the browser engine would otherwise start one that outlives the tests.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  ::unsetenv("BREVLAN_TEST_JOURNAL");
  gdk_set_allowed_backends("x11");

  // As in the program: a failed toolkit assertion is ignored.
  wxSetAssertHandler(nullptr);
  wxApp::SetInstance(new wxApp());
  static int argc = 1;
  static char name[] = "shell_tests";
  static char* argv[] = {name, nullptr};
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
    throw std::runtime_error("the toolkit did not start");
  wxTheApp->SetAppName("Brevlan");
  wxTheApp->SetAppDisplayName("Brevlan Media Server");
  wxTheApp->SetExitOnFrameDelete(false);
  // Records go to standard error, not into message boxes nobody answers.
  logTarget = std::make_unique<wxLogStderr>();
  wxLog::SetActiveTarget(logTarget.get());
  logLevel = wxLog::GetLogLevel();
  loop = std::make_unique<wxGUIEventLoop>();
  activeLoop = std::make_unique<wxEventLoopActivator>(loop.get());
}

GuiSession::~GuiSession()
{
  activeLoop.reset();
  loop.reset();
  // The toolkit's end deletes the active log target; this one is the session's own.
  wxLog::SetActiveTarget(nullptr);
  wxEntryCleanup();
}

void GuiSession::startTray()
{
  if (tray)
    return;
  tray = std::make_unique<testsupport::SpawnedProcess>(
      std::vector<std::string>{"/usr/bin/trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                               "--height", "32", "--transparent", "false", "--SetDockType", "true"},
      testsupport::EnvironmentChanges{{"DISPLAY", display()}});
}

void GuiSession::resetSettings()
{
  delete wxConfigBase::Set(nullptr);
  std::filesystem::remove_all(configHome(*this));
}

void GuiSession::reset()
{
  brevlan::cleanupUpdater();
  brevlan::destroyTrayIcon();
  brevlan::destroyLogWindow();
  // The hidden server window goes too: the next test meets a server that never ran.
  for (wxWindow* const window : liveTopLevelWindows())
    window->Destroy();
  runUntil([] { return wxTopLevelWindows.empty(); }, std::chrono::seconds(10));
  // A server whose window went has its input closed and ends on its own.
  runUntil([] { return !ownServerRuns(); }, std::chrono::seconds(20));
  // Windows save their geometry on the way out, so the settings go after them.
  resetSettings();
  appHooks() = programHooks;
  brevlan::replaceDialogs(nullptr);
  wxLog* const left = wxLog::SetActiveTarget(logTarget.get());
  if (left != logTarget.get())
    delete left;
  wxLog::SetLogLevel(logLevel);
}

void dispatchFor(const std::chrono::milliseconds slice)
{
  GuiSession::get();
  wxEventLoopBase::GetActive()->DispatchTimeout(static_cast<unsigned long>(slice.count()));
  wxTheApp->ProcessPendingEvents();
  wxTheApp->ProcessIdle();
}

}  // namespace guitest
