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

wxString ServerWindowSystem::serverCommandLine()
{
  return commandLineSource();
}

std::unique_ptr<ServerChild> ServerWindowSystem::launch(const wxString& commandLine, std::function<void()> onEnd)
{
  std::vector<std::string> arguments = splitWindowsCommandLine(std::string(commandLine.utf8_str()));
  // The line's first argument cannot hold a double quote, which a folder name may: the program run,
  // and its first argument, is the one named apart.
  arguments.at(0) = std::string(programSource().utf8_str());
  std::string error;
  std::unique_ptr<ChildProcess> process = ChildProcess::start(arguments, std::move(onEnd), error);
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
  if (!isDataFolderTrusted())
    return wxString();
  return dataFolder() + wxString::Format("/BrevlanServer.%lu", static_cast<unsigned long>(pid));
}

Server::Server(std::function<wxString()> commandLine, std::function<wxString()> program)
  : wxFrame(nullptr, wxID_ANY, "com.brevlan.gui"),
    watchdog(this),
    system(watchdog, std::move(commandLine), std::move(program)),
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
