// chooseFile and chooseFolder: the page asks the user for a file or a folder. Both start in the
// folder of the last choice (the setting "LastOpenFolder") and remember the new one.
#include "cmd/GuiCommands.h"
#include "dialogs/Dialogs.h"

#include "settings/Settings.h"

#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

namespace brevlan {

namespace {

const char lastOpenFolderKey[] = "LastOpenFolder";

wxString dialogTitle(const JsonValue& args, const char* fallback)
{
  return args.Size() >= 1 ? args.ItemAt(0).AsString() : wxString(fallback);
}

// The last folder chosen, or the user's home folder when there is none or it has gone.
wxString startFolder()
{
  const wxString last = settingsStore().Read(lastOpenFolderKey, wxString());
  if (!last.empty() && wxDirExists(last))
    return last;
  return wxGetUserHome(wxString());
}

void rememberFolder(const wxString& folder)
{
  settingsStore().Write(lastOpenFolderKey, folder);
}

}  // namespace

wxString gxChooseFile(wxWindow* caller, JsonValue& args, JsonValue& result)
{
  const auto path = dialogs().chooseFile(caller, dialogTitle(args, "Choose File"), startFolder());
  if (!path)
    return wxString();
  result = JsonValue(*path);
  wxString folder;
  wxFileName::SplitPath(*path, &folder, nullptr, nullptr);
  rememberFolder(folder);
  return wxString();
}

wxString gxChooseFolder(wxWindow* caller, JsonValue& args, JsonValue& result)
{
  const auto folder = dialogs().chooseFolder(caller, dialogTitle(args, "Choose Directory"), startFolder());
  if (!folder)
    return wxString();
  result = JsonValue(*folder);
  rememberFolder(*folder);
  return wxString();
}

}  // namespace brevlan
