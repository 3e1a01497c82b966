#pragma once
// The reader of the JSON form of a request line.

#include <juce_core/juce_core.h>

namespace brevlan {

// Reads the JSON object or array that starts the text (white space may precede it) into `result`;
// whatever follows its closing bracket is ignored, and a text of white space alone gives a void
// value. Strings may also be single-quoted. A failure names the fault and, where it has one, quotes
// up to twenty characters of the text from the point where it was found, as in
// Expected ':', but found: "1}". Values nested more than 512 deep, and more than 4096 object
// members in the whole text, are refused.
juce::Result parseJson(const juce::String& text, juce::var& result);

}  // namespace brevlan
