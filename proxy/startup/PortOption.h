#pragma once
// Reading of the port numbers given on the command line.

#include <string>

// Parses a port value as parseOptionNumber reads command-line numbers. Returns -1 when the text is
// not a number or the number does not fit in an int.
int parsePortOption(const std::string& text);
