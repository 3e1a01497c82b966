#pragma once
// What a request line asks for: a command name and its arguments, or why it asks for nothing.

#include <juce_core/juce_core.h>

namespace brevlan {

// One request taken from a line.
struct Request {
  juce::String name;   // the command to run
  juce::var args;      // its arguments; void when the line carries none
  juce::String error;  // when not empty, the line cannot be run and this is the reply's error
};

// Reads the line in the first form that fits: empty; JSON (the line starts with "{"); query (a
// name, "?" and pairs); a bare command name.
Request parseRequestLine(const juce::String& line);

}  // namespace brevlan
