#pragma once
// Makes the test process the reaper of the processes its children leave behind: an orphan
// re-parents to the test instead of to init, so a test can see it end, and the ones that ended
// are reaped when the object goes. One per test process at a time.

#include "Deadline.h"

#include <sys/types.h>

namespace testsupport {

class OrphanReaper {
public:
  OrphanReaper();
  ~OrphanReaper();
  OrphanReaper(const OrphanReaper&) = delete;
  OrphanReaper& operator=(const OrphanReaper&) = delete;

  // Whether the adopted process `pid` has ended and been reaped by the deadline.
  bool reaped(pid_t pid, Deadline deadline);
};

}  // namespace testsupport
