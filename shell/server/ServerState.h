#pragma once
// The media server's state as the rest of the shell sees it. Its underlying type is fixed, so any
// int is a defined value of it: code that reads a state keeps a default for values it does not know.

enum ServerState : int {
  ServerStopped = 0,   // no server known; the initial state
  ServerStarting = 1,  // a start, or the stop of a launched server, is under way
  ServerRunning = 2,   // the server's process file has been read
  ServerFailed = 3     // the last start, read or run ended in an error (see the error text)
};
