/*
 * Writes child error lines to one shared stream, std::cout unless setOutput replaced it, under one
 * mutex.
 */
#include "replies/ErrorEcho.h"

#include <iostream>
#include <mutex>

namespace {

std::mutex echoMutex;
std::ostream* echoOutput = &std::cout;

}  // namespace

void ErrorEcho::writeLine(const std::string& line)
{
  // The line and its feed are built first, so one locked write sends both.
  const std::string piece = line + "\n";
  std::lock_guard<std::mutex> lock(echoMutex);
  echoOutput->write(piece.data(), static_cast<std::streamsize>(piece.size()));
  echoOutput->flush();
}

void ErrorEcho::setOutput(std::ostream& output)
{
  std::lock_guard<std::mutex> lock(echoMutex);
  echoOutput = &output;
}
