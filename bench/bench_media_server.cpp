// A minimal media server for the proxy benchmark, on 127.0.0.1 at a port of the system's choice
// (printed as the first line of standard output); it serves until its standard input ends.
//   bench_media_server FILE GENERATOR BYTES
//     /small   200 with a 100-byte body
//     /file    a "BrevlanFile" marker reply naming FILE
//     /stream  a "BrevlanStream" marker reply running GENERATOR BYTES (no "Content-Length")

#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/ServerSocket.h>

#include <iostream>
#include <string>

namespace {

std::string file;
std::string generator;
std::string bytes;

class BenchHandler : public Poco::Net::HTTPRequestHandler {
public:
  void handleRequest(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response) override
  {
    response.setKeepAlive(false);
    if (request.getURI() == "/file")
      return sendMarker(response, "BrevlanFile", "[\"" + file + "\"]");
    if (request.getURI() == "/stream")
      return sendMarker(response, "BrevlanStream", "[\"" + generator + "\", \"" + bytes + "\"]");
    const std::string body(100, 'x');
    response.setContentType("text/plain");
    response.setContentLength(static_cast<std::streamsize>(body.size()));
    response.send() << body;
  }

private:
  static void sendMarker(Poco::Net::HTTPServerResponse& response, const std::string& marker, const std::string& body)
  {
    response.set(marker, "1");
    response.setContentType("application/octet-stream");
    // No length: the proxy would pass it on to the client.
    response.send() << body;
  }
};

class BenchFactory : public Poco::Net::HTTPRequestHandlerFactory {
public:
  Poco::Net::HTTPRequestHandler* createRequestHandler(const Poco::Net::HTTPServerRequest&) override
  {
    return new BenchHandler;
  }
};

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 4)
    return 64;
  file = argv[1];
  generator = argv[2];
  bytes = argv[3];
  Poco::Net::HTTPServerParams::Ptr params = new Poco::Net::HTTPServerParams;
  params->setKeepAlive(false);
  params->setMaxThreads(16);
  params->setMaxQueued(1000);
  Poco::Net::ServerSocket socket(Poco::Net::SocketAddress("127.0.0.1", 0), 1024);
  Poco::Net::HTTPServer server(new BenchFactory, socket, params);
  server.start();
  std::cout << socket.address().port() << std::endl;
  char ignored;
  while (std::cin >> ignored) {
  }
  server.stopAll(true);
  return 0;
}
