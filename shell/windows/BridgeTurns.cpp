/*
 * Keeps a single turn for bridge calls. holder is the window with the turn, and waiting is the
 * queue in asking order. Each grant bumps turn, so a release or notice for an older turn number is
 * recognised and ignored. ask and passOn hand a free turn to the first waiting window that may
 * take it, and claim takes a free turn directly. release, leave and endTurn give the turn up,
 * unless a call of the holder is running.
 */
#include "windows/BridgeTurns.h"

#include <algorithm>

namespace brevlan {

// The holder may ask too: a page asks for its next turn while it reads the result of a call.
void BridgeTurns::ask(BridgeTurnTaker& taker)
{
  if (std::find(waiting.begin(), waiting.end(), &taker) == waiting.end())
    waiting.push_back(&taker);
  passOn();
}

bool BridgeTurns::claim(BridgeTurnTaker& taker)
{
  if (holder == &taker)
    return true;
  if (holder != nullptr)
    return false;
  waiting.erase(std::remove(waiting.begin(), waiting.end(), &taker), waiting.end());
  holder = &taker;
  ++turn;
  return true;
}

void BridgeTurns::release(unsigned long number)
{
  if (holder == nullptr || number != turn)
    return;
  endTurn();
}

void BridgeTurns::release(BridgeTurnTaker& taker)
{
  if (holder != &taker)
    return;
  endTurn();
}

void BridgeTurns::endTurn()
{
  // The release is not remembered, so ending this turn needs another release after the holder's
  // calls end.
  if (callsRunning > 0)
    return;
  holder = nullptr;
  passOn();
}

void BridgeTurns::leave(BridgeTurnTaker& taker)
{
  waiting.erase(std::remove(waiting.begin(), waiting.end(), &taker), waiting.end());
  release(taker);
}

void BridgeTurns::pageTook(unsigned long number)
{
  if (holder != nullptr && number == turn)
    holder->pageTookTurn();
}

void BridgeTurns::passOn()
{
  if (holder != nullptr)
    return;
  const auto next =
      std::find_if(waiting.begin(), waiting.end(), [](const BridgeTurnTaker* taker) { return taker->mayTakeTurn(); });
  if (next == waiting.end())
    return;
  holder = *next;
  waiting.erase(next);
  ++turn;
  holder->turnGranted();
}

BridgeTurns& bridgeTurns()
{
  static BridgeTurns turns;
  return turns;
}

}  // namespace brevlan
