#pragma once
// What the files of a process in /proc say its executable is called, read from their bytes alone.
// Any process may write what it likes into its own command line, so the bytes are outside input.

#include <string>

namespace brevlan {

// The executable's file name from the target of /proc/<pid>/exe: its last path part, without the
// mark the kernel appends once the file has been deleted. Empty when the target is.
std::string exeNameFromLink(const std::string& target);

// The file name of the first word of /proc/<pid>/cmdline, whose words end at NUL bytes. Empty for
// a process that has none (a kernel thread, a process that emptied it).
std::string exeNameFromCommandLine(const std::string& bytes);

}  // namespace brevlan
