// The agent's readers of a process's /proc files over any bytes, read as the target of the exe link
// and as a command line: no fault, and the name each gives is the last path part of what it names
// (the link's target without the kernel's deletion mark; the command line's first word), as the
// standard library's own path splitting finds it.
#include "platform/ProcessNames.h"

#include "FuzzCheck.h"

#include <filesystem>

namespace {

std::string lastPart(const std::string& path)
{
  return std::filesystem::path(path).filename().string();
}

bool endsWith(const std::string& text, const std::string& end)
{
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void checkLink(const std::string& target)
{
  const std::string name = brevlan::exeNameFromLink(target);
  const std::string mark = " (deleted)";
  const bool deleted = target.size() > mark.size() && endsWith(target, mark);
  const std::string file = deleted ? target.substr(0, target.size() - mark.size()) : target;
  FUZZ_CHECK(name == lastPart(file), "link \"%s\" named \"%s\"", target.c_str(), name.c_str());
  FUZZ_CHECK(name.find('/') == std::string::npos, "\"%s\" holds a slash", name.c_str());
}

void checkCommandLine(const std::string& bytes)
{
  const std::string name = brevlan::exeNameFromCommandLine(bytes);
  const std::string firstWord(bytes.c_str());
  FUZZ_CHECK(name == lastPart(firstWord), "command line \"%s\" named \"%s\"", firstWord.c_str(), name.c_str());
  FUZZ_CHECK(name.find('\0') == std::string::npos && name.find('/') == std::string::npos,
             "\"%s\" holds a NUL or a slash", name.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string bytes = fuzzText(data, size);
  checkLink(bytes);
  checkCommandLine(bytes);
  return 0;
}
