/*
 * Turns separate tray left clicks into a double click when the second one comes within `interval`
 * of an unused first one; a click time earlier than the previous click never pairs.
 */
#include "tray/TrayClicks.h"

namespace brevlan {

bool TrayClicks::click(const long long now)
{
  if (pending && now >= lastClick && now - lastClick <= interval) {
    pending = false;
    return true;
  }
  pending = true;
  lastClick = now;
  return false;
}

}  // namespace brevlan
