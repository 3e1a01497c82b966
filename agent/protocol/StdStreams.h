#pragma once
// The agent's standard output: the buffered stream of all replies and the plain line writer.

#include "protocol/BufferedOutputStream.h"

#include <juce_core/juce_core.h>

#include <cstddef>

namespace brevlan {

// The stream every reply is written to: buffered, over standard output. Built on first use and
// kept for the whole run.
io::BufferedOutputStream& stdoutStream();

// Writes the bytes straight to standard output; true when all were written.
bool writeStdout(const void* data, size_t size);

// Writes the text and a line feed straight to standard output; true when all was written.
bool writeLine(const juce::String& text);

// Makes a reader that went away cost only the replies it would have read: writes to standard
// output then fail instead of ending the agent, which reads on until its input ends. Programs
// the agent starts still get the usual behaviour.
void keepRunningWithoutReader();

}  // namespace brevlan
