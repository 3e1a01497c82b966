#include "server/Srv.h"

#include "server/Server.h"

namespace {

brevlan::Server* theServer = nullptr;

// Clears the pointer when the window goes (at exit), so that a later use makes a new one.
class ServerWindow : public brevlan::Server {
public:
  ~ServerWindow() override { theServer = nullptr; }
};

brevlan::ServerControl& control()
{
  return srv::instance()->control();
}

}  // namespace

namespace srv {

brevlan::Server* instance()
{
  if (theServer == nullptr)
    theServer = new ServerWindow;
  return theServer;
}

ServerState state()
{
  return control().state();
}

bool isRunning()
{
  return control().state() == ServerRunning;
}

const wxString& errorText()
{
  return control().errorText();
}

long httpPort()
{
  return control().httpPort();
}

const wxString& logFile()
{
  return control().logFile();
}

bool ownsProcess()
{
  return control().ownsProcess();
}

void start()
{
  control().start();
}

void stop()
{
  control().stop();
}

void toggle()
{
  control().toggle();
}

int addStateListener(std::function<void(ServerState state)> listener)
{
  return control().addListener(std::move(listener));
}

}  // namespace srv
