#pragma once
// A whole run of BrevlanAgent, from its arguments to its exit status: what its main does.

namespace brevlan {

// Plays the child role the arguments ask for, if any (and then never returns); otherwise answers
// requests on standard input until it ends, and returns the exit status.
int runAgent(int argc, char* argv[]);

}  // namespace brevlan
