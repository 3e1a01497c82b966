#pragma once

#include <Poco/Types.h>

#include <string>

// Sends part of a file to a connected socket without passing its bytes through the proxy.

class FileSender
/// An open, read-only file that copies byte ranges of itself to a socket.
{
public:
  explicit FileSender(const std::string& path);
  /// Opens the file for reading (others may read and write it meanwhile); throws
  /// Poco::OpenFileException with the path and the system's reason when it cannot.

  ~FileSender();
  /// Closes the file.

  FileSender(const FileSender&) = delete;
  FileSender& operator=(const FileSender&) = delete;

  void sendTo(int socket, Poco::UInt64 first, Poco::UInt64 length, std::size_t blockSize) const;
  /// Sends length bytes from position first to the socket, at most blockSize bytes per call.
  /// Stops early, without an error, when the socket refuses (the client went away) or the
  /// file ends sooner than expected.

private:
  int _fd;
};
