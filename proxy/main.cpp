// BrevlanProxy: the streaming proxy between network clients and the local media server.

#include "startup/BrevlanProxy.h"

#include <Poco/Exception.h>

#include <csignal>
#include <iostream>

int main(int argc, char** argv)
{
  // A client that goes away mid-reply must end that reply, not the proxy.
  std::signal(SIGPIPE, SIG_IGN);
  try
  {
    BrevlanProxy app;
    app.setUnixOptions(true);
    return app.runCommandLine(argc, argv);
  }
  catch (const Poco::Exception& exc)
  {
    std::cerr << exc.displayText() << std::endl;
    return Poco::Util::Application::EXIT_SOFTWARE;
  }
}
