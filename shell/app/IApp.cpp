#include "app/IApp.h"

#include "app/AppHooks.h"
#include "app/AppTraits.h"
#include "app/AppWiring.h"
#include "app/NetworkPath.h"
#include "app/StartupRefusals.h"
#include "dialogs/Dialogs.h"
#include "log/JournalDialogs.h"
#include "log/TestJournal.h"
#include "server/DataFolder.h"
#include "server/Srv.h"
#include "settings/InstallPaths.h"
#include "settings/Settings.h"
#include "windows/BrowserControl.h"
#include "windows/PageAddresses.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgout.h>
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
  dialogs().messageBox(nullptr, wxGetTranslation(refusal.text), appDisplayName(), refusal.style);
  return false;
}

// The data folder holds the server's process file and this instance's claim: a folder that cannot
// be trusted would let another user plant either, so the program does not start.
bool refuseFolder(const wxString& reason)
{
  dialogs().messageBox(nullptr, wxString::Format(_("The folder %s cannot be used: %s."), dataFolder(), reason),
                       appDisplayName(), wxOK | wxICON_ERROR);
  return false;
}

// A folder name that is not text cannot be held as a name: the installation files could not be
// found from it, so the program says why instead of reporting them missing.
bool refuseUnreadableFolder()
{
  dialogs().messageBox(nullptr,
                       wxString::Format(_("The name of the program's folder cannot be read: %s\nIts name is not "
                                          "valid UTF-8 text. Please install the program in a folder whose name is."),
                                        executableFolderBytes()),
                       appDisplayName(), wxOK | wxICON_EXCLAMATION);
  return false;
}

// Without a tray the main window is the only way to the program's menu.
bool startHidden()
{
  return getHideOnStart() && appHooks().trayAvailable();
}

// Every piece start-up and exit run must be there before the first one runs: a program that
// started without one would fail later, half started, or never stop its updater.
bool wireStartup()
{
  wireAppHooks();
  const char* const missing = missingAppHook(appHooks());
  if (missing == nullptr)
    return true;
  wxMessageOutputStderr().Printf("Brevlan: the start-up piece %s is missing\n", missing);
  return false;
}

}  // namespace

IApp::IApp() : instanceChecker(std::make_unique<wxSingleInstanceChecker>()) {}

IApp::~IApp() = default;

bool IApp::claimInstance()
{
  // The claim lives in the user's private data folder, which must be trusted first.
  const wxString problem = dataFolderProblem();
  if (!problem.empty())
    return refuseFolder(problem);
  bool claimed = false;
  {
    const wxLogNull quiet;
    claimed = instanceChecker->Create(GetAppName() + "-" + wxGetUserId(), dataFolder());
  }
  if (!claimed)
    return refuseFolder(_("the single-instance check cannot be made there"));
  if (instanceChecker->IsAnotherRunning())
    return refuse(RefusalAlreadyRunning);
  return true;
}

bool IApp::OnInit()
{
  if (!wxApp::OnInit() || !wireStartup())
    return false;
  SetAppName("Brevlan");
  SetAppDisplayName(_("Brevlan Media Server"));
  SetVendorName(vendorName);
  SetVendorDisplayName(vendorName);
  // Before anything logs: the default toolkit logger would show records as message boxes.
  appHooks().installGuiLogger();
  // Before the first box: the refusals below are what tests of a refused start read.
  attachDialogJournal();

  // Before anything touches the settings folder: a second start changes no file there, and the
  // running instance's write under way is never taken for a leftover.
  if (!claimInstance())
    return false;
  // Ours before anything asks the toolkit for its default store; making it writes nothing.
  settingsStore();
  removeCutShortSettingsWrites();
  const int browserMajor = getIeMajorVersion();
  if (browserMajor <= 7)
    return refuse(RefusalBrowserTooOld);
  if (isRunningFromNetwork())
    return refuse(RefusalNetworkPath);
  if (!executablePathReadable())
    return refuseUnreadableFolder();
  if (guiIndexPath().empty())
    return refuse(RefusalGuiMissing);
  if (serverExePath().empty())
    return refuse(RefusalServerMissing);
  if (serverScriptPath().empty())
    return refuse(RefusalScriptMissing);

  SetExitOnFrameDelete(false);
  applyIeFeatureControls(browserMajor);
  if (getShowLogOnStart())
    appHooks().showLogWindow();
  appHooks().createTrayIcon();
  // The hidden server window exists from here on, so that a server's ready message always finds it.
  srv::instance();
  attachServerJournal();
  if (getAutoStartServer())
    srv::start();
  if (!startHidden())
    appHooks().showMainWindow(keepCurrentPage);
  appHooks().initUpdater();
  journalLine("started");
  return true;
}

int IApp::OnExit()
{
  appHooks().cleanupUpdater();
  appHooks().destroyLogWindow();
  const std::vector<wxWindow*> windows(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
  for (wxWindow* window : windows) {
    window->Show(false);
    window->Destroy();
  }
  appHooks().destroyTrayIcon();
  // The windows save their geometry as they go; then the store makes its last write, both while
  // the program's logger is still the one that records what they report.
  DeletePendingObjects();
  closeSettingsStore();
  wxApp::OnExit();
  return 0;
}

wxAppTraits* IApp::CreateTraits()
{
  return new AppTraits;
}

}  // namespace brevlan
