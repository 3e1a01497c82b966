#include "startup/TranscoderTest.h"

#include "platform/ChildProcess.h"

#include <Poco/Environment.h>
#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/Path.h>
#include <Poco/Pipe.h>
#include <Poco/Process.h>

#include <vector>

namespace {

// A program that cannot be started only shows as "Cannot launch process"; finding it first lets a
// bad setting fail the test mode with the program's name as the missing file.
std::string resolveProgram(const std::string& program)
{
  Poco::Path found(program);
  if (program.find('/') == std::string::npos && !Poco::Path::find(Poco::Environment::get("PATH", ""), program, found))
    throw Poco::FileNotFoundException(program);
  const Poco::File file(found);
  if (!file.exists() || !file.isFile() || !file.canExecute()) throw Poco::FileNotFoundException(program);
  return found.toString();
}

}  // namespace

void runTranscoderTest(const std::string& transcoderPath, const std::string& inputPath)
{
  const std::vector<std::string> arguments = {resolveProgram(transcoderPath),
                                              "-hide_banner",
                                              "-y",
                                              "-loglevel",
                                              "fatal",
                                              "-threads",
                                              "1",
                                              "-i",
                                              inputPath,
                                              "-threads",
                                              "1",
                                              "-f",
                                              "vob",
                                              "/dev/null"};
  Poco::Pipe inPipe;
  Poco::Pipe outPipe;
  Poco::Pipe errPipe;
  const ChildProcess child(arguments, transcoderPath, inPipe, outPipe, errPipe);
  // A child that has already ended needs no termination; it is reaped as the object goes.
  if (!child.isRunning()) return;
  Poco::Process::requestTermination(child.id());
  child.waitForExit();
}
