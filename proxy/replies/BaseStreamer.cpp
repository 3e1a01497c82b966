#include "replies/BaseStreamer.h"

#include "replies/ErrorLines.h"
#include "replies/ReplyArguments.h"
#include "serving/LogText.h"
#include "platform/ChildProcess.h"
#include "platform/PageBuffer.h"

#include <Poco/Exception.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <unistd.h>

namespace {

// What a reader may still echo after it was told to stop: one pipe's worth.
const int drainReadsAfterStop = 16;

// How much of the child's output one read may gather before its whole blocks are sent.
const std::size_t gatherBytes = 512 * 1024;

const int deepPipeBytes = 1 << 20;

ssize_t readSome(int fd, char* buffer, std::size_t size)
{
  for (;;)
  {
    const ssize_t count = ::read(fd, buffer, size);
    if (count >= 0 || errno != EINTR) return count;
  }
}

bool writeBlocks(std::ostream& out, const char* blocks, std::size_t size)
{
  try
  {
    out.write(blocks, static_cast<std::streamsize>(size));
    // A slow child's block goes out now, not when the next one arrives.
    out.flush();
    return out.good();
  }
  catch (...)
  {
    // A client that went away is the normal end of a stream, not an error.
    return false;
  }
}

// A deeper pipe lets a fast child write on while the client's socket drains. Best effort: the
// system's limit may refuse it.
void deepenPipe(int fd)
{
  ::fcntl(fd, F_SETPIPE_SZ, deepPipeBytes);
}

// The child's output goes to the client in whole blocks: a block leaves when it is full or when the
// output has ended, never in pieces as they arrive. Whatever whole blocks one read brings leave in
// one send, so a fast child costs a read and a send per many blocks.
void copyOutput(int fd, std::size_t blockSize, std::ostream& clientOut)
{
  deepenPipe(fd);
  const PageBuffer buffer(std::max(blockSize, gatherBytes - gatherBytes % blockSize));
  std::size_t filled = 0;
  for (;;)
  {
    const ssize_t count = readSome(fd, buffer.data() + filled, buffer.size() - filled);
    if (count <= 0) break;
    filled += static_cast<std::size_t>(count);
    const std::size_t whole = filled - filled % blockSize;
    if (whole == 0) continue;
    if (!writeBlocks(clientOut, buffer.data(), whole)) return;
    std::memmove(buffer.data(), buffer.data() + whole, filled - whole);
    filled -= whole;
  }
  // The output has ended: the last block goes out as it is.
  if (filled > 0) writeBlocks(clientOut, buffer.data(), filled);
}

}  // namespace

BaseStreamer::BaseStreamer() {}

BaseStreamer::~BaseStreamer()
{
  stopErrorReader();
}

std::string streamCommandLine(const Json::Value& arguments)
{
  std::string commandLine;
  for (Json::ArrayIndex i = 0; i < arguments.size(); ++i)
  {
    if (i > 0) commandLine += ' ';
    commandLine += argumentText(arguments[i]);
  }
  return commandLine;
}

void BaseStreamer::stream(const Json::Value& arguments, std::size_t blockSize, std::ostream& clientOut)
{
  try
  {
    const std::string commandLine = streamCommandLine(arguments);
    const std::string program = arguments.empty() ? std::string() : argumentText(arguments[0]);
    {
      ChildProcess child(commandLine, program, inputPipe, outputPipe, errorPipe);
      startErrorReader();
      copyOutput(outputPipe.readHandle(), blockSize, clientOut);
    }
    stopErrorReader();
  }
  catch (const Poco::Exception& e)
  {
    std::cerr << loggedText(e.displayText()) << "\n";
  }
  catch (const std::exception& e)
  {
    std::cerr << loggedText(e.what()) << "\n";
  }
}

void BaseStreamer::startErrorReader()
{
  _errorReader = std::thread(&BaseStreamer::readErrors, this);
}

void BaseStreamer::stopErrorReader()
{
  if (!_errorReader.joinable()) return;
  _errorReaderWake.wake();
  _errorReader.join();
}

void BaseStreamer::readErrors()
{
  try
  {
    ErrorLines lines;
    char chunk[4096];
    pollfd fds[2] = {{errorPipe.readHandle(), POLLIN, 0}, {_errorReaderWake.readFd(), POLLIN, 0}};
    int drainReads = -1;
    while (drainReads != 0)
    {
      if (::poll(fds, 2, drainReads < 0 ? -1 : 0) < 0)
      {
        if (errno == EINTR) continue;
        break;
      }
      if (drainReads < 0 && (fds[1].revents & POLLIN)) drainReads = drainReadsAfterStop;
      if (fds[0].revents == 0)
      {
        if (drainReads > 0) break;
        continue;
      }
      const ssize_t count = readSome(fds[0].fd, chunk, sizeof chunk);
      if (count <= 0) break;
      lines.add(chunk, static_cast<std::size_t>(count));
      if (drainReads > 0) --drainReads;
    }
    lines.finish();
  }
  catch (...)
  {
    // The reader has nobody to report to; ending is all it can do.
  }
}
