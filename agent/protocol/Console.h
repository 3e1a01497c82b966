#pragma once
// Whether the agent talks to a person at a terminal, and how the terminal shows it.

#include <juce_core/juce_core.h>

namespace brevlan {

// True when standard input is a terminal; decided once and kept. Replies are indented then.
bool isConsole();

// The word width of the program in bits.
int processBits();

// Shows the text as the terminal window's title, when standard output is that terminal.
void setConsoleTitle(const juce::String& title);

}  // namespace brevlan
