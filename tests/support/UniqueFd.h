/*
 * Move-only owner of one descriptor: a move hands it over and leaves the source at -1, so exactly
 * one object closes it.
 */
#pragma once
// Owns one file descriptor and closes it when it goes.

#include <utility>

#include <unistd.h>

namespace testsupport {

class UniqueFd {
public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : _fd(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept
  {
    // Without this check a self-move would close the descriptor it is about to keep.
    if (this != &other) {
      reset();
      _fd = std::exchange(other._fd, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return _fd; }
  bool valid() const { return _fd >= 0; }
  void reset()
  {
    if (_fd >= 0)
      ::close(_fd);
    _fd = -1;
  }

private:
  int _fd = -1;
};

}  // namespace testsupport
