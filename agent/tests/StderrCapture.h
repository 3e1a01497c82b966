#pragma once
// Collects what this process writes to its standard error while the object lives.

#include <juce_core/juce_core.h>

#include <unistd.h>
#include <cstdio>

namespace mediatest {

class StderrCapture {
public:
  StderrCapture() : file(std::tmpfile()), saved(::dup(2))
  {
    std::fflush(stderr);
    ::dup2(::fileno(file), 2);
  }

  ~StderrCapture()
  {
    restore();
    std::fclose(file);
  }

  // Everything written so far; standard error goes back to where it was.
  juce::String text()
  {
    restore();
    std::rewind(file);
    juce::MemoryOutputStream collected;
    char buffer[4096];
    size_t length = 0;
    while ((length = std::fread(buffer, 1, sizeof buffer, file)) > 0)
      collected.write(buffer, length);
    return collected.toString();
  }

private:
  void restore()
  {
    if (saved < 0)
      return;
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    saved = -1;
  }

  std::FILE* file;
  int saved;
};

}  // namespace mediatest
