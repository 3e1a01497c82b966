#pragma once
// Every program a test starts leads a session of its own, which whatever it starts joins unless it
// leaves on purpose (setsid): once the program has been stopped and reaped, its session must empty.
// A process still in it was left behind by the program (or by the way the test ended it).

#include "Deadline.h"

#include <string>
#include <vector>

#include <sys/types.h>

namespace testsupport {

// The processes in the session led by `session` that have not ended (zombies are ended).
std::vector<pid_t> processesInSession(pid_t session);

// Waits until the session is empty; at the deadline, fails the current test naming what `program`
// left behind, and kills it so that it leaves nothing to the next test.
void expectSessionEnds(pid_t session, const std::string& program, Deadline deadline);

}  // namespace testsupport
