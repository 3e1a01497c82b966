#pragma once
// Numbers to and from text the same way whatever the user's locale (always a decimal point).

#include <string>

// Up to 10 significant digits, as printf's "%.10g" writes them in the C locale.
std::string formatNumber(double number);

// The value of a text that follows JSON's number grammar; an out-of-range value becomes an infinity
// or a zero with its sign, as strtod gives it.
double parseNumberText(const std::string& text);
