#pragma once
// The settings file on disk: a bounded read, and a write that replaces the file whole or leaves it
// as it was. Plain system calls: nothing here logs, the caller decides what a failure means.

#include <cstddef>
#include <ctime>
#include <string>

// Settings are a few short lines; a file beyond this size is not ours to parse (and reading it
// whole at every start would cost seconds and memory).
constexpr std::size_t settingsFileLimit = 1024 * 1024;

// The failure of a path that leads to something other than a regular file or a folder (a device, a
// pipe): never a system error number.
constexpr int notARegularFile = -1;

struct SettingsFileRead {
  enum Outcome { Absent, Read, TooLarge, Failed };
  Outcome outcome = Absent;
  std::string bytes;
  // The system's error number when the outcome is Failed.
  int error = 0;
};

// Reads the file at `path`, following symbolic links. An absent file (or folder) is Absent; a
// file larger than settingsFileLimit is TooLarge without being read; anything that is not a
// regular file is Failed with EISDIR for a folder and notARegularFile for the rest.
SettingsFileRead readSettingsFile(const std::string& path);

// Where writing `path` really goes: the end of its chain of symbolic links (relative links taken
// from the folder of the link), or `path` itself when it is no link. Empty, with `error` set, for a
// chain that loops or cannot be read.
std::string settingsWriteTarget(const std::string& path, int& error);

// Replaces the file that `path` leads to (through its links, which stay) with `bytes`: written to a
// new file next to the target (".<name>.brevlan-XXXXXX"), synced, then renamed over it, so the file is at
// every moment either the old one whole or the new one whole. The target's permission bits are kept
// when they let its owner read and write it; otherwise, and for a new file, the file gets 0600 (a
// file the owner cannot read would be unreadable at the next start). A target that is neither a
// regular file nor absent is not replaced (a link to /dev/null stays one): EISDIR for a folder,
// notARegularFile for the rest. 0 on success, else the system's error number; on every failure the
// new file is gone. With BREVLAN_TEST_SETTINGS_SYNC_DELAY_MS set (tests only), the write waits that
// long before the sync, so that a test can end the program inside it.
int writeSettingsFile(const std::string& path, const std::string& bytes);

// Removes the new files that writes of `path` left when they were cut short (the program killed
// inside one): files of the write's own name pattern, which carries the program's mark, next to the
// file it replaces, regular, owned by this user and last changed before `before` (the start of this
// run, so that a write under way is never touched). Only beside a file that is a regular file or
// absent, where writes go: beside anything else (a folder, a pipe at a link's end) no write of ours
// was ever made, so whatever is there is someone else's. Anything else stays.
void removeCutShortWrites(const std::string& path, const struct timespec& before);
