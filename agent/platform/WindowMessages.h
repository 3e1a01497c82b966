#pragma once
// Registered window messages on X11: a message is the atom of its name, posted as a ClientMessage.

#include <cstddef>
#include <string>

namespace brevlan {

// The longest name an X server takes for an atom: the protocol carries its length in 16 bits, and
// a longer one would be cut to another name.
constexpr std::size_t maxMessageNameBytes = 65535;

// What became of one broadcast.
enum class BroadcastOutcome {
  posted,       // every top-level window was sent the message
  noDisplay,    // $DISPLAY names no display that could be opened
  nameTooLong,  // the display takes shorter atom names than this one
  noAnswer,     // the display did not serve the requests in time, or the connection broke
};

// Sends the message of that name (format 32, all data words 0) to every top-level window of the
// display $DISPLAY names: each child of every screen's root window, mapped or not. A display may
// stall, and Xlib ends the process when the connection breaks (here with the status of noAnswer,
// without the program's exit handlers), so this runs in a child process made for it, never in the
// agent itself.
BroadcastOutcome postWindowMessage(const std::string& name);

}  // namespace brevlan
