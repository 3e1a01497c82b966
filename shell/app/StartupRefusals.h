#pragma once
// The reasons the program refuses to start, in the order they are checked.

#include <wx/string.h>

struct StartupRefusal {
  const char* text;  // shown through the translation lookup
  long style;        // message box style: OK with an information or exclamation icon
};

enum StartupRefusalNumber {
  RefusalAlreadyRunning = 1,
  RefusalBrowserTooOld = 2,
  RefusalNetworkPath = 3,
  RefusalGuiMissing = 4,
  RefusalServerMissing = 5,
  RefusalScriptMissing = 6
};

// The refusal with the number (1 to 6).
const StartupRefusal& startupRefusal(StartupRefusalNumber number);
