#pragma once

// A pipe whose only job is to wake a thread waiting in poll on other descriptors.

class WakePipe
/// Owns both ends of a close-on-exec pipe; wake() makes readFd() readable for good.
{
public:
  WakePipe();
  /// Creates the pipe; throws Poco::SystemException when it cannot.

  ~WakePipe();
  /// Closes both ends.

  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;

  void wake();
  /// Makes the read end readable; safe to call more than once and from any thread.

  int readFd() const;
  /// The end to poll for POLLIN.

private:
  int _readFd;
  int _writeFd;
};
