#pragma once

#include <cstddef>

// Moves a child's output into the client's socket inside the kernel: the bytes are never copied
// through the proxy, and many blocks cost one call instead of a read, a send and a wake-up each.

class PipeSplicer
/// Splices whole blocks from the read end of a pipe into a connected stream socket.
{
public:
  enum class Result
  {
    moved,          /// one or more whole blocks went to the socket
    lessThanABlock, /// the pipe holds less than a block (nothing, at the end of its output)
    refused,        /// the socket took no more (the client went away)
    unsupported     /// nothing was moved: the system cannot splice between these two
  };

  PipeSplicer(int pipe, int socket, std::size_t blockSize);
  /// Deepens the pipe where the system allows, so that many blocks can wait in it.

  Result moveWholeBlocks();
  /// Waits until the pipe holds something or its output has ended, then moves as many whole
  /// blocks as it holds; a block that is not complete yet stays in the pipe.

private:
  std::size_t available() const;
  void waitReadable() const;
  Result move(std::size_t size);

  int _pipe;
  int _socket;
  std::size_t _blockSize;
  bool _movedAny = false;
};
