#pragma once
// Splitting one command-line text into arguments the way Windows programs' C run-time does, so that
// text quoted for that convention reaches the child as the same arguments.

#include <string>
#include <vector>

// The text after a command line's program name, read with the rules of the arguments that follow
// the program: blanks (space, tab) separate outside quotes; 2n backslashes before a double quote
// give n backslashes and the quote groups; 2n+1 give n and a literal quote; other backslashes are
// literal; inside quotes, two double quotes give one.
std::vector<std::string> splitWindowsArguments(const std::string& text);
