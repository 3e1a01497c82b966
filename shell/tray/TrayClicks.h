#pragma once
// Telling a double click on the tray icon from single clicks: the GTK tray reports each left click
// on its own (a double click arrives as two), so two clicks within the double-click time make one.

namespace brevlan {

class TrayClicks {
public:
  // `interval` in milliseconds: the system's double-click time.
  explicit TrayClicks(long interval) : interval(interval) {}

  // A left click at `now` (milliseconds on a steady clock); true when it completes a double
  // click, which then counts as used up (a third click starts afresh).
  bool click(long long now);

private:
  long interval;
  long long lastClick = 0;
  bool pending = false;
};

}  // namespace brevlan
