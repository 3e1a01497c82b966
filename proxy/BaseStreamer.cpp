#include "BaseStreamer.h"

#include "ConnectionStream.h"
#include "ErrorLines.h"
#include "ReplyArguments.h"
#include "platform/ChildProcess.h"
#include "platform/PipeSplicer.h"

#include <Poco/Exception.h>

#include <cerrno>
#include <iostream>
#include <memory>
#include <optional>
#include <poll.h>
#include <unistd.h>

namespace {

// What a reader may still echo after it was told to stop: one pipe's worth.
const int drainReadsAfterStop = 16;

ssize_t readSome(int fd, char* buffer, std::size_t size)
{
  for (;;)
  {
    const ssize_t count = ::read(fd, buffer, size);
    if (count >= 0 || errno != EINTR) return count;
  }
}

// Fills the block from fd, waiting for more until it is full; fewer bytes only at the end of the
// output.
std::size_t readBlock(int fd, char* block, std::size_t blockSize)
{
  std::size_t filled = 0;
  while (filled < blockSize)
  {
    const ssize_t count = readSome(fd, block + filled, blockSize - filled);
    if (count <= 0) break;
    filled += static_cast<std::size_t>(count);
  }
  return filled;
}

bool writeBlock(std::ostream& out, const char* block, std::size_t size)
{
  try
  {
    out.write(block, static_cast<std::streamsize>(size));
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

// The child's output goes to the client in whole blocks: a block leaves when it is full or when the
// output has ended, never in pieces as they arrive.
void copyOutput(int fd, std::size_t blockSize, std::ostream& clientOut)
{
  // Whole blocks waiting in the pipe go straight to the client's socket, without passing through
  // the proxy at all.
  auto* const connection = dynamic_cast<ConnectionStream*>(&clientOut);
  std::optional<PipeSplicer> splicer;
  if (connection) splicer.emplace(fd, connection->socketHandle(), blockSize);
  const std::unique_ptr<char[]> block(new char[blockSize]);
  for (;;)
  {
    const PipeSplicer::Result spliced = splicer ? splicer->moveWholeBlocks() : PipeSplicer::Result::unsupported;
    if (spliced == PipeSplicer::Result::refused) return;
    if (spliced == PipeSplicer::Result::moved) continue;
    if (spliced == PipeSplicer::Result::unsupported) splicer.reset();
    // Less than a block is waiting: gather it here while the child writes the rest.
    const std::size_t size = readBlock(fd, block.get(), blockSize);
    if (size > 0 && !writeBlock(clientOut, block.get(), size)) return;
    if (size < blockSize) return;
  }
}

} // namespace

BaseStreamer::BaseStreamer()
{
}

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
    std::cerr << e.displayText() << "\n";
  }
  catch (const std::exception& e)
  {
    std::cerr << e.what() << "\n";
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
