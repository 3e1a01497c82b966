#pragma once
// The agent's line protocol: "ready", then one reply per request line until the input ends.

#include "protocol/CommandTable.h"

#include <juce_core/juce_core.h>

namespace brevlan {

// Writes the reply object followed by a line feed, indented when `pretty`, then flushes.
void writeReply(juce::OutputStream& out, juce::DynamicObject& reply, bool pretty);

// Writes the reply whose only member "err" holds the text.
void writeError(juce::OutputStream& out, const juce::String& text, bool pretty);

// Runs the line's command from the table and writes its reply: "res" with the result, or "err"
// with the text.
void answerRequestLine(const juce::String& line, juce::OutputStream& out, bool pretty, CommandTable commands);

// Writes "ready", then answers standard input's lines on standard output with the table's commands
// until the input ends.
void runCommandLoop(CommandTable commands);

}  // namespace brevlan
