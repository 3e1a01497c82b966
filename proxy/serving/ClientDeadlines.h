#pragma once

#include <chrono>

// How long a client may take before its connection is closed without an answer. Its request head
// must come whole within a deadline, from the moment its connection is served; its body must send
// a byte at least once per deadline. Without them a client that trickles its head, or stalls in
// its body, would hold a connection thread for the connection's hour, and a few such clients would
// hold them all. Sixty seconds each is what common servers allow; the variables
// BREVLAN_TEST_HEAD_DEADLINE_MS and BREVLAN_TEST_BODY_DEADLINE_MS (tests only) shorten them, so
// that a test can watch slow clients being closed. Replies keep the connection's own timeout: a
// paused player keeps its connection.

std::chrono::milliseconds requestHeadDeadline();
/// The head's deadline: BREVLAN_TEST_HEAD_DEADLINE_MS when it holds a number of milliseconds from
/// 1 to 60000, else 60 s.

std::chrono::milliseconds requestBodyDeadline();
/// The longest a body may send nothing: BREVLAN_TEST_BODY_DEADLINE_MS when it holds a number of
/// milliseconds from 1 to 60000, else 60 s.
