#include "UpdateFeedServer.h"

#include "ToolRun.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace traytest {

namespace {

constexpr auto patience = std::chrono::seconds(30);

void makeCertificate(const std::string& folder, const std::string& certificate)
{
  if (runProgram("openssl",
                 {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", folder + "/key.pem", "-out", certificate,
                  "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"}) != 0)
    throw std::runtime_error("openssl could not make the test certificate");
}

}  // namespace

UpdateFeedServer::UpdateFeedServer(const std::string& root) : folder(root + "/feed")
{
  std::filesystem::create_directories(folder + "/dl");
  makeCertificate(folder, certificateFile());
  // The feed file is created before the server starts.
  setFeed("");
  testsupport::ChildSetup setup;
  setup.argv = {"openssl",         "s_server", "-accept",           "127.0.0.1:0", "-cert",
                certificateFile(), "-key",     folder + "/key.pem", "-WWW"};
  setup.folder = folder;
  setup.streams = {testsupport::ChildStream::nullDevice(), testsupport::ChildStream::pipe(),
                   testsupport::ChildStream::inherited()};
  server.emplace(setup);
  const auto deadline = testsupport::deadlineIn(patience);
  while (const auto line = server->readLine(deadline)) {
    if (line->rfind("ACCEPT 127.0.0.1:", 0) == 0) {
      port = std::stoi(line->substr(17));
      return;
    }
  }
  throw std::runtime_error("openssl s_server did not report its port");
}

void UpdateFeedServer::setFeed(const std::string& text)
{
  // The text is written as given and replaces the earlier feed whole.
  std::ofstream(folder + "/dl/appcast-w32.xml", std::ios::binary | std::ios::trunc) << text;
}

std::string appcastOf(const std::vector<std::string>& versions)
{
  std::string feed =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">\n"
      "<channel><title>Brevlan</title>\n";
  for (const std::string& version : versions) {
    feed += "<item><title>Version " + version + "</title>\n<link>https://127.0.0.1/release/" + version +
            "</link>\n<enclosure url=\"https://127.0.0.1/dl/setup-" + version + ".exe\" sparkle:version=\"" + version +
            "\" length=\"100\" type=\"application/octet-stream\"/></item>\n";
  }
  return feed + "</channel></rss>\n";
}

}  // namespace traytest
