/*
 * Judges a clipboard owner's answers. first takes the opening answer and returns true only when an
 * incremental transfer follows; piece then takes each later value until it returns false. Every
 * ending goes through finish, which fixes the outcome and keeps the text only for Text, and result
 * reports NoText until then.
 */
#include "platform/SelectionTransfer.h"

#include <cstring>

namespace {

bool isText(const PropertyAnswer& answer)
{
  return answer.type == AnswerType::Utf8Text && answer.format == 8;
}

}  // namespace

bool SelectionTransfer::finish(SelectionOutcome verdict)
{
  done = true;
  outcome = verdict;
  if (verdict != SelectionOutcome::Text)
    text.clear();
  // Always false, so that a caller can end with return finish(...) to mean no more pieces.
  return false;
}

bool SelectionTransfer::first(const PropertyAnswer& answer)
{
  if (answer.type == AnswerType::Incremental) {
    // The announced size is one 32-bit item, a lower bound of what the owner will send; some
    // owners announce none.
    if (answer.data.empty())
      return true;
    unsigned long announced = 0;
    if (answer.format != 32 || answer.data.size() < sizeof announced)
      return finish(SelectionOutcome::NoText);
    std::memcpy(&announced, answer.data.data(), sizeof announced);
    if (announced > maxBytes)
      return finish(SelectionOutcome::TooLarge);
    return true;
  }
  if (!isText(answer))
    return finish(SelectionOutcome::NoText);
  // The reader fetches maxBytes/4+1 words. With maxBytes 10 that is 12 bytes, so an 11-byte text
  // fails on size and a 13-byte one leaves bytesAfter 1.
  if (answer.bytesAfter > 0 || answer.data.size() > maxBytes)
    return finish(SelectionOutcome::TooLarge);
  text = answer.data;
  return finish(SelectionOutcome::Text);
}

bool SelectionTransfer::piece(const PropertyAnswer& answer)
{
  if (done)
    return false;
  if (++pieces > maxPieces || !isText(answer))
    return finish(SelectionOutcome::NoText);
  if (answer.bytesAfter > 0 || answer.data.size() > room())
    return finish(SelectionOutcome::TooLarge);
  if (answer.data.empty())
    return finish(SelectionOutcome::Text);
  text += answer.data;
  return true;
}

SelectionBytes SelectionTransfer::result() const
{
  if (!done)
    return SelectionBytes();
  return SelectionBytes{outcome, text};
}
