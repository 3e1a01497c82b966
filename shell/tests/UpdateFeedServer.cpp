#include "UpdateFeedServer.h"

#include "GuiSession.h"

#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace traytest {

UpdateFeedServer::UpdateFeedServer(const std::string& root) : folder(root + "/feed")
{
  std::filesystem::create_directories(folder + "/dl");
  const int made = runProgram("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                          folder + "/key.pem", "-out", certificateFile(), "-days",
                                          "2", "-subj", "/CN=127.0.0.1", "-addext",
                                          "subjectAltName=IP:127.0.0.1"});
  if (made != 0)
    throw std::runtime_error("openssl could not make the test certificate");
  setFeed("");
  server = Poco::Process::launch("openssl",
                                 {"s_server", "-accept", "127.0.0.1:0", "-cert", certificateFile(),
                                  "-key", folder + "/key.pem", "-WWW"},
                                 folder, nullptr, &output, nullptr);
  output.close(Poco::Pipe::CLOSE_WRITE);
  Poco::PipeInputStream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("ACCEPT 127.0.0.1:", 0) == 0) {
      port = std::stoi(line.substr(17));
      return;
    }
  }
  Poco::Process::kill(server->id());
  server->wait();
  throw std::runtime_error("openssl s_server did not report its port");
}

UpdateFeedServer::~UpdateFeedServer()
{
  Poco::Process::kill(server->id());
  server->wait();
}

void UpdateFeedServer::setFeed(const std::string& text)
{
  std::ofstream(folder + "/dl/appcast-w32.xml", std::ios::binary | std::ios::trunc) << text;
}

std::string appcastOf(const std::vector<std::string>& versions)
{
  std::string feed =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">\n"
      "<channel><title>Brevlan</title>\n";
  for (const std::string& version : versions) {
    feed += "<item><title>Version " + version + "</title>\n<link>https://127.0.0.1/release/" +
            version + "</link>\n<enclosure url=\"https://127.0.0.1/dl/setup-" + version +
            ".exe\" sparkle:version=\"" + version +
            "\" length=\"100\" type=\"application/octet-stream\"/></item>\n";
  }
  return feed + "</channel></rss>\n";
}

}  // namespace traytest
