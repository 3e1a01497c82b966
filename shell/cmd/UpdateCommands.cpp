// checkUpdate, getUpdateInterval and setUpdateInterval: the page reaches the update checker,
// which keeps its own settings.
#include "cmd/GuiCommands.h"

#include "update/Updater.h"

namespace brevlan {

wxString gxCheckUpdate(wxWindow*, JsonValue&, JsonValue&)
{
  checkForUpdate(true);
  return wxString();
}

// The interval between automatic checks, or 0 while they are off.
wxString gxGetUpdateInterval(wxWindow*, JsonValue&, JsonValue& result)
{
  result = JsonValue(getUpdaterAutoCheck() ? getUpdaterInterval() : 0);
  return wxString();
}

// 0 switches automatic checks off and keeps the interval; any other value switches them on and
// becomes the interval as given.
wxString gxSetUpdateInterval(wxWindow*, JsonValue& args, JsonValue&)
{
  if (args.Size() != 1 || !args.ItemAt(0).IsInt())
    return "Invalid update interval";
  const int interval = args.ItemAt(0).AsInt();
  if (interval == 0) {
    setUpdaterAutoCheck(false);
    return wxString();
  }
  setUpdaterAutoCheck(true);
  setUpdaterInterval(interval);
  return wxString();
}

}  // namespace brevlan
