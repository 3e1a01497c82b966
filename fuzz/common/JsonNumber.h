#pragma once
// JSON's number grammar, checked on its own, as the oracles need it: JsonCpp's reader accepts
// number texts the grammar does not ("-", "01", "1.2.3").

#include <string>

// True when the whole text is -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(const std::string& text);

// True when every number of a JSON text (outside its strings) follows the grammar.
bool numbersAreJson(const std::string& text);
