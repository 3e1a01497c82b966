#pragma once
// One bridge call at a time across all web windows. A call's arguments and its result pass through
// the one system clipboard, so a page writes its arguments only while its window holds the turn,
// and the window keeps the turn until the page has read the result. Windows wait in the order they
// asked; a window whose page may not use the clipboard now waits until it may. Nothing ends a turn
// while a call of its holder runs: the call may still write to the clipboard, whatever became of
// the page that made it.

#include <deque>

namespace brevlan {

// No turn: turns are numbered from 1.
constexpr unsigned long noTurn = 0;

// A window that takes turns.
class BridgeTurnTaker {
public:
  virtual ~BridgeTurnTaker() = default;
  // True while the window's page may use the clipboard.
  virtual bool mayTakeTurn() const = 0;
  // The window got the turn.
  virtual void turnGranted() = 0;
  // The page of the window that holds the turn has taken it: its listeners of the event that
  // told it so have returned.
  virtual void pageTookTurn() = 0;
};

class BridgeTurns {
public:
  // `taker` waits for a turn (once, however often it asks; a holder for its next one); it gets it
  // at once when the turn is free.
  void ask(BridgeTurnTaker& taker);
  // A call of `taker` starts: true when it holds the turn, or takes it because it is free.
  bool claim(BridgeTurnTaker& taker);
  // A call of the holder starts, and then ends; while any runs, every release() and leave() leaves
  // the holder its turn, and the holder decides what happens to the turn once its calls have ended.
  void callStarted() { ++callsRunning; }
  void callEnded() { --callsRunning; }
  // The number of the turn held now; it names the turn for release().
  unsigned long currentTurn() const { return turn; }
  bool heldBy(const BridgeTurnTaker& taker) const { return holder == &taker; }
  // Ends turn `number`, when that is still the one held, and passes the turn on.
  void release(unsigned long number);
  // Ends the turn `taker` holds, if any; it keeps its place when it waits.
  void release(BridgeTurnTaker& taker);
  // `taker` no longer waits (its page or the window went); it gives up the turn it holds as
  // release() does.
  void leave(BridgeTurnTaker& taker);
  // The page of turn `number` has taken it; tells the holder when that turn is still held.
  void pageTook(unsigned long number);
  // Gives a free turn to the first waiting window that may take it.
  void passOn();

private:
  // Ends the holder's turn and passes it on, unless a call of the holder runs.
  void endTurn();

  std::deque<BridgeTurnTaker*> waiting;
  BridgeTurnTaker* holder = nullptr;
  unsigned long turn = 0;
  int callsRunning = 0;
};

// The program's one set of turns.
BridgeTurns& bridgeTurns();

}  // namespace brevlan
