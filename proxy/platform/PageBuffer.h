#pragma once

#include <cstddef>

// A large buffer taken straight from the system and given back whole when it goes. From the heap,
// buffers of this size made by many threads in turn stay resident after they are freed.

class PageBuffer
/// Zeroed, writable memory of a fixed size, mapped for the object's lifetime.
{
public:
  explicit PageBuffer(std::size_t size);
  /// Throws std::bad_alloc when the system has no memory for it.

  ~PageBuffer();

  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;

  char* data() const { return _data; }
  std::size_t size() const { return _size; }

private:
  std::size_t _size;
  char* _data;
};
