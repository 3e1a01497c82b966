/*
 * Runs a scripted HTTP server on loopback. One acceptor thread starts a thread for each accepted
 * connection, and that thread reads one request, records it, looks up the reply by path and writes
 * it. One mutex guards the scripted replies, the recorded requests and the thread list, and a
 * condition variable wakes waitForRequest whenever a request is recorded. Shutdown goes through a
 * self-pipe that every poll also watches: the destructor writes one byte, each blocking wait ends,
 * and all threads are joined.
 */
#include "FakeMediaServer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace testsupport {

namespace {

// How long a connection may sit idle before the server gives up on it.
constexpr int idleTimeoutMs = 30000;

// Precedence: raw, then echoRequest, then chunks, then body. With echoRequest a 40-byte request,
// head included, gets Content-Length: 40 followed by those 40 bytes. A 26-byte chunk is written as
// 1a, CRLF, its bytes, CRLF, and the zero chunk with an empty line ends the body.
std::string serializeReply(const ScriptedReply& reply, const std::string& request)
{
  if (!reply.raw.empty())
    return reply.raw;
  std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
  for (const auto& [name, value] : reply.headers)
    text += name + ": " + value + "\r\n";
  if (reply.echoRequest)
    text += "Content-Length: " + std::to_string(request.size()) + "\r\n";
  text += "\r\n";
  if (reply.echoRequest)
    return text + request;
  if (reply.chunks.empty())
    return text + reply.body;
  for (const std::string& chunk : reply.chunks) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
    text += size + chunk + "\r\n";
  }
  return text + "0\r\n\r\n";
}

// Everything before the first '?': /movie?x=1 gives /movie.
std::string pathOf(const std::string& target)
{
  return target.substr(0, target.find('?'));
}

// Whether raw holds a whole request: its head and the body the head declares.
bool requestComplete(const std::string& raw)
{
  // False until the head's blank line has come. Content-Length is checked before
  // Transfer-Encoding; a value with no leading digits reads as 0, so the head alone completes the
  // request, as it does when neither header is there.
  const auto message = parseHttpMessage(raw);
  if (!message)
    return false;
  const auto length = message->header("Content-Length");
  if (length)
    return message->body.size() >= std::strtoul(length->c_str(), nullptr, 10);
  const auto encoding = message->header("Transfer-Encoding");
  if (encoding && equalsIgnoreCase(*encoding, "chunked"))
    return chunkedLength(message->body).has_value();
  return true;
}

}  // namespace

ScriptedReply ScriptedReply::echo()
{
  ScriptedReply reply;
  reply.headers = {{"Content-Type", "text/plain"}};
  reply.echoRequest = true;
  return reply;
}

ScriptedReply ScriptedReply::text(int status, const std::string& reason, const std::string& body)
{
  ScriptedReply reply;
  reply.status = status;
  reply.reason = reason;
  reply.headers = {{"Content-Type", "text/plain"}, {"Content-Length", std::to_string(body.size())}};
  reply.body = body;
  return reply;
}

ScriptedReply ScriptedReply::fileMarker(const std::string& path)
{
  ScriptedReply reply;
  reply.body = jsonStringArray({path});
  reply.headers = {{"BrevlanFile", "1"}, {"Content-Length", std::to_string(reply.body.size())}};
  return reply;
}

ScriptedReply ScriptedReply::streamMarker(const std::vector<std::string>& programAndArgs)
{
  ScriptedReply reply;
  reply.headers = {{"Content-Type", "video/mpeg"}, {"BrevlanStream", "1"}};
  reply.body = jsonStringArray(programAndArgs);
  return reply;
}

std::string jsonStringArray(const std::vector<std::string>& texts)
{
  std::string json = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    json += i ? ",\"" : "\"";
    for (const char c : texts[i]) {
      if (c == '"' || c == '\\')
        json += std::string("\\") + c;
      else if (static_cast<unsigned char>(c) < 0x20) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
        json += escaped;
      } else
        json += c;
    }
    json += "\"";
  }
  return json + "]";
}

