#pragma once
// A media server that tests script: a real HTTP server on 127.0.0.1 at a port the system chooses.
//
// Each connection is served on a thread of its own: the server reads one request (head, then the
// body its Content-Length or chunked framing declares), records its exact bytes, and answers with
// the reply scripted for the request's path (query left out), else the default reply, which echoes
// the request. Replies are written byte for byte as scripted (nothing is added, so a test controls
// header order, framing and errors), then the connection is closed.
//
//   testsupport::FakeMediaServer media;
//   media.setReply("/movie", testsupport::ScriptedReply::fileMarker("/tmp/a.mp4"));
//   ... request through the proxy ...
//   auto seen = media.waitForRequest(0, testsupport::deadlineIn(std::chrono::seconds(10)));

#include "Deadline.h"
#include "HttpText.h"
#include "UniqueFd.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct ScriptedReply {
  int status = 200;
  std::string reason = "OK";
  HeaderList headers;                               // written in this order, exactly as given
  std::string body;                                 // written after the head, as is
  std::vector<std::string> chunks;                  // when not empty: written after the head in chunked framing
  bool echoRequest = false;                         // body = the request's exact bytes; "Content-Length" is appended
  bool closeWithoutReply = false;                   // read the request, then close without a byte
  std::string raw;                                  // when not empty: written instead of a reply (e.g. garbage)
  bool holdOpen = false;                            // after writing, keep the connection open until the peer closes
                                                    // it or the server is destroyed (a reply that never ends)
  bool resetAfterWriting = false;                   // after writing, end the connection with a reset instead of a
                                                    // close (a server that fails mid-reply)
  std::optional<std::size_t> answerAfterBodyBytes;  // when set: the request is taken (recorded
                                                    // and answered) once its head and this many bytes of its body
                                                    // came, and the rest is never read (a server that answers an
                                                    // upload early, or reads a huge one only so far)

  static ScriptedReply echo();
  /// 200 "OK" with "Content-Type: text/plain" and the request's exact bytes as body.

  static ScriptedReply text(int status, const std::string& reason, const std::string& body);
  /// A text/plain reply with "Content-Length".

  static ScriptedReply fileMarker(const std::string& path);
  /// A "BrevlanFile" marker reply naming path.

  static ScriptedReply streamMarker(const std::vector<std::string>& programAndArgs);
  /// A "BrevlanStream" marker reply naming a program and its arguments (no "Content-Length").
};

// Writes texts as a JSON array of strings, as the marker bodies carry them.
std::string jsonStringArray(const std::vector<std::string>& texts);

class FakeMediaServer {
public:
  FakeMediaServer();
  /// Binds 127.0.0.1 at a port of the system's choice and starts serving.

  ~FakeMediaServer();
  /// Stops accepting, ends the connections in progress and joins every thread.

  FakeMediaServer(const FakeMediaServer&) = delete;
  FakeMediaServer& operator=(const FakeMediaServer&) = delete;

  std::uint16_t port() const;

  void setReply(const std::string& path, const ScriptedReply& reply);
  /// Scripts the reply for every request to path (query not compared).

  void setDefaultReply(const ScriptedReply& reply);
  /// Scripts the reply for paths without one of their own (initially ScriptedReply::echo()).

  std::vector<HttpMessage> requests() const;
  /// The requests received so far, in arrival order; body is the body as sent (framing kept).

  std::optional<HttpMessage> waitForRequest(std::size_t index, Deadline deadline) const;
  /// The index-th request received, waiting for it until the deadline.

  std::size_t connectionsAccepted() const;
  /// How many connections were accepted so far, whether or not a request came on them.

private:
  void acceptLoop();
  void serveConnection(UniqueFd connection);
  std::optional<std::string> readRequest(int fd);
  bool answersEarly(const std::string& raw) const;
  bool waitReadable(int fd);
  void holdUntilClosed(int fd);
  ScriptedReply replyFor(const std::string& target) const;
  void record(const std::string& raw);

  UniqueFd _listener;
  UniqueFd _wakeRead;
  UniqueFd _wakeWrite;
  std::uint16_t _port = 0;
  mutable std::mutex _mutex;
  mutable std::condition_variable _arrived;
  std::map<std::string, ScriptedReply> _replies;
  ScriptedReply _defaultReply = ScriptedReply::echo();
  std::vector<HttpMessage> _requests;
  std::list<std::thread> _connections;
  std::thread _acceptor;
};

}  // namespace testsupport
