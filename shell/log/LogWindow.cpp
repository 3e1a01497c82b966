/*
 * Builds and manages the single log window. The constructor reshapes the toolkit's log frame with
 * a formatter, icons, no status bar, its own save item, the Exit and Start/Stop handlers, Ctrl+S,
 * saved geometry, a fixed-width font and an Options menu. The free functions create, raise and
 * delete the window through the file-wide currentLogWindow pointer. Only showLogWindow sets that
 * pointer, and destroyLogWindow or the deletion of this window's frame clears it.
 */
#include "log/LogWindow.h"

#include "icons/AppIcons.h"
#include "log/LogFormatter.h"
#include "log/LogSave.h"
#include "menu/AppMenu.h"
#include "menu/AppMenuId.h"
#include "settings/Settings.h"

#include <wx/fontenum.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/persist.h>
#include <wx/persist/toplevel.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

namespace brevlan {
namespace {

log::LogWindow* currentLogWindow = nullptr;

// Consolas or Courier New where installed, otherwise the system's own fixed-width face.
wxFont logFont()
{
  // The first face in this order that is installed wins.
  for (const char* face : {"Consolas", "Courier New"}) {
    if (wxFontEnumerator::IsValidFacename(face))
      return wxFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, face);
  }
  return wxFont(10, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
}

wxTextCtrl* firstTextControl(wxWindow& frame)
{
  for (wxWindow* const child : frame.GetChildren()) {
    if (auto* const text = wxDynamicCast(child, wxTextCtrl))
      return text;
  }
  return nullptr;
}

void removeStatusBar(wxFrame& frame)
{
  wxStatusBar* const bar = frame.GetStatusBar();
  if (!bar)
    return;
  // The frame lets go of the bar before the bar is destroyed, so it keeps no pointer to a dead
  // window.
  frame.SetStatusBar(nullptr);
  bar->Destroy();
}

// Counts items ahead of `item`; when `item` is not in the menu the result equals the item count.
size_t positionIn(wxMenu& menu, const wxMenuItem& item)
{
  size_t position = 0;
  for (const wxMenuItem* const candidate : menu.GetMenuItems()) {
    if (candidate == &item)
      break;
    ++position;
  }
  return position;
}

// GTK shows a stock item's own key beside its label (Save: Ctrl+S), but here Ctrl+S toggles the
// server. The toolkit's save item gives way to one without a stock id, whose save asks through the
// program's dialogs.
void replaceSaveItem(wxFrame& frame)
{
  wxMenu* menu = nullptr;
  wxMenuItem* const stock = frame.GetMenuBar()->FindItem(wxID_SAVE, &menu);
  if (stock == nullptr)
    return;
  // Position, label and help are read before Destroy, so the new item takes the old one's place
  // and text.
  const size_t position = positionIn(*menu, *stock);
  const wxString label = stock->GetItemLabel();
  const wxString help = stock->GetHelp();
  menu->Destroy(stock);
  menu->Insert(position, IdSaveLog, label, help);
  frame.Bind(
      wxEVT_MENU,
      [&frame](wxCommandEvent&) {
        // The text control is looked up at each click; when there is none the command does
        // nothing.
        if (const wxTextCtrl* const text = firstTextControl(frame))
          log::saveLogText(frame, *text);
      },
      IdSaveLog);
}

}  // namespace

namespace log {

// Built hidden (third argument false) and passing each record on to the log target it replaces
// (fourth argument true); it is shown only once the frame is fully set up.
LogWindow::LogWindow() : wxLogWindow(nullptr, wxGetTranslation("Brevlan Log"), false, true)
{
  // SetFormatter hands back the previous formatter, which the log target no longer owns, so it is
  // deleted here.
  delete SetFormatter(new LogFormatter());
  wxFrame* const frame = GetFrame();
  frame->SetIcons(windowIcons());
  frame->SetName("LogWindow");
  removeStatusBar(*frame);
  replaceSaveItem(*frame);
  bindAppMenuHandlers(frame);
  setServerAccelerator(frame);
  // The frame name set above is the key for its saved geometry; OnFrameDelete saves it again.
  wxPersistenceManager::Get().RegisterAndRestore(frame);
  if (wxTextCtrl* const text = firstTextControl(*frame))
    text->SetFont(logFont());
  auto* const options = new wxMenu();
  options->AppendCheckItem(IdShowLogOnStart, wxGetTranslation("&Show Log On Start"), wxString());
  frame->GetMenuBar()->Append(options, wxGetTranslation("&Options"));
  // The toggle is bound on the Options menu, while the menu-open handler sits on the frame and
  // receives open events for every menu.
  options->Bind(wxEVT_MENU, &LogWindow::OnToggleShowOnStart, this, IdShowLogOnStart);
  frame->Bind(wxEVT_MENU_OPEN, &LogWindow::OnMenuOpen, this);
  Show();
  // Logged after the window exists, so it appears there and is passed on to the previous target.
  wxLogMessage("GUI logger started");
}

LogWindow::~LogWindow() = default;

void LogWindow::OnFrameDelete(wxFrame* const frame)
{
  wxPersistenceManager::Get().SaveAndUnregister(frame);
  // Cleared only when this is the current window, so a newer window stays registered.
  if (currentLogWindow == this)
    currentLogWindow = nullptr;
  wxLogWindow::OnFrameDelete(frame);
}

void LogWindow::OnMenuOpen(wxMenuEvent& event)
{
  wxMenu* const menu = event.GetMenu();
  if (!menu)
    return;
  // Only the Options menu holds this item, so opening any other menu changes nothing.
  if (wxMenuItem* const item = menu->FindItem(IdShowLogOnStart))
    item->Check(getShowLogOnStart());
}

void LogWindow::OnToggleShowOnStart(wxCommandEvent&)
{
  setShowLogOnStart(!getShowLogOnStart());
}

}  // namespace log

log::LogWindow* theLogWindow()
{
  return currentLogWindow;
}

void showLogWindow()
{
  // Created on first use; the constructor already shows the new frame, so it then takes the raise
  // branch below.
  if (!currentLogWindow)
    currentLogWindow = new log::LogWindow();
  wxFrame* const frame = currentLogWindow->GetFrame();
  if (!frame->IsShown()) {
    frame->Show();
    return;
  }
  // An already shown frame is restored from an icon and brought to the front instead of being
  // shown again.
  frame->Iconize(false);
  frame->Raise();
}

void destroyLogWindow()
{
  if (!currentLogWindow)
    return;
  log::LogWindow* const window = currentLogWindow;
  window->Show(false);
  delete window;
  // Cleared after the delete so theLogWindow returns null from then on.
  currentLogWindow = nullptr;
}

}  // namespace brevlan
