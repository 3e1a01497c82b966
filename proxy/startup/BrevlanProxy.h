#pragma once
// The BrevlanProxy application: command line, start-up handshake with the parent process, and the
// HTTP server that forwards every request to the media server.

#include <Poco/Util/ServerApplication.h>

#include <string>

class BrevlanProxy : public Poco::Util::ServerApplication
{
public:
  BrevlanProxy();
  /// Creates the application with no options given yet.

  ~BrevlanProxy() override;

  int runCommandLine(int argc, char** argv);
  /// Processes the command line and runs the application; returns the exit code. Option errors,
  /// a service option and start-up failures are logged and give EXIT_SOFTWARE.

protected:
  void initialize(Poco::Util::Application& self) override;
  /// Starts the network layer, then the frame's subsystems.

  void uninitialize() override;
  /// Stops the frame's subsystems, then the network layer.

  void defineOptions(Poco::Util::OptionSet& options) override;
  /// Defines the service options and the proxy's own.

  void handleOption(const std::string& name, const std::string& value) override;
  /// Stores the "buffer" binding, then records the option.

  int main(const std::vector<std::string>& args) override;
  /// Runs a test mode, or serves until standard input ends; returns the exit code.

private:
  int serve();
  int runTranscoderTests();

  int _listenPort = -1;
  int _localPort = -1;
  bool _debug = false;
  bool _test = false;
  bool _regex = false;
  std::string _serviceOption;
};
