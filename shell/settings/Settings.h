#pragma once
// Per-user preferences, kept in the toolkit's settings store (a file under $XDG_CONFIG_HOME/Brevlan).

#include <wx/string.h>

class wxConfigBase;

// The program's settings store, created on first use and handed to the toolkit, which deletes it at
// exit. Every write reaches the disk at once, so a crash right after a change keeps it. The store
// never shows a message box: a file it cannot write or parse, or a value that is not what its key
// holds (read as the caller's default), becomes a record in the program's log.
wxConfigBase& settingsStore();

// A new store over the settings file, for the toolkit to own.
wxConfigBase* newSettingsStore();

// Makes the store's last write (changes it could not write yet) and deletes it. The program's end
// calls it while the program's own logger is still in place, so that what the store has to say
// goes there.
void closeSettingsStore();

// Removes the new files that writes cut short in earlier runs (the program killed inside one) left
// beside the settings file. Start-up calls it once this instance is the user's only one: a second
// start would take the running instance's write under way for a leftover.
void removeCutShortSettingsWrites();

// Where the settings file lives: $XDG_CONFIG_HOME/Brevlan (or ~/.config/Brevlan) and the file name.
wxString configFolder();
wxString settingsFilePath();

bool getShowLogOnStart();
void setShowLogOnStart(bool on);
bool getHideOnStart();
void setHideOnStart(bool on);
bool getAutoStartServer();
void setAutoStartServer(bool on);
int getExitMode();
void setExitMode(int mode);
