#include "startup/BrevlanProxy.h"

#include "startup/BufferSetting.h"
#include "serving/ConnectionsAtStop.h"
#include "serving/ListenSocket.h"
#include "serving/LogText.h"
#include "startup/PortOption.h"
#include "serving/ProxyRequestHandlerFactory.h"
#include "serving/ProxyServer.h"
#include "startup/RegexTest.h"
#include "startup/TranscoderTest.h"
#include "platform/ChildTable.h"
#include "platform/ServiceOptions.h"
#include "platform/StopRequest.h"

#include <Poco/Environment.h>
#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/Net.h>
#include <Poco/Thread.h>
#include <Poco/Timespan.h>
#include <Poco/Timestamp.h>
#include <Poco/Util/Option.h>
#include <Poco/Util/OptionSet.h>

#include <iostream>

namespace {

constexpr int transcoderTestRuns = 2000;
constexpr int maxQueuedConnections = 100;
constexpr int maxConnectionThreads = 16;
constexpr long connectionTimeoutSeconds = 3600;
// How long the stop waits for aborted replies to end before the program exits.
constexpr Poco::Timestamp::TimeDiff stopWaitMicroseconds = 5000000;

// The transcoder test mode's program (a path or a name looked up on PATH) and its media file.
std::string testTranscoderPath()
{
  return Poco::Environment::get("BREVLAN_TEST_TRANSCODER", "ffmpeg");
}

std::string testInputPath()
{
  return Poco::Environment::get("BREVLAN_TEST_INPUT", "test-input.mp4");
}

Poco::Util::Option flagOption(const std::string& name, const std::string& shortName, const std::string& description)
{
  return Poco::Util::Option(name, shortName, description).required(false).repeatable(false);
}

Poco::Util::Option valueOption(const std::string& name,
                               const std::string& shortName,
                               const std::string& description,
                               bool required,
                               const std::string& argument)
{
  return Poco::Util::Option(name, shortName, description).required(required).repeatable(false).argument(argument);
}

bool validPort(int port)
{
  return static_cast<unsigned int>(port) <= 65535;
}

void waitForConnectionsToEnd(const ProxyServer& server)
{
  const Poco::Timestamp started;
  while (server.currentThreads() > 0 && !started.isElapsed(stopWaitMicroseconds))
    Poco::Thread::sleep(10);
}

}  // namespace

BrevlanProxy::BrevlanProxy() = default;

BrevlanProxy::~BrevlanProxy() = default;

int BrevlanProxy::runCommandLine(int argc, char** argv)
{
  try
  {
    init(argc, argv);
  }
  catch (const Poco::Exception& exc)
  {
    logger().error(loggedText(exc.displayText()));
    return EXIT_SOFTWARE;
  }
  if (!_serviceOption.empty())
  {
    logger().error(serviceOptionError(_serviceOption));
    return EXIT_SOFTWARE;
  }
  try
  {
    return Poco::Util::Application::run();
  }
  catch (const Poco::Exception& exc)
  {
    // Only start-up can throw here: main's own failures are caught and logged by the frame.
    logger().error(loggedText(exc.displayText()));
    return EXIT_SOFTWARE;
  }
}

void BrevlanProxy::initialize(Poco::Util::Application& self)
{
  Poco::Net::initializeNetwork();
  Poco::Util::ServerApplication::initialize(self);
}

void BrevlanProxy::uninitialize()
{
  Poco::Util::ServerApplication::uninitialize();
  Poco::Net::uninitializeNetwork();
}

void BrevlanProxy::defineOptions(Poco::Util::OptionSet& options)
{
  // The frame's daemon options are left out on purpose: the parent owns the proxy's lifetime.
  Poco::Util::Application::defineOptions(options);
  defineServiceOptions(options);
  options.addOption(flagOption("debug", "d", "enables debug logging"));
  options.addOption(flagOption("test", "t", "test dequeu memory usage"));
  options.addOption(flagOption("regex", "x", "test regex"));
  options.addOption(valueOption("port", "p", "HTTP listening port", true, "port"));
  options.addOption(valueOption("local", "l", "Local HTTP proxy port", true, "local"));
  options.addOption(valueOption("buffer", "b", "IPC buffer size in bytes", false, "size").binding("buffer"));
}

void BrevlanProxy::handleOption(const std::string& name, const std::string& value)
{
  Poco::Util::Application::handleOption(name, value);
  if (isServiceOption(name))
  {
    if (_serviceOption.empty()) _serviceOption = name;
    return;
  }
  if (name == "debug")
    _debug = true;
  else if (name == "port")
    _listenPort = parsePortOption(value);
  else if (name == "local")
    _localPort = parsePortOption(value);
  else if (name == "test")
    _test = true;
  else if (name == "regex")
    _regex = true;
  // Either test mode replaces the server, so the rest of the command line does not matter.
  if (name == "test" || name == "regex") stopOptionsProcessing();
}

int BrevlanProxy::main(const std::vector<std::string>&)
{
  if (_test) return runTranscoderTests();
  if (_regex)
  {
    runRegexTest(std::cin, std::cout);
    return EXIT_OK;
  }
  if (!validPort(_listenPort))
  {
    logger().error("HTTP listen port not valid");
    return EXIT_USAGE;
  }
  if (!validPort(_localPort))
  {
    logger().error("Local proxy port not valid");
    return EXIT_USAGE;
  }
  if (!bufferSettingInRange(config()))
  {
    logger().error("IPC buffer size not valid: " + loggedText(config().getRawString("buffer")));
    return EXIT_USAGE;
  }
  return serve();
}

int BrevlanProxy::serve()
{
  // Before the server's threads start, so that none of them takes a stop signal's default action.
  const StopRequest stopRequest;
  if (_debug) logger().setLevel(Poco::Message::PRIO_DEBUG);
  Poco::Net::HTTPServerParams::Ptr params = new Poco::Net::HTTPServerParams;
  params->setMaxQueued(maxQueuedConnections);
  params->setMaxThreads(maxConnectionThreads);
  params->setTimeout(Poco::Timespan(connectionTimeoutSeconds, 0));
  params->setKeepAlive(false);

  Poco::Net::ServerSocket socket;
  if (!openListenSocket(_listenPort, socket))
  {
    logger().error("Error finding unused HTTP port");
    return EXIT_OSERR;
  }
  ProxyServer server(new ProxyRequestHandlerFactory(_localPort), socket, params);
  server.start();

  // The handshake: the parent reads this one line to learn where the proxy listens.
  std::cout << socket.address().port() << std::endl;
  stopRequest.wait();

  // Replies without a length are reset before the server shuts its connections down, which their
  // clients would take for the replies' end. Then every running reply fails its next read or write.
  ConnectionsAtStop::end(ConnectionsAtStop::Ending::reset);
  server.stopAll(true);
  ConnectionsAtStop::end(ConnectionsAtStop::Ending::shutDown);
  // A stream whose child neither writes nor ends would never notice its closed connection.
  ChildTable::instance().endAll(static_cast<int>(stopWaitMicroseconds / 1000));
  waitForConnectionsToEnd(server);
  socket.close();
  if (_debug) logger().setLevel(Poco::Message::PRIO_INFORMATION);
  return EXIT_OK;
}

int BrevlanProxy::runTranscoderTests()
{
  const std::string transcoder = testTranscoderPath();
  const std::string input = testInputPath();
  for (int run = 0; run < transcoderTestRuns; ++run)
  {
    std::cout << "Test run: " << run << "\n";
    runTranscoderTest(transcoder, input);
  }
  return EXIT_OK;
}
