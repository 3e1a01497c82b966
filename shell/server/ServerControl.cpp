/*
 * Drives the media server through the ServerSystem interface. start either adopts a running
 * process and arms the watchdog, or launches one and waits for its ready message, after which
 * readPidFile fills in the port, log file and user name. Every change goes through setState, which
 * cleans up on stopped or failed and tells the listeners, and setError is the way into failure.
 * Ready messages, timer ticks and process ends arrive from outside, and each one can end the
 * current run.
 */
#include "server/ServerControl.h"

#include "server/KeyValueFile.h"

#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <glib.h>

namespace brevlan {

namespace {

// The kept tail of a long error output may begin inside a character.
std::string::size_type firstCharacterStart(const std::string& bytes)
{
  // Skips at most three leading continuation bytes (10xxxxxx): for 0x80 0xA9 'x' the text starts
  // at index 2.
  std::string::size_type at = 0;
  while (at < bytes.size() && at < 3 && (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80)
    ++at;
  return at;
}

}  // namespace

wxString serverErrorText(const std::string& errorOutput)
{
  const std::string::size_type start = firstCharacterStart(errorOutput);
  // Invalid sequences become U+FFFD, so FromUTF8 gets valid input.
  gchar* valid = g_utf8_make_valid(errorOutput.data() + start, static_cast<gssize>(errorOutput.size() - start));
  const wxString text = wxString::FromUTF8(valid);
  g_free(valid);
  wxString joined;
  wxString line;
  // CR LF counts as one line ending: "a\r\nb\rc" gives "a\nb\nc\n", and empty input gives empty
  // text.
  for (wxString::const_iterator at = text.begin(); at != text.end(); ++at) {
    if (*at != '\r' && *at != '\n') {
      line += *at;
      continue;
    }
    if (*at == '\r' && at + 1 != text.end() && *(at + 1) == '\n')
      ++at;
    joined += line + "\n";
    line.clear();
  }
  if (!line.empty())
    joined += line + "\n";
  return joined;
}

ServerControl::ServerControl(ServerSystem& serverSystem) : system(serverSystem) {}

ServerControl::~ServerControl() = default;

void ServerControl::start()
{
  if (currentState != ServerStopped && currentState != ServerFailed) {
    wxLogMessage("Call srv::start() when server is not stopped");
    return;
  }
  // Starting is announced before either path, so listeners see it even when adoption then fails.
  setState(ServerStarting);
  pid = system.findServerProcess();
  if (pid != 0) {
    adopt();
    return;
  }
  launch();
}

void ServerControl::adopt()
{
  if (!readPidFile())
    return;
  setState(ServerRunning);
  system.startWatchdog();
}

void ServerControl::launch()
{
  error.clear();
  port = 0;
  // The state stays Starting, and Running comes only with the ready message.
  std::unique_ptr<ServerChild> launched = system.launch(system.serverCommand(), [this] { onProcessEnd(); });
  if (!launched) {
    setError("Unable to launch server process");
    return;
  }
  pid = launched->pid();
  child = std::move(launched);
}

void ServerControl::stop()
{
  if (currentState != ServerRunning) {
    wxLogMessage("Call srv::stop() when server is not running");
    return;
  }
  if (child) {
    // Starting here stands for stopping. The state becomes Stopped, or Failed when there is error
    // output, once onProcessEnd sees the child end.
    setState(ServerStarting);
    child->closeInput();
    return;
  }
  // An adopted server stays Running after the hang-up until the watchdog finds its process gone.
  if (pid != 0 && !system.hangUp(pid))
    wxLogWarning("%s", _("Unable to stop external server process."));
}

void ServerControl::toggle()
{
  if (currentState == ServerRunning)
    stop();
  else if (currentState == ServerStopped || currentState == ServerFailed)
    start();
}

void ServerControl::onReadyMessage()
{
  wxLogMessage("Server ready");
  // A known id comes from a launch or an adoption. Otherwise the server was started elsewhere, and
  // it is adopted here along with the watchdog.
  if (pid != 0) {
    if (readPidFile())
      setState(ServerRunning);
    return;
  }
  pid = system.findServerProcess();
  if (pid == 0) {
    setError("Ready message received without running server process");
    return;
  }
  system.startWatchdog();
  if (readPidFile())
    setState(ServerRunning);
}

void ServerControl::onTimer()
{
  if (system.processExists(pid))
    return;
  wxLogMessage("Server process not running");
  setState(ServerStopped);
}

void ServerControl::onProcessEnd()
{
  // Once cleanUp has released the child, a late end is ignored.
  if (!child)
    return;
  const std::string errorOutput = child->errorOutput();
  if (!errorOutput.empty()) {
    setError(serverErrorText(errorOutput));
    return;
  }
  setState(ServerStopped);
}

void ServerControl::setState(ServerState newState)
{
  if (newState != currentState) {
    currentState = newState;
    // Entering Stopped or Failed stops the watchdog, forgets the id and releases the child before
    // any listener hears of it.
    if (newState == ServerStopped || newState == ServerFailed)
      cleanUp();
  } else if (newState == ServerFailed) {
    // A repeated failure cleans up again and is announced again, so listeners can read the new
    // error text.
    cleanUp();
  } else {
    return;
  }
  announce(newState);
}

void ServerControl::setError(const wxString& text)
{
  error = text;
  wxLogMessage("Server error: %s", text);
  setState(ServerFailed);
}

bool ServerControl::readPidFile()
{
  const wxString path = system.processFilePath(pid);
  if (path.empty() || !wxFileExists(path)) {
    setError("Server PID file not found");
    return false;
  }
  const KeyValueFile file(path);
  if (!file.loaded()) {
    setError("Unable to read server PID file");
    return false;
  }
  // Checks stop at the first failure, and fields read before it keep their new values.
  if (!file.getLong("httpPort", port)) {
    setError("Server PID file invalid 'httpPort' value");
    return false;
  }
  if (!file.getString("logFile", serverLogFile)) {
    setError("Server PID file invalid 'logFile' value");
    return false;
  }
  if (!file.getString("userName", serverUserName)) {
    setError("Server PID file invalid 'userName' value");
    return false;
  }
  return true;
}

void ServerControl::cleanUp()
{
  system.stopWatchdog();
  pid = 0;
  // A launched server that still runs (its process file failed after it said it was ready) has its
  // standard input closed and is collected when it ends.
  child.reset();
}

int ServerControl::addListener(Listener listener)
{
  // Ids start at 1 and only grow, so a removed id is not handed out again.
  const int id = nextListenerId++;
  listeners.emplace_back(id, std::move(listener));
  return id;
}

void ServerControl::removeListener(int id)
{
  for (auto at = listeners.begin(); at != listeners.end(); ++at) {
    if (at->first == id) {
      listeners.erase(at);
      return;
    }
  }
}

void ServerControl::announce(ServerState announced)
{
  // Listeners may remove themselves or others while they are told: each is looked up anew.
  std::vector<int> ids;
  for (const auto& entry : listeners)
    ids.push_back(entry.first);
  for (const int id : ids) {
    for (const auto& entry : listeners) {
      if (entry.first != id)
        continue;
      // The listener is copied before the call, so one that removes itself is not destroyed while
      // it runs. Listeners added during the round are not told this time.
      const Listener listener = entry.second;
      listener(announced);
      break;
    }
  }
}

}  // namespace brevlan
