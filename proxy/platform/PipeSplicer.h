#pragma once

#include <cstddef>

// Moves a child's output into the client's socket inside the kernel: the bytes are never copied
// through the proxy, and a block costs one call instead of a read, a send and a wake-up.

class PipeSplicer
/// Splices the read end of a pipe into a connected stream socket.
{
public:
  enum class Result
  {
    ended,       /// the pipe's output has ended
    refused,     /// the socket took no more (the client went away)
    unsupported  /// nothing was moved: the system cannot splice between these two
  };

  static Result copy(int pipe, int socket, std::size_t blockSize);
  /// Moves bytes from pipe to socket, at most blockSize bytes per call, until the pipe's output
  /// ends or the socket fails. Bytes leave as soon as the pipe holds them: a slow child's
  /// output is not held back until a whole block has arrived.
};
