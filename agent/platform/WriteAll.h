#pragma once
// Writing a whole buffer to a file descriptor.

#include <cstddef>

namespace brevlan {

// Writes every byte to the descriptor, going on after partial writes and interrupted calls (a
// pipe may take part of a write), and waiting on a descriptor handed over in non-blocking mode
// until it takes bytes again. False when the descriptor fails before all is written.
bool writeAll(int fd, const void* data, size_t size);

}  // namespace brevlan
