#include "TranscoderTest.h"

#include <Poco/Environment.h>
#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/Path.h>
#include <Poco/Pipe.h>
#include <Poco/Process.h>
#include <Poco/Thread.h>

#include <vector>

namespace {

// The child is started with fork and exec, so a missing program would only show as an exit code;
// finding it first lets a bad setting fail the test mode clearly.
std::string resolveProgram(const std::string& program)
{
  Poco::Path found(program);
  if (program.find('/') == std::string::npos && !Poco::Path::find(Poco::Environment::get("PATH", ""), program, found))
    throw Poco::FileNotFoundException(program);
  const Poco::File file(found);
  if (!file.exists() || !file.isFile() || !file.canExecute())
    throw Poco::FileNotFoundException(program);
  return found.toString();
}

}  // namespace

void runTranscoderTest(const std::string& transcoderPath, const std::string& inputPath)
{
  const std::vector<std::string> args = {"-hide_banner", "-y", "-loglevel", "fatal", "-threads", "1", "-i",
                                         inputPath, "-threads", "1", "-f", "vob", "/dev/null"};
  Poco::Pipe inPipe;
  Poco::Pipe outPipe;
  Poco::Pipe errPipe;
  Poco::ProcessHandle child =
      Poco::Process::launch(resolveProgram(transcoderPath), args, &inPipe, &outPipe, &errPipe);
  while (!Poco::Process::isRunning(child))
  {
    // A child that ended before it was seen running is reaped here and needs no termination.
    if (child.tryWait() >= 0)
      return;
    Poco::Thread::sleep(200);
  }
  Poco::Process::requestTermination(child.id());
  child.wait();
}
