#pragma once
// Reading of the numbers given on the command line: port values and the "buffer" size.

#include <optional>
#include <string>

// Reads a decimal number as the command line writes it: leading white space is skipped, an
// optional sign, "," separators are skipped, and white space or the letter u or l (either case)
// ends the number. Nothing when the text holds no digit or another character. A number beyond
// what 64 bits hold is read as the largest (or smallest) 64-bit value, so that it still reads as
// out of any range.
std::optional<long long> parseOptionNumber(const std::string& text);
