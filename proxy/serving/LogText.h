#pragma once

#include <string>

// Texts from outside (a request's target, a file path) go into log lines: a long one is cut, so
// that one request cannot write a megabyte line.

constexpr std::size_t maxLoggedText = 1024;

std::string loggedText(const std::string& text);
/// The text when it is at most maxLoggedText bytes; else its first maxLoggedText bytes followed
/// by "... (N bytes)" with its whole length.
