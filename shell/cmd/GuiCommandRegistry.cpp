// Every bridge command is registered here, in table order: static initialisation of one file runs
// in the order of its definitions, so the table order is the order of this list.
#include "cmd/GuiCommands.h"

namespace brevlan {
namespace {

const GuiCommandRegistration registrations[] = {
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
}  // namespace brevlan
