#pragma once
// One logind inhibitor lock, taken over the system D-Bus.

#include <string>

// Asks logind on the system bus for an inhibitor lock and returns its file descriptor (the lock
// lasts until it is closed), or -1 when there is no bus, no logind or the call fails. The call
// waits at most timeoutMs for logind's answer.
int takeInhibitorLock(const std::string& what, const std::string& who, const std::string& why, int timeoutMs);
