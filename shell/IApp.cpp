#include "IApp.h"

#include "AppHooks.h"
#include "MessageBox.h"
#include "NetworkPath.h"
#include "StartupRefusals.h"
#include "TestJournal.h"
#include "server/DataFolder.h"
#include "server/Srv.h"
#include "settings/InstallPaths.h"
#include "settings/Settings.h"
#include "windows/BrowserControl.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <vector>

namespace brevlan {

namespace {

// The maker's name, for both vendor properties; it stays the same from release to release.
const char vendorName[] = "Brevlan";

bool refuse(StartupRefusalNumber number)
{
  const StartupRefusal& refusal = startupRefusal(number);
  showMessageBox(wxGetTranslation(refusal.text), refusal.style);
  return false;
}

template <typename... Arguments, typename Hook>
void runHook(const Hook& hook, Arguments... arguments)
{
  if (hook)
    hook(arguments...);
}

void installLogger()
{
  if (appHooks().installGuiLogger) {
    appHooks().installGuiLogger();
    return;
  }
  // Without the log window's logger, records go to standard error rather than into message boxes.
  delete wxLog::SetActiveTarget(new wxLogStderr);
}

}  // namespace

IApp::IApp() : instanceChecker(std::make_unique<wxSingleInstanceChecker>()) {}

IApp::~IApp() = default;

bool IApp::anotherInstanceRuns()
{
  // The claim lives in the user's private data folder; a checker that cannot be set up counts as
  // finding no other instance.
  const wxLogNull quiet;
  if (!isDataFolderTrusted() || !instanceChecker->Create(GetAppName() + "-" + wxGetUserId(), dataFolder()))
    return false;
  return instanceChecker->IsAnotherRunning();
}

bool IApp::OnInit()
{
  if (!wxApp::OnInit())
    return false;
  SetAppName("Brevlan");
  SetAppDisplayName(_("Brevlan Media Server"));
  SetVendorName(vendorName);
  SetVendorDisplayName(vendorName);
  // Ours before anything asks the toolkit for its default store; making it writes nothing.
  settingsStore();

  if (anotherInstanceRuns())
    return refuse(RefusalAlreadyRunning);
  const int browserMajor = getIeMajorVersion();
  if (browserMajor <= 7)
    return refuse(RefusalBrowserTooOld);
  if (isRunningFromNetwork())
    return refuse(RefusalNetworkPath);
  if (guiIndexPath().empty())
    return refuse(RefusalGuiMissing);
  if (serverExePath().empty())
    return refuse(RefusalServerMissing);
  if (serverScriptPath().empty())
    return refuse(RefusalScriptMissing);

  SetExitOnFrameDelete(false);
  applyIeFeatureControls(browserMajor);
  installLogger();
  if (getShowLogOnStart())
    runHook(appHooks().showLogWindow);
  runHook(appHooks().createTrayIcon);
  attachServerJournal();
  if (getAutoStartServer())
    srv::start();
  if (!getHideOnStart())
    runHook(appHooks().showMainWindow, 4);
  runHook(appHooks().initUpdater);
  journalLine("started");
  return true;
}

int IApp::OnExit()
{
  runHook(appHooks().cleanupUpdater);
  runHook(appHooks().destroyLogWindow);
  const std::vector<wxWindow*> windows(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
  for (wxWindow* window : windows) {
    window->Show(false);
    window->Destroy();
  }
  runHook(appHooks().destroyTrayIcon);
  wxApp::OnExit();
  return 0;
}

}  // namespace brevlan

namespace app {

void quit()
{
  wxTheApp->CallAfter([] { wxExit(); });
}

}  // namespace app

wxString appDisplayName()
{
  return wxTheApp->GetAppDisplayName();
}
