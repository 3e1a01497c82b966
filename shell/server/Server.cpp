/*
 * Connects ServerControl to the real system. ServerWindowSystem finds, launches, signals and
 * watches the BrevlanServer process. Server, a frame that is never shown, owns the timer, the
 * system and the control, and turns timer ticks and the X ready message into calls on the control.
 * The watchdog timer belongs to the frame and is handed to the system by reference, so its ticks
 * arrive as wxEVT_TIMER on the frame.
 */
#include "server/Server.h"

#include "platform/ChildProcess.h"
#include "platform/CommandLineSplit.h"
#include "platform/ProcessList.h"
#include "platform/ReadyMessage.h"
#include "server/DataFolder.h"

#include <signal.h>

namespace brevlan {

namespace {

const char serverExecutableName[] = "BrevlanServer";

// Wraps the started ChildProcess and owns it, so the control sees only the ServerChild interface.
class LaunchedServer : public ServerChild {
public:
  explicit LaunchedServer(std::unique_ptr<ChildProcess> process) : process(std::move(process)) {}
  long pid() const override { return process->pid(); }
  void closeInput() override { process->closeInput(); }
  std::string errorOutput() const override { return process->errorOutput(); }

private:
  std::unique_ptr<ChildProcess> process;
};

}  // namespace

long ServerWindowSystem::findServerProcess()
{
  return findProcessIdByExeName(serverExecutableName);
}

bool ServerWindowSystem::processExists(long pid)
{
  return ::processExists(pid);
}

ServerCommand ServerWindowSystem::serverCommand()
{
  return commandSource();
}

std::unique_ptr<ServerChild> ServerWindowSystem::launch(const ServerCommand& command, std::function<void()> onEnd)
{
  // The program goes first, as given. The argument text is split by the Windows C run-time rules
  // that quoteArgument writes for, so the quoted script path comes back whole.
  std::vector<std::string> arguments = {std::string(command.program.utf8_str())};
  for (std::string& argument : splitWindowsArguments(std::string(command.arguments.utf8_str())))
    arguments.push_back(std::move(argument));
  std::string error;
  std::unique_ptr<ChildProcess> process = ChildProcess::start(arguments, std::move(onEnd), error);
  // A failed start returns null. The error text is dropped here, and the control records its own
  // failure.
  if (!process)
    return nullptr;
  return std::make_unique<LaunchedServer>(std::move(process));
}

bool ServerWindowSystem::hangUp(long pid)
{
  return ::kill(static_cast<pid_t>(pid), SIGHUP) == 0;
}

void ServerWindowSystem::startWatchdog()
{
  watchdog.Start(2000, wxTIMER_CONTINUOUS);
}

void ServerWindowSystem::stopWatchdog()
{
  watchdog.Stop();
}

wxString ServerWindowSystem::processFilePath(long pid)
{
  // An untrusted folder yields an empty path, which readPidFile reports as a missing process file.
  if (!isDataFolderTrusted())
    return wxString();
  return dataFolder() + wxString::Format("/BrevlanServer.%lu", static_cast<unsigned long>(pid));
}

Server::Server(std::function<ServerCommand()> command)
    : wxFrame(nullptr, wxID_ANY, "com.brevlan.gui"),
      watchdog(this),
      system(watchdog, std::move(command)),
      serverControl(system)
{
  Bind(wxEVT_TIMER, &Server::onTimer, this);
  // Realized but never mapped: the window exists for the ready message, which X delivers to it
  // whether it is shown or not.
  const unsigned long windowId = realizedWindowId(*this);
  readyFilter = std::make_unique<ClientMessageFilter>(windowId, registerWindowMessage("com.brevlan.ready"),
                                                      [this] { CallAfter(&Server::onReadyMessage); });
}

Server::~Server() = default;

void Server::onReadyMessage()
{
  serverControl.onReadyMessage();
}

void Server::onTimer(wxTimerEvent&)
{
  serverControl.onTimer();
}

}  // namespace brevlan
