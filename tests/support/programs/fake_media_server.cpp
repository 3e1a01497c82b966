// fake_media_server: the tests' scriptable media server as a program of its own, for demos and for
// tests that need the media server in another process.
//
//   fake_media_server [--demo] [--file URLPATH FILE]... [--stream URLPATH PROGRAM [ARG...]]
//
// Listens on 127.0.0.1 at a port of the system's choice, writes that port as the first line on
// standard output, and serves until its standard input ends. Every path echoes the request it
// received, except:
//   --demo                    "/" a greeting, "/chunked" a chunked reply, "/missing" 404,
//                             "/echo" the request's exact bytes
//   --file URLPATH FILE       URLPATH answers with a "BrevlanFile" marker naming FILE
//   --stream URLPATH PROG ... URLPATH answers with a "BrevlanStream" marker naming PROG and the
//                             arguments after it (the rest of the command line)

#include "FakeMediaServer.h"

#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

void addDemoReplies(testsupport::FakeMediaServer& server)
{
  server.setReply("/", testsupport::ScriptedReply::text(200, "OK", "Brevlan demo media server\n"));
  server.setReply("/missing", testsupport::ScriptedReply::text(404, "Not Found", "nothing here\n"));
  server.setReply("/echo", testsupport::ScriptedReply::echo());
  testsupport::ScriptedReply chunked;
  chunked.headers = {{"Content-Type", "text/plain"}, {"Transfer-Encoding", "chunked"}};
  chunked.chunks = {"first chunk\n", "second chunk\n", "last chunk\n"};
  server.setReply("/chunked", chunked);
}

bool addReplies(testsupport::FakeMediaServer& server, const std::vector<std::string>& args)
{
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--demo")
      addDemoReplies(server);
    else if (args[i] == "--file" && i + 2 < args.size()) {
      server.setReply(args[i + 1], testsupport::ScriptedReply::fileMarker(args[i + 2]));
      i += 2;
    } else if (args[i] == "--stream" && i + 2 < args.size()) {
      server.setReply(args[i + 1], testsupport::ScriptedReply::streamMarker({args.begin() + i + 2, args.end()}));
      return true;
    } else {
      std::cerr << "fake_media_server: unknown argument " << args[i] << std::endl;
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv)
{
  testsupport::FakeMediaServer server;
  if (!addReplies(server, std::vector<std::string>(argv + 1, argv + argc)))
    return 64;
  std::cout << server.port() << std::endl;
  char ignored[256];
  while (::read(STDIN_FILENO, ignored, sizeof ignored) > 0) {
  }
  return 0;
}
