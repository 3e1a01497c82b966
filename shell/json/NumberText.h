#pragma once
// Numbers to and from text the same way whatever the user's locale (always a decimal point).

#include <string>

// Up to 10 significant digits, as printf's "%.10g" writes them in the C locale.
std::string formatNumber(double number);

// The value of a text that follows JSON's number grammar; out-of-range values become infinities.
double parseNumberText(const std::string& text);
