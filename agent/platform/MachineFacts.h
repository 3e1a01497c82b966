#pragma once
// Facts about the operating system and the user the agent runs as.

#include <string>

namespace brevlan {

// The distribution's own name for itself ("Debian GNU/Linux 12 (bookworm)"), else the kernel's
// name and release, else "Linux".
std::string operatingSystemName();

// True when the kernel runs a 64-bit machine architecture, whatever the agent's own width.
bool isOperatingSystem64Bit();

// The user's interface language from the locale environment (LC_ALL, LC_MESSAGES, LANG) as
// language code, "-" and region code ("en-US"), or the language alone; "en" for the C locale.
std::string displayLanguage();

// The login name of the user the agent runs as, from the password database; empty when the
// user has no entry there.
std::string logonName();

// True when the agent runs with the rights of the administrator (effective user id 0).
bool isUserRoot();

}  // namespace brevlan
