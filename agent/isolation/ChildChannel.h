#pragma once
// Messages between the agent and a child over their channel, each read within a deadline where the
// agent waits for one. A message is its length in four bytes (host order: both ends are this
// program), then its bytes.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace brevlan {

using ChildClock = std::chrono::steady_clock;

// The most a message may hold: a thumbnail's JPEG bytes, or far less.
constexpr std::uint32_t maxMessageBytes = std::uint32_t(1) << 30;

// Sends the message; false when the other end has gone (never SIGPIPE) or it is too long.
bool sendMessage(int fd, const std::string& message);

// Sends one byte; false when the other end has gone.
bool sendByte(int fd, char byte);

// The next message; nothing at the end of the stream, on an error, at the deadline or when it
// declares more than maxMessageBytes. Memory grows with the bytes that arrive, not with the length
// the message declares.
std::optional<std::string> receiveMessage(int fd, std::optional<ChildClock::time_point> deadline = std::nullopt);

// The next byte; nothing at the end of the stream, on an error or at the deadline.
std::optional<char> receiveByte(int fd, ChildClock::time_point deadline);

// Everything until the other end closes, of which the first `keep` bytes are kept and the rest
// dropped; false when the deadline passes first or reading fails.
bool receiveUntilEnd(int fd, ChildClock::time_point deadline, size_t keep, std::string& into);

}  // namespace brevlan
