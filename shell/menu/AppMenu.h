#pragma once
// The application menu: one set of commands shown as the tray icon's pop-up menu (tray form) and
// as the menu of every web window (window form).

class wxCommandEvent;
class wxEvtHandler;
class wxMenu;
class wxWindow;

namespace brevlan {

// Fills `menu` with the application menu's items and binds their handlers on it. The tray form
// expects an empty menu; the window form puts Start/Stop and New Window at the top of whatever
// the menu holds and the rest after it.
void buildAppMenu(wxMenu* menu, bool windowForm);

// Brings labels, enabled and checked states up to date with the server and the settings; called
// each time a menu opens. A null menu is ignored.
void refreshAppMenu(wxMenu* menu);

// Binds Exit (16) and Start/Stop Server (32) on another handler (the log window's frame).
void bindAppMenuHandlers(wxEvtHandler* handler);

// Gives the frame a one-entry accelerator table: Ctrl+S issues Start/Stop Server (32).
void setServerAccelerator(wxWindow* frame);

// The items' handlers.
void postServerToggle(wxCommandEvent& event);
void onMenuExit(wxCommandEvent& event);
void onMenuPage(wxCommandEvent& event);
void onMenuHideAll(wxCommandEvent& event);
void onMenuCheckUpdate(wxCommandEvent& event);
void onMenuAutoStart(wxCommandEvent& event);
void onMenuHideOnStart(wxCommandEvent& event);
void onMenuResetDialogs(wxCommandEvent& event);
void onMenuServerLog(wxCommandEvent& event);
void onMenuGuiLog(wxCommandEvent& event);

}  // namespace brevlan
