#pragma once
// Reading of the port numbers given on the command line.

#include <string>

// Parses a decimal port value as the command line writes it: leading white space is skipped, an
// optional sign, "," separators are skipped, and white space or the letter u or l (either case)
// ends the number. Returns -1 when the text holds no digit, another character, or a number that
// does not fit in an int.
int parsePortOption(const std::string& text);
