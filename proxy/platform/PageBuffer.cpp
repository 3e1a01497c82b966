/*
 * Maps private anonymous pages for the buffer and unmaps them, with the same size, on destruction;
 * a failed mapping becomes std::bad_alloc.
 */
#include "platform/PageBuffer.h"

#include <new>
#include <sys/mman.h>

namespace {

char* mapPages(std::size_t size)
{
  void* const pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) throw std::bad_alloc();
  return static_cast<char*>(pages);
}

}  // namespace

PageBuffer::PageBuffer(std::size_t size) : _size(size), _data(mapPages(size)) {}

PageBuffer::~PageBuffer()
{
  ::munmap(_data, _size);
}
