/*
 * Opens a file read-only and close-on-exec, then copies byte ranges of it to a socket with
 * sendfile, which moves a local offset and leaves the descriptor's position alone.
 */
#include "platform/FileSender.h"

#include <Poco/Exception.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <unistd.h>

FileSender::FileSender(const std::string& path) : _fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
{
  if (_fd < 0) throw Poco::OpenFileException(path, std::strerror(errno));
}

FileSender::~FileSender()
{
  ::close(_fd);
}

void FileSender::sendTo(int socket, Poco::UInt64 first, Poco::UInt64 length, std::size_t blockSize) const
{
  off_t offset = static_cast<off_t>(first);
  while (length > 0)
  {
    const std::size_t wanted = static_cast<std::size_t>(std::min<Poco::UInt64>(length, blockSize));
    const ssize_t sent = ::sendfile(socket, _fd, &offset, wanted);
    if (sent < 0 && errno == EINTR) continue;
    // Zero means the file ended early; a negative result other than EINTR means the socket
    // refused.
    if (sent <= 0) return;
    length -= static_cast<Poco::UInt64>(sent);
  }
}
