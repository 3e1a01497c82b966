#pragma once
// The program's update checker: notify-only. It reads the update feed, compares the newest
// release with this program's version and tells the user; it never downloads or runs anything.

namespace brevlan {

// Starts the checker at the end of start-up: automatic checks from now on, one at once when due.
void initUpdater();

// Stops automatic checks and waits for a running check to give up (first step of the exit).
void cleanupUpdater();

// Checks now; with `withUi` the user sees the progress and the answer in the update window,
// without it only a newer version is shown and failures are only logged.
void checkForUpdate(bool withUi);

bool getUpdaterAutoCheck();
void setUpdaterAutoCheck(bool on);

// The interval between automatic checks in seconds, stored and handed back unchanged.
int getUpdaterInterval();
void setUpdaterInterval(int interval);

// Whether the program may be shut down for an update: always 1. Safe on any thread.
int updaterCanShutdown();

}  // namespace brevlan
