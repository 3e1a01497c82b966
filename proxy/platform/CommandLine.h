#pragma once

#include <string>
#include <vector>

// A child's command line is one text, as media servers write it for Windows; these are the
// argument rules of the Windows C run-time that its programs would apply to it.

std::vector<std::string> splitCommandLine(const std::string& commandLine);
/// Splits a command line into arguments: blanks and tabs separate them, double quotes group
/// and are removed, 2n backslashes before a quote give n backslashes and the quote groups,
/// 2n+1 give n backslashes and a literal quote, two quotes inside a group give one literal
/// quote; other backslashes are literal. The first argument (the program) ends at the first
/// blank outside quotes and takes backslashes literally.
