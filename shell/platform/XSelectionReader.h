#pragma once
// Reads another X client's clipboard text over a connection of its own, with a bound: the size an
// owner announces is checked before a byte is fetched, and an incremental transfer is given up as
// soon as it passes the bound, so a huge clipboard costs neither time nor memory.

#include <cstddef>
#include <string>

enum class SelectionOutcome {
  Text,      // data holds the text's bytes (possibly none)
  NoText,    // no owner, no UTF-8 text offered, or the owner did not answer in time
  TooLarge,  // more than the bound
};

struct SelectionBytes {
  SelectionOutcome outcome = SelectionOutcome::NoText;
  std::string data;
};

// The CLIPBOARD selection of the X display `displayName` as UTF8_STRING, at most `maxBytes`.
SelectionBytes readSelectionText(const char* displayName, std::size_t maxBytes);
