/*
 * Answers what the agent knows of its terminal: whether input comes from one and the pointer
 * width, and sets the window title.
 */
#include "protocol/Console.h"

#include "platform/WriteAll.h"

#include <unistd.h>

namespace brevlan {

bool isConsole()
{
  // Set on the first call, so a later change to standard input is not seen.
  static const bool console = ::isatty(STDIN_FILENO) == 1;
  return console;
}

int processBits()
{
  return static_cast<int>(sizeof(void*) * 8);
}

void setConsoleTitle(const juce::String& title)
{
  if (::isatty(STDOUT_FILENO) != 1)
    return;
  // The terminal's "set window title" control sequence.
  const juce::String sequence = "\x1b]0;" + title + "\x07";
  writeAll(STDOUT_FILENO, sequence.toRawUTF8(), sequence.getNumBytesAsUTF8());
}

}  // namespace brevlan
