/*
 * Declares the handler of each bridge command, each taking the calling window, the argument array
 * and the result slot, and answering an error text that is empty on success. The table in
 * GuiCommandTable.cpp pairs each name with its handler; textStore() is the value store the text
 * commands share.
 */
#pragma once
// The bridge commands' callbacks, named "gx" + the command name (see GuiCommandTable.h), and the
// program-wide store of the text* commands.

#include "cmd/GuiCommandTable.h"
#include "windows/JsonStore.h"

namespace brevlan {

// All handlers share the GuiCommandHandler signature, so each goes into a GuiCommand entry
// unchanged.
wxString gxLog(wxWindow* caller, JsonValue& args, JsonValue& result);
wxString gxShowLog(wxWindow* caller, JsonValue& args, JsonValue& result);
wxString gxStart(wxWindow* caller, JsonValue& args, JsonValue& result);
wxString gxChooseFile(wxWindow* caller, JsonValue& args, JsonValue& result);
wxString gxChooseFolder(wxWindow* caller, JsonValue& args, JsonValue& result);
wxString gxRevealFile(wxWindow* caller, JsonValue& args, JsonValue& result);
wxString gxOpenURL(wxWindow* caller, JsonValue& args, JsonValue& result);
wxString gxCloseWin(wxWindow* caller, JsonValue& args, JsonValue& result);
wxString gxResizeTo(wxWindow* caller, JsonValue& args, JsonValue& result);
wxString gxNewWin(wxWindow* caller, JsonValue& args, JsonValue& result);
wxString gxOpenWin(wxWindow* caller, JsonValue& args, JsonValue& result);
wxString gxCheckUpdate(wxWindow* caller, JsonValue& args, JsonValue& result);
wxString gxGetUpdateInterval(wxWindow* caller, JsonValue& args, JsonValue& result);
wxString gxSetUpdateInterval(wxWindow* caller, JsonValue& args, JsonValue& result);
wxString gxDndFiles(wxWindow* caller, JsonValue& args, JsonValue& result);
// alert, confirm and prompt show modal boxes, so each call returns only after the user answers.
wxString gxAlert(wxWindow* caller, JsonValue& args, JsonValue& result);
wxString gxConfirm(wxWindow* caller, JsonValue& args, JsonValue& result);
wxString gxPrompt(wxWindow* caller, JsonValue& args, JsonValue& result);
wxString gxTextGet(wxWindow* caller, JsonValue& args, JsonValue& result);
wxString gxTextSet(wxWindow* caller, JsonValue& args, JsonValue& result);
wxString gxTextDel(wxWindow* caller, JsonValue& args, JsonValue& result);
wxString gxWinPropGet(wxWindow* caller, JsonValue& args, JsonValue& result);
wxString gxWinPropSet(wxWindow* caller, JsonValue& args, JsonValue& result);
wxString gxWinPropDel(wxWindow* caller, JsonValue& args, JsonValue& result);
// While the server is not running this leaves result untouched, which the caller reads as no
// result.
wxString gxStartPageURL(wxWindow* caller, JsonValue& args, JsonValue& result);

// Values the pages of all windows share for the run; never written to disk.
JsonStore& textStore();

}  // namespace brevlan
