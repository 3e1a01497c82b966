#pragma once
// What a selection owner's answers to one conversion amount to: the first answer, then, for an
// incremental transfer, its pieces. Plain data in, a verdict out, so that every answer an owner can
// give (a lie included) is judged here without a display: anything malformed is a refusal, never an
// exception.

#include <cstddef>
#include <string>

enum class SelectionOutcome {
  Text,      // data holds the text's bytes (possibly none)
  NoText,    // no owner, no UTF-8 text offered, a malformed answer, or no answer in time
  TooLarge,  // more than the bound
};

struct SelectionBytes {
  SelectionOutcome outcome = SelectionOutcome::NoText;
  std::string data;
};

// The type of a property as the owner set it, among the ones the reader tells apart.
enum class AnswerType {
  Missing,      // no such property (the owner never wrote it, or it is gone)
  Utf8Text,     // UTF8_STRING, the target asked for
  Incremental,  // INCR: pieces follow
  Other,
};

// One reading of the property, as the X server gives it: `data` holds the items as the client
// library returns them (format 32 items are C longs).
struct PropertyAnswer {
  AnswerType type = AnswerType::Missing;
  int format = 0;
  std::string data;
  unsigned long bytesAfter = 0;
};

class SelectionTransfer {
public:
  SelectionTransfer(std::size_t maxBytes, std::size_t maxPieces) : maxBytes(maxBytes), maxPieces(maxPieces) {}

  // The owner's answer to the conversion; true when pieces of an incremental transfer follow.
  bool first(const PropertyAnswer& answer);
  // One piece of an incremental transfer; true when more are to follow.
  bool piece(const PropertyAnswer& answer);
  // How many bytes the next piece may hold before the text is too large.
  std::size_t room() const { return maxBytes - text.size(); }
  // The verdict; a transfer that has not ended (the owner went silent) offers no text.
  SelectionBytes result() const;

private:
  bool finish(SelectionOutcome outcome);

  const std::size_t maxBytes;
  const std::size_t maxPieces;
  std::size_t pieces = 0;
  std::string text;
  bool done = false;
  SelectionOutcome outcome = SelectionOutcome::NoText;
};
