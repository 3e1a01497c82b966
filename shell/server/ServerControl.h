#pragma once
// Starting, adopting, watching and stopping the media server, and its state.

#include "server/ServerState.h"
#include "server/ServerSystem.h"

#include <wx/string.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brevlan {

// The state machine behind the hidden server window. Every change of state, and every entry into
// the failed state, is announced to the listeners.
class ServerControl {
public:
  using Listener = std::function<void(ServerState state)>;

  explicit ServerControl(ServerSystem& system);
  ~ServerControl();

  // Launches the server, or adopts one that already runs; only from stopped or failed.
  void start();
  // Ends a running server: closes a launched one's standard input, hangs up an adopted one.
  void stop();
  // stop when running, start when stopped or failed, nothing while starting or stopping.
  void toggle();

  // The server said it is ready: read its process file (adopting it when no process is known).
  void onReadyMessage();
  // The watchdog's tick: an adopted server that is gone is stopped.
  void onTimer();
  // A launched server has ended.
  void onProcessEnd();

  // Sets the state and announces it; a repeated failure is announced again, any other repeat is not.
  void setState(ServerState newState);
  // Records a failure: the text, a log record, the failed state.
  void setError(const wxString& text);
  // Reads the process file of the current process id into the fields; false after recording a failure.
  bool readPidFile();

  ServerState state() const { return currentState; }
  const wxString& errorText() const { return error; }
  long httpPort() const { return port; }
  const wxString& logFile() const { return serverLogFile; }
  const wxString& userName() const { return serverUserName; }
  long processId() const { return pid; }
  bool ownsProcess() const { return child != nullptr; }

  // Registers a listener of state announcements; the id removes it again.
  int addListener(Listener listener);
  void removeListener(int id);

private:
  void launch();
  void adopt();
  void cleanUp();
  void announce(ServerState announced);

  ServerSystem& system;
  long pid = 0;
  ServerState currentState = ServerStopped;
  wxString error;
  wxString serverLogFile;
  wxString serverUserName;
  long port = 0;
  std::unique_ptr<ServerChild> child;
  std::vector<std::pair<int, Listener>> listeners;
  int nextListenerId = 1;
};

// The failure text of a server's standard-error bytes: each line (ended by LF, CR LF, CR or the
// end) followed by "\n"; bytes that are not UTF-8 become replacement characters.
wxString serverErrorText(const std::string& errorOutput);

}  // namespace brevlan