FakeMediaServer::FakeMediaServer()
{
  // The zeroed address asks for port 0, so the system chooses one, and getsockname reads it back
  // into address. Any failing step throws with errno's text before a thread is started.
  _listener = UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (!_listener.valid() || ::bind(_listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(_listener.get(), 64) != 0 ||
      ::getsockname(_listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error(std::string("fake media server: ") + std::strerror(errno));
  _port = ntohs(address.sin_port);
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC) != 0)
    throw std::runtime_error(std::string("fake media server: ") + std::strerror(errno));
  _wakeRead = UniqueFd(wake[0]);
  _wakeWrite = UniqueFd(wake[1]);
  _acceptor = std::thread([this] { acceptLoop(); });
}

FakeMediaServer::~FakeMediaServer()
{
  // One byte left unread in the wake pipe wakes every wait of every thread for good.
  const char stop = 1;
  (void)!::write(_wakeWrite.get(), &stop, 1);
  // The acceptor is joined first, so no thread is added to _connections while the list is walked.
  _acceptor.join();
  for (std::thread& connection : _connections)
    connection.join();
}

std::uint16_t FakeMediaServer::port() const
{
  return _port;
}

void FakeMediaServer::setReply(const std::string& path, const ScriptedReply& reply)
{
  const std::lock_guard<std::mutex> lock(_mutex);
  _replies[path] = reply;
}

void FakeMediaServer::setDefaultReply(const ScriptedReply& reply)
{
  const std::lock_guard<std::mutex> lock(_mutex);
  _defaultReply = reply;
}

std::vector<HttpMessage> FakeMediaServer::requests() const
{
  const std::lock_guard<std::mutex> lock(_mutex);
  return _requests;
}

std::optional<HttpMessage> FakeMediaServer::waitForRequest(std::size_t index, Deadline deadline) const
{
  std::unique_lock<std::mutex> lock(_mutex);
  // The predicate is checked before waiting, so a request recorded before the call is found at
  // once; nullopt means the deadline came first.
  if (!_arrived.wait_until(lock, deadline, [&] { return _requests.size() > index; }))
    return std::nullopt;
  return _requests[index];
}

std::size_t FakeMediaServer::connectionsAccepted() const
{
  const std::lock_guard<std::mutex> lock(_mutex);
  return _connections.size();
}

void FakeMediaServer::acceptLoop()
{
  for (;;) {
    pollfd fds[2] = {{_listener.get(), POLLIN, 0}, {_wakeRead.get(), POLLIN, 0}};
    // After EINTR the revents keep the zero they were set to, so the loop polls again.
    if (::poll(fds, 2, -1) < 0 && errno != EINTR)
      return;
    if (fds[1].revents)
      return;
    if (!fds[0].revents)
      continue;
    UniqueFd connection(::accept4(_listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!connection.valid())
      continue;
    const std::lock_guard<std::mutex> lock(_mutex);
    // The descriptor is moved into the thread's lambda. Elements of a std::list never move as more
    // are added, and the list's size is what connectionsAccepted reports.
    _connections.emplace_back([this, fd = std::move(connection)]() mutable { serveConnection(std::move(fd)); });
  }
}

// False on a timeout after idleTimeoutMs, on a poll error, or once the wake pipe has its byte,
// even if fd is readable too.
bool FakeMediaServer::waitReadable(int fd)
{
  pollfd fds[2] = {{fd, POLLIN, 0}, {_wakeRead.get(), POLLIN, 0}};
  const int ready = ::poll(fds, 2, idleTimeoutMs);
  return ready > 0 && !fds[1].revents && fds[0].revents;
}

std::optional<std::string> FakeMediaServer::readRequest(int fd)
{
  std::string raw;
  // Stops when the request is whole or when its path's reply has had enough body. A timeout, end
  // of file or receive error stops it too, and the text is kept only if at least its head is
  // complete.
  while (!requestComplete(raw) && !answersEarly(raw)) {
    if (!waitReadable(fd))
      break;
    char block[8192];
    const ssize_t n = ::recv(fd, block, sizeof block, 0);
    if (n <= 0)
      break;
    raw.append(block, static_cast<std::size_t>(n));
  }
  if (!parseHttpMessage(raw))
    return std::nullopt;
  return raw;
}

bool FakeMediaServer::answersEarly(const std::string& raw) const
{
  const auto message = parseHttpMessage(raw);
  if (!message)
    return false;
  const auto parts = splitStartLine(message->startLine);
  if (parts.size() < 2)
    return false;
  // An answerAfterBodyBytes of 0 answers as soon as the head is in.
  const auto enough = replyFor(parts[1]).answerAfterBodyBytes;
  return enough && message->body.size() >= *enough;
}

void FakeMediaServer::serveConnection(UniqueFd connection)
{
  const auto raw = readRequest(connection.get());
  if (!raw)
    return;
  record(*raw);
  // The reply is chosen by the request target, the second word of the start line; the request is
  // recorded even when the reply then closes without a byte.
  const ScriptedReply reply = replyFor(splitStartLine(parseHttpMessage(*raw)->startLine).at(1));
  if (reply.closeWithoutReply)
    return;
  const std::string bytes = serializeReply(reply, *raw);
  std::size_t sent = 0;
  // A poll comes before each send, so a peer that stops reading ends the write after idleTimeoutMs
  // and shutdown ends it at once; MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
  while (sent < bytes.size()) {
    pollfd fds[2] = {{connection.get(), POLLOUT, 0}, {_wakeRead.get(), POLLIN, 0}};
    if (::poll(fds, 2, idleTimeoutMs) <= 0 || fds[1].revents)
      return;
    const ssize_t n = ::send(connection.get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0)
      return;
    sent += static_cast<std::size_t>(n);
  }
  if (reply.resetAfterWriting) {
    // Closed with a zero linger time, the connection ends with a reset.
    const linger abortive{1, 0};
    ::setsockopt(connection.get(), SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    return;
  }
  if (reply.holdOpen)
    holdUntilClosed(connection.get());
  ::shutdown(connection.get(), SHUT_WR);
}

// Reads and discards whatever the peer sends, with no timeout, until the peer closes, a receive
// fails or the server is being destroyed.
void FakeMediaServer::holdUntilClosed(int fd)
{
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {_wakeRead.get(), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 && errno != EINTR)
      return;
    if (fds[1].revents)
      return;
    char block[4096];
    if (fds[0].revents && ::recv(fd, block, sizeof block, 0) <= 0)
      return;
  }
}

ScriptedReply FakeMediaServer::replyFor(const std::string& target) const
{
  const std::lock_guard<std::mutex> lock(_mutex);
  // The reply is copied out under the lock, so scripting a path again does not change a reply
  // already being written.
  const auto found = _replies.find(pathOf(target));
  return found == _replies.end() ? _defaultReply : found->second;
}

void FakeMediaServer::record(const std::string& raw)
{
  {
    const std::lock_guard<std::mutex> lock(_mutex);
    _requests.push_back(*parseHttpMessage(raw));
  }
  _arrived.notify_all();
}

}  // namespace testsupport
