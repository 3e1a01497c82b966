#include "windows/WebWindows.h"

#include "app/AppHooks.h"
#include "server/Srv.h"
#include "settings/InstallPaths.h"
#include "windows/PageAddresses.h"
#include "windows/TopFrame.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/toplevel.h>
#include <wx/webview.h>

#include <gtk/gtk.h>

#include <vector>

namespace brevlan {

namespace {

constexpr int mainWindowWidth = 550;
constexpr int mainWindowHeight = 600;
const char mainWindowName[] = "MainWindow2";

void announceToWebWindows(ServerState state)
{
  // A window may destroy itself on the way; the toolkit deletes it later, so the copy stays valid.
  const std::vector<wxWindow*> windows(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
  for (wxWindow* window : windows) {
    if (auto* frame = dynamic_cast<WebFrame*>(window))
      frame->OnServerState(state);
  }
}

void createMainWindow(int page)
{
  auto* window = new TopFrame(page);
  window->WebCreate(mainWindowName, appDisplayName(), window->stateUrl(), mainWindowWidth, mainWindowHeight);
  theMainWindow = window;
  wxTheApp->SetTopWindow(window);
}

}  // namespace

void showMainWindow(int page)
{
  if (theMainWindow == nullptr) {
    createMainWindow(page);
  } else if (page != keepCurrentPage) {
    theMainWindow->showPage(page);
  }
  raiseWindow(theMainWindow);
}

void raiseWindow(wxTopLevelWindow* window)
{
  if (!window->IsShown()) {
    window->Show(true);
    return;
  }
  if (window->IsIconized())
    window->Iconize(false);
  window->Raise();
}

wxString startPageUrl(int page)
{
  if (!srv::isRunning())
    return wxString();
  return serverPageUrl(srv::httpPort(), page);
}

const wxString& localPageUrl()
{
  static const wxString url = guiIndexPath().empty() ? wxString() : fileUrl(guiIndexPath());
  return url;
}

// A port the server no longer holds may be taken by anything; trust ends when the server stops or
// fails and comes back with the next running state.
bool isTrustedAddress(const wxString& url)
{
  return isTrustedPage(url, localPageUrl(), srv::isRunning() ? srv::httpPort() : 0);
}

// The toolkit's own focus call leaves WebKit's page without focus; the page's view is focused
// directly, as a click into it would.
void setFocus(wxWebView* view)
{
  auto* native = static_cast<GtkWidget*>(view->GetNativeBackend());
  if (native == nullptr) {
    wxLogMessage("Unable to get IWebBrowser2");
    return;
  }
  gtk_widget_grab_focus(native);
}

void followServerState()
{
  static const int listener = srv::addStateListener(announceToWebWindows);
  (void)listener;
}

}  // namespace brevlan
