/*
 * Holds each refusal's text and box style and maps a refusal number to its entry.
 */
#include "app/StartupRefusals.h"

#include <wx/defs.h>

namespace {

// Entries follow the enum's order, so each entry sits at its number minus one; a new refusal goes
// at its matching place.
const StartupRefusal refusals[] = {
    {"Program is already running. Check system tray for Brevlan menu icon.", wxOK | wxICON_INFORMATION},
    {"Internet Explorer 8 or newer is required to run this program.", wxOK | wxICON_INFORMATION},
    {"Running from network path is not supported.\nPlease map network path to a drive letter and start the "
     "program from the mapped drive.",
     wxOK | wxICON_EXCLAMATION},
    {"GUI folder not found. Please reinstall the program.", wxOK | wxICON_EXCLAMATION},
    {"Server executable not found. Please reinstall the program.", wxOK | wxICON_EXCLAMATION},
    {"Server script file not found. Please reinstall the program.", wxOK | wxICON_EXCLAMATION},
};

}  // namespace

const StartupRefusal& startupRefusal(StartupRefusalNumber number)
{
  // Numbers start at 1: RefusalNetworkPath (3) reads refusals[2].
  return refusals[number - 1];
}
