#pragma once

#include "platform/WakePipe.h"

#include <Poco/Pipe.h>
#include <json/value.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <thread>

// One stream reply: a child program whose standard output becomes the client's response body.

class BaseStreamer
/// Owns the child's three pipes and the thread that echoes its error lines. Nothing of a
/// stream outlives its streamer: the child is ended and reaped, the reader joined, every
/// descriptor closed.
{
public:
  BaseStreamer();
  /// Creates the three pipes; throws Poco::CreateFileException when one cannot be created.

  virtual ~BaseStreamer();
  /// Stops the error reader if it still runs, then closes the pipes.

  BaseStreamer(const BaseStreamer&) = delete;
  BaseStreamer& operator=(const BaseStreamer&) = delete;

  void stream(const Json::Value& arguments, std::size_t blockSize, std::ostream& clientOut);
  /// Starts the program that arguments name (element 0, then its arguments), copies its output
  /// to clientOut in blocks of blockSize bytes until the output ends or a write fails, then ends
  /// the child. Failures are written to standard error, never thrown.

  void readErrors();
  /// The error reader: echoes the child's error lines, except noise, until the error output
  /// ends or the reader is stopped; after a stop it still echoes what is already waiting.

  Poco::Pipe inputPipe;
  /// The child's standard input; the proxy holds its write end.
  Poco::Pipe errorPipe;
  /// The child's standard error; the proxy holds its read end.
  Poco::Pipe outputPipe;
  /// The child's standard output; the proxy holds its read end.

private:
  void startErrorReader();
  void stopErrorReader();

  WakePipe _errorReaderWake;
  std::thread _errorReader;
};

std::string streamCommandLine(const Json::Value& arguments);
/// Element 0, then a blank and each further element, as text; no quoting is added.
