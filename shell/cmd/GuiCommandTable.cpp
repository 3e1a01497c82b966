/*
 * Holds the program's bridge command list and runs a command by name over a table, by default that
 * list.
 */
#include "cmd/GuiCommandTable.h"

#include "cmd/GuiCommands.h"

#include <cstring>

namespace brevlan {

namespace {

// Order matters only for duplicate names, since the first match wins.
const GuiCommand commandList[] = {
    {"startPageURL", gxStartPageURL},
    {"winPropDel", gxWinPropDel},
    {"winPropSet", gxWinPropSet},
    {"winPropGet", gxWinPropGet},
    {"textDel", gxTextDel},
    {"textSet", gxTextSet},
    {"textGet", gxTextGet},
    {"prompt", gxPrompt},
    {"confirm", gxConfirm},
    {"alert", gxAlert},
    {"dndFiles", gxDndFiles},
    {"setUpdateInterval", gxSetUpdateInterval},
    {"getUpdateInterval", gxGetUpdateInterval},
    {"checkUpdate", gxCheckUpdate},
    {"openWin", gxOpenWin},
    {"newWin", gxNewWin},
    {"resizeTo", gxResizeTo},
    {"closeWin", gxCloseWin},
    {"openURL", gxOpenURL},
    {"revealFile", gxRevealFile},
    {"chooseFolder", gxChooseFolder},
    {"chooseFile", gxChooseFile},
    {"start", gxStart},
    {"showLog", gxShowLog},
    {"log", gxLog},
};

}  // namespace

GuiCommandTable guiCommands()
{
  return commandList;
}

wxString runGuiCommand(const char* name, wxWindow* caller, JsonValue& args, JsonValue& result, GuiCommandTable commands)
{
  // A linear scan with strcmp: names must match exactly, case included.
  for (const GuiCommand& command : commands) {
    if (std::strcmp(command.name, name) == 0)
      return command.handler(caller, args, result);
  }
  // An unknown name runs nothing and leaves result as it came; "foo" answers "Command not found:
  // foo".
  return wxString("Command not found: ") + name;
}

}  // namespace brevlan
