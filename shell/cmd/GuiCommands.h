#pragma once
// The bridge commands' callbacks, named "gx" + the command name (see GuiCommandTable.h), and the
// program-wide store of the text* commands.

#include "cmd/GuiCommandTable.h"
#include "windows/JsonStore.h"

namespace brevlan {

wxString gxLog(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);
wxString gxShowLog(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);
wxString gxStart(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);
wxString gxChooseFile(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);
wxString gxChooseFolder(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);
wxString gxRevealFile(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);
wxString gxOpenURL(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);
wxString gxCloseWin(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);
wxString gxResizeTo(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);
wxString gxNewWin(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);
wxString gxOpenWin(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);
wxString gxCheckUpdate(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);
wxString gxGetUpdateInterval(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);
wxString gxSetUpdateInterval(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);
wxString gxDndFiles(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);
wxString gxAlert(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);
wxString gxConfirm(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);
wxString gxPrompt(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);
wxString gxTextGet(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);
wxString gxTextSet(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);
wxString gxTextDel(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);
wxString gxWinPropGet(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);
wxString gxWinPropSet(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);
wxString gxWinPropDel(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);
wxString gxStartPageURL(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);

// Values the pages of all windows share for the run; never written to disk.
JsonStore& textStore();

}  // namespace brevlan
