// Every bridge command is registered here, in table order: static initialisation of one file runs
// in the order of its definitions, so the table order is the order of this list.
#include "cmd/GuiCommands.h"

namespace brevlan {
namespace {

const GuiCommandRegistration registrations[] = {
    {"startPageURL", gxStartPageURL},
    {"textSet", gxTextSet},
    {"textGet", gxTextGet},
    {"log", gxLog},
};

}  // namespace
}  // namespace brevlan
