#pragma once
// Ownership of one open file descriptor, closed when its owner goes.

namespace brevlan {

class FileDescriptor {
public:
  FileDescriptor() = default;
  // Takes ownership of `fd` (-1 for none).
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  bool isOpen() const { return fd_ >= 0; }
  int get() const { return fd_; }
  // Gives up ownership and returns the descriptor.
  int release();
  // Closes the descriptor now, if one is held.
  void reset();

private:
  int fd_ = -1;
};

}  // namespace brevlan
