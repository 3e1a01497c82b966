/*
 * Makes the test process a child subreaper for the object's lifetime, so orphans re-parent to it
 * and can be reaped here.
 */
#include "OrphanReaper.h"

#include "WaitUntil.h"

#include <sys/prctl.h>
#include <sys/wait.h>

namespace testsupport {

OrphanReaper::OrphanReaper()
{
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
}

OrphanReaper::~OrphanReaper()
{
  // Reaps every already-ended child without blocking before adoption is turned off.
  while (::waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

bool OrphanReaper::reaped(pid_t pid, Deadline deadline)
{
  return waitUntil([pid] { return ::waitpid(pid, nullptr, WNOHANG) == pid; }, deadline);
}

}  // namespace testsupport
