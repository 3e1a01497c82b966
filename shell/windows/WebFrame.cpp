#include "windows/WebFrame.h"

#include "AppIcons.h"
#include "IApp.h"
#include "TestJournal.h"
#include "server/ServerState.h"
#include "server/Srv.h"
#include "settings/Settings.h"
#include "tray/AppMenu.h"
#include "tray/AppMenuId.h"
#include "windows/BridgeCall.h"
#include "windows/Clipboard.h"
#include "windows/PageAddresses.h"
#include "windows/WebWindows.h"

#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/persist/toplevel.h>
#include <wx/timer.h>
#include <wx/webview.h>

#include <webkit2/webkit2.h>

namespace brevlan {

namespace {

constexpr int focusDelayMs = 50;
const wxSize minimumSize(300, 350);

// The bridge's view of the system: the real clipboard and this window's message box.
class WindowBridgePort : public BridgePort {
 public:
  explicit WindowBridgePort(WebFrame& frame) : frame(frame) {}
  wxString readClipboardText() override { return brevlan::readClipboardText(); }
  void setClipboardText(const wxString& text) override { brevlan::setClipboardText(text); }
  void showError(const wxString& text) override { frame.showError(text); }

 private:
  WebFrame& frame;
};

// Page scripts move bridge arguments and results through the clipboard (execCommand copy and
// paste), which WebKit allows only when told so.
void allowClipboardAccess(wxWebView* view) {
  auto* native = static_cast<WebKitWebView*>(view->GetNativeBackend());
  if (native == nullptr) return;
  webkit_settings_set_javascript_can_access_clipboard(webkit_web_view_get_settings(native), TRUE);
}

}  // namespace

WebFrame::WebFrame() = default;

WebFrame::WebFrame(const wxString& name, const wxString& title, const wxString& url, int width,
                   int height) {
  WebCreate(name, title, url, width, height);
}

WebFrame::~WebFrame() { delete focusTimer; }

void WebFrame::WebCreate(const wxString& name, const wxString& title, const wxString& url,
                         int width, int height) {
  if (!Create(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(width, height),
              wxDEFAULT_FRAME_STYLE, name)) {
    wxLogFatalError("Unable to create window frame: %s", name);
  }
  followServerState();
  focusTimer = new wxTimer(this);
  frameTitle = title;
  SetIcons(windowIcons());
  SetMinSize(minimumSize);
  DragAcceptFiles(true);
  if (name != wxFrameNameStr) {
    settingsStore();  // geometry goes to the program's own store, which must exist first
    wxPersistenceManager::Get().RegisterAndRestore(this);
  }
  createMenuBar();
  journalLine("show " + name + " " + journalEscape(url));
  webView = wxWebView::New(this, wxID_ANY, url, wxPoint(0, 0), GetClientSize(),
                           wxWebViewBackendDefault, wxBORDER_NONE);
  allowClipboardAccess(webView);
  webView->DragAcceptFiles(true);

  Bind(wxEVT_CLOSE_WINDOW, &WebFrame::OnClose, this);
  Bind(wxEVT_ACTIVATE, &WebFrame::OnActivate, this);
  webView->Bind(wxEVT_WEBVIEW_LOADED, &WebFrame::OnLoaded, this);
  webView->Bind(wxEVT_WEBVIEW_TITLE_CHANGED, &WebFrame::OnTitleChanged, this);
  webView->Bind(wxEVT_WEBVIEW_NAVIGATING, &WebFrame::OnNavigating, this);
  webView->Bind(wxEVT_WEBVIEW_ERROR, &WebFrame::OnWebError, this);
  Bind(wxEVT_TIMER, &WebFrame::OnFocusTimer, this, focusTimer->GetId());
  Bind(wxEVT_DROP_FILES, &WebFrame::OnDropFiles, this);
  webView->Bind(wxEVT_DROP_FILES, &WebFrame::OnDropFiles, this);
  Bind(wxEVT_MENU, &WebFrame::OnNewWindow, this, IdNewWindow);
  Bind(wxEVT_MENU_OPEN, &WebFrame::OnMenuOpen, this);
  Show(true);
}

// The window's one menu stands in for the system menu of the window's title bar.
void WebFrame::createMenuBar() {
  systemMenu = new wxMenu;
  buildAppMenu(systemMenu, true);
  disarmAccelerators(systemMenu);
  auto* menuBar = new wxMenuBar;
  menuBar->Append(systemMenu, _("&Window"));
  SetMenuBar(menuBar);
}

wxString WebFrame::pageUrl() const { return webView->GetCurrentURL(); }

void WebFrame::loadUrl(const wxString& url) {
  journalLine("show " + GetName() + " " + journalEscape(url));
  webView->LoadURL(url);
}

void WebFrame::scheduleFocus() {
  focusPending = true;
  focusTimer->StartOnce(focusDelayMs);
}

void WebFrame::OnServerState(int state) {
  if (state != ServerStopped && state != ServerFailed) return;
  Show(false);
  Destroy();
}

void WebFrame::OnClose(wxCloseEvent&) { Destroy(); }

void WebFrame::showError(const wxString& text) {
  const long style = wxOK | wxICON_EXCLAMATION | wxCENTRE;
  if (journalEnabled()) {
    journalLine(wxString::Format("box %ld\t", style) + journalEscape(appDisplayName()) + "\t" +
                journalEscape(text));
    return;
  }
  wxMessageBox(text, appDisplayName(), style, this);
}

void WebFrame::OnActivate(wxActivateEvent& event) {
  if (event.GetActive() && !IsIconized() && !focusPending) scheduleFocus();
}

void WebFrame::OnLoaded(wxWebViewEvent& event) {
  journalLine("loaded " + journalEscape(event.GetURL()));
  if (IsActive() && !focusPending) scheduleFocus();
}

void WebFrame::OnTitleChanged(wxWebViewEvent& event) {
  SetTitle(titleForPage(event.GetString(), frameTitle));
}

// The bridge: a "brevlan://" navigation never takes place; it runs a command for a page the
// program trusts, and is refused for any other page.
void WebFrame::OnNavigating(wxWebViewEvent& event) {
  const wxString url = event.GetURL();
  if (!isBridgeUrl(url)) return;
  event.Veto();
  const wxString page = pageUrl();
  if (!isTrustedPage(page, localPageUrl(), srv::httpPort())) {
    wxLogMessage("Bridge call %s refused for page %s", url, page);
    journalLine("refused " + journalEscape(url) + "\t" + journalEscape(page));
    return;
  }
  WindowBridgePort port(*this);
  runBridgeCall(url, this, port);
  signalBridgeReturn();
}

void WebFrame::signalBridgeReturn() {
  auto* native = static_cast<WebKitWebView*>(webView->GetNativeBackend());
  if (native == nullptr) return;
  static const char script[] = "window.dispatchEvent(new Event('brevlanreturn'));";
  webkit_web_view_evaluate_javascript(native, script, -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

void WebFrame::OnWebError(wxWebViewEvent& event) {
  wxLogMessage("WebView Error: %s", event.GetString());
}

void WebFrame::OnFocusTimer(wxTimerEvent&) {
  setFocus(webView);
  focusPending = false;
}

void WebFrame::OnDropFiles(wxDropFilesEvent& event) {
  if (event.GetNumberOfFiles() > 0) droppedFile = event.GetFiles()[0];
}

void WebFrame::OnNewWindow(wxCommandEvent&) {
  const wxSize size = GetSize();
  new WebFrame(wxFrameNameStr, _("Loading"), pageUrl(), size.GetWidth(), size.GetHeight());
}

void WebFrame::OnMenuOpen(wxMenuEvent&) {
  refreshAppMenu(systemMenu);
  disarmAccelerators(systemMenu);
}

wxString titleForPage(const wxString& pageTitle, const wxString& frameTitle) {
  wxString title = pageTitle;
  title.Trim(true).Trim(false);
  if (title.empty() || title.StartsWith("http://") || title.EndsWith(".html")) return frameTitle;
  return title;
}

// wxGTK turns the text after a tab in a menu label into a live shortcut; with spaces in its place
// the label still shows the keys.
void disarmAccelerators(wxMenu* menu) {
  for (wxMenuItem* item : menu->GetMenuItems()) {
    if (item->GetSubMenu() != nullptr) disarmAccelerators(item->GetSubMenu());
    const wxString label = item->GetItemLabel();
    if (label.Find('\t') == wxNOT_FOUND) continue;
    wxString shown = label;
    shown.Replace("\t", "    ");
    item->SetItemLabel(shown);
  }
}

}  // namespace brevlan
