#pragma once

// How the proxy is asked to stop: its parent closes the proxy's standard input, and a service
// manager, a terminal or a person sends SIGTERM, SIGINT or SIGHUP. Every one of them starts the
// same orderly stop, which ends the transcoders; a signal's default action would end the proxy at
// once and leave them running.

class StopRequest
/// Takes the stop signals from the process as events: the constructor blocks them in the calling
/// thread, and so in every thread started after it, and receives them through a signal
/// descriptor instead. They stay blocked when the object goes: a second signal during the stop
/// must not end the proxy before its children.
{
public:
  StopRequest();
  /// Blocks the signals; call it before any other thread starts. Throws Poco::SystemException
  /// when the signal descriptor cannot be made.

  ~StopRequest();
  /// Closes the signal descriptor.

  StopRequest(const StopRequest&) = delete;
  StopRequest& operator=(const StopRequest&) = delete;

  void wait() const;
  /// Returns once standard input has ended (whatever comes before is read and dropped) or one of
  /// the stop signals has come.

private:
  int _signalFd;
};
