#pragma once
// The web processes a program started, found in /proc.

#include <sys/types.h>

// The program's web process that holds the most memory, 0 when there is none: a test tells one
// window's process from the others by the memory its page holds.
pid_t largestWebProcess(pid_t program);
