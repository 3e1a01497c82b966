#pragma once
// The media server as the rest of the shell reaches it. Each function creates the hidden server
// window on first use.

#include "server/ServerState.h"

#include <wx/string.h>

#include <functional>

namespace brevlan {
class Server;
}

namespace srv {

brevlan::Server* instance();

ServerState state();
bool isRunning();
const wxString& errorText();
long httpPort();
const wxString& logFile();
// A server launched by this program that has not been released.
bool ownsProcess();
// "http://127.0.0.1"
const wxString& baseUrl();

void start();
void stop();
// stop when running, start when stopped or failed, nothing while starting or stopping.
void toggle();

// Every change of the server's state (and every new failure) is told to each listener, in the order
// they were added; web windows follow the server this way. Answers the listener's id.
int addStateListener(std::function<void(ServerState state)> listener);

}  // namespace srv
