#pragma once
// The query form of a request line: a command name, "?" and URL-style pairs joined by "&".

#include <juce_core/juce_core.h>

namespace brevlan {

// The command name of a query-form line, taken from the text before its first "?": a leading
// scheme ("x:") and the slashes after it are dropped, and the name ends at the next "/" or ":".
// Not unescaped.
juce::String queryCommandName(const juce::String& line);

// Sets `arguments` to the pairs after the first "?" as an object of strings in the order of first
// appearance (a repeated name takes the last value), or to a void value when the line holds no
// pair. A pair needs a non-empty name and a "="; "&" always ends a value. Names and values are
// unescaped ("+" is a blank, "%" and two hexadecimal digits a byte) and read as UTF-8. Fails on a
// line of more than 4096 pairs.
juce::Result queryArguments(const juce::String& line, juce::var& arguments);

}  // namespace brevlan
