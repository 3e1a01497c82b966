#pragma once
// A second, independent reading of the Windows C run-time's command-line rules, written as the
// run-time's documentation states them, so that fuzzing can compare each program's own splitter
// with it. Test-only: the programs never use it.

#include <string>
#include <vector>

// The arguments of a command line; the line ends at its first NUL, as a C string would. There is
// always a program, if only an empty one.
std::vector<std::string> referenceCommandLineSplit(const std::string& line);
