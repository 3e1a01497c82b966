#pragma once
// The agent's JSON writer: raw UTF-8, control characters escaped or dropped, compact or indented.

#include <juce_core/juce_core.h>

namespace brevlan {

// Writes the object: compact on one line, or (pretty) one member per line indented two blanks
// per level, `indent` being the column of the object's own opening line.
void writeJsonObject(juce::OutputStream& out, juce::DynamicObject& object, bool pretty, int indent);

// Writes one value of any kind in the same layout.
void writeJsonValue(juce::OutputStream& out, const juce::var& value, bool pretty, int indent);

// Writes the text's characters escaped, without the surrounding quotation marks. Non-ASCII
// characters are written as raw UTF-8; U+0007 is the only character written as a \u escape;
// control characters without a short escape are dropped.
void writeJsonString(juce::OutputStream& out, const juce::String& text);

// Writes `count` blanks.
void writeIndent(juce::OutputStream& out, int count);

}  // namespace brevlan
