#pragma once
// A local HTTPS server on 127.0.0.1 (openssl s_server) serving an update feed, with a
// certificate made for the test; setting SSL_CERT_FILE to `certificateFile()` makes it trusted.

#include "ProcessDriver.h"

#include <optional>
#include <string>
#include <vector>

namespace traytest {

class UpdateFeedServer {
public:
  explicit UpdateFeedServer(const std::string& folder);

  // Replaces the text served at /dl/appcast-w32.xml.
  void setFeed(const std::string& text);

  // "127.0.0.1:<port>", the update host to configure.
  std::string host() const { return "127.0.0.1:" + std::to_string(port); }
  std::string certificateFile() const { return folder + "/cert.pem"; }

private:
  std::string folder;
  int port = 0;
  // Its standard output stays open to the end, so its writes never fail.
  std::optional<testsupport::ProcessDriver> server;
};

// An appcast listing the given versions, each item with a page link.
std::string appcastOf(const std::vector<std::string>& versions);

}  // namespace traytest
