#pragma once
// Messages between the agent and a child over their channel, each read within a deadline where the
// agent waits for one. A message is its length in four bytes (host order: both ends are this
// program), then its bytes. A message may carry open files with it: the other end receives copies
// of the descriptors, so that a child reads files the agent opened and opens none itself.

#include "platform/FileDescriptor.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brevlan {

using ChildClock = std::chrono::steady_clock;

// The most a message may hold: a thumbnail's JPEG bytes, or far less.
constexpr std::uint32_t maxMessageBytes = std::uint32_t(1) << 30;

// The most descriptors one message carries; any beyond them are closed on arrival.
constexpr size_t maxMessageDescriptors = 4;

// Sends the message with copies of `files` (at most maxMessageDescriptors); false when the other end
// has gone (never SIGPIPE) or it is too long.
bool sendMessage(int fd, const std::string& message, const std::vector<int>& files = {});

// Sends one byte; false when the other end has gone.
bool sendByte(int fd, char byte);

// The next message; nothing at the end of the stream, on an error, at the deadline or when it
// declares more than `maxBytes` (at most maxMessageBytes). Memory grows with the bytes that arrive,
// not with the length the message declares. The files the message carries go to `files` when it is
// given (close-on-exec), and are closed when it is not.
std::optional<std::string> receiveMessage(int fd, std::optional<ChildClock::time_point> deadline = std::nullopt,
                                          std::uint32_t maxBytes = maxMessageBytes,
                                          std::vector<FileDescriptor>* files = nullptr);

// The next byte; nothing at the end of the stream, on an error or at the deadline.
std::optional<char> receiveByte(int fd, ChildClock::time_point deadline);

// Everything until the other end closes, of which the first `keep` bytes are kept and the rest
// dropped; false when the deadline passes first or reading fails.
bool receiveUntilEnd(int fd, ChildClock::time_point deadline, size_t keep, std::string& into);

}  // namespace brevlan
