#pragma once
// Reads another X client's clipboard text over a connection of its own, with bounds: one deadline
// for the whole read, from the request to the last piece; a bound on the text, checked against
// the size an owner announces before a byte is fetched and against every piece; a bound on the
// pieces of an incremental transfer. While it waits, the thread's main loop keeps running, so the
// program's windows go on answering (and the program itself can answer as the owner).

#include "platform/SelectionTransfer.h"

#include <chrono>
#include <cstddef>

// The longest a whole read may take (tests may set another: see readSelectionText).
constexpr std::chrono::seconds selectionReadTime(5);
// The most pieces an incremental transfer may come in.
constexpr std::size_t maxSelectionPieces = 16384;

// The CLIPBOARD selection of the X display `displayName` as UTF8_STRING, at most `maxBytes`. With
// BREVLAN_TEST_SELECTION_READ_MS set (tests only), the whole read may take that long instead of
// selectionReadTime.
SelectionBytes readSelectionText(const char* displayName, std::size_t maxBytes);
