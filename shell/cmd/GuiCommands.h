#pragma once
// The bridge commands' callbacks, named "gx" + the command name (see GuiCommandTable.h).

#include "GuiCommandTable.h"
#include "JsonStore.h"

namespace brevlan {

wxString gxLog(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);
wxString gxTextGet(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);
wxString gxTextSet(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);
wxString gxStartPageURL(wxWindow* caller, wxJSONValue& args, wxJSONValue& result);

// Values the pages of all windows share for the run; never written to disk.
JsonStore& textStore();

}  // namespace brevlan
