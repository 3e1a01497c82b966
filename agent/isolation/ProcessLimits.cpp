#include "isolation/ProcessLimits.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace brevlan {
namespace {

// This process's memory figures, opened once and read anew each time: a confined process may open
// no file of /proc.
int memoryFigures()
{
  static const int figures = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  return figures;
}

// The address space this process holds now, in bytes: the first figure of its memory figures, in
// pages. 0 when it cannot be read.
std::int64_t addressSpaceInUse()
{
  char figures[128] = {};
  if (::pread(memoryFigures(), figures, sizeof figures - 1, 0) <= 0)
    return 0;
  return std::strtoll(figures, nullptr, 10) * ::sysconf(_SC_PAGESIZE);
}

}  // namespace

bool prepareLimits()
{
  return memoryFigures() >= 0;
}

void boundAddressSpace(std::int64_t added)
{
  rlimit bound{};
  ::getrlimit(RLIMIT_AS, &bound);
  bound.rlim_cur = std::min(bound.rlim_max, static_cast<rlim_t>(addressSpaceInUse() + added));
  ::setrlimit(RLIMIT_AS, &bound);
}

void liftAddressSpaceBound()
{
  rlimit bound{};
  ::getrlimit(RLIMIT_AS, &bound);
  bound.rlim_cur = bound.rlim_max;
  ::setrlimit(RLIMIT_AS, &bound);
}

std::chrono::seconds processorTimeUsed()
{
  rusage used{};
  ::getrusage(RUSAGE_SELF, &used);
  const auto microseconds = std::chrono::seconds(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
                            std::chrono::microseconds(used.ru_utime.tv_usec + used.ru_stime.tv_usec);
  return std::chrono::duration_cast<std::chrono::seconds>(microseconds);
}

void boundProcessorTime(std::chrono::seconds added)
{
  rlimit bound{};
  ::getrlimit(RLIMIT_CPU, &bound);
  // The limit counts whole seconds used; one more covers the part of a second already begun.
  bound.rlim_cur = std::min(bound.rlim_max, static_cast<rlim_t>((processorTimeUsed() + added).count() + 1));
  ::setrlimit(RLIMIT_CPU, &bound);
}

void capProcessorTime(std::chrono::seconds total)
{
  const rlimit bound{static_cast<rlim_t>(total.count()), static_cast<rlim_t>(total.count())};
  ::setrlimit(RLIMIT_CPU, &bound);
}

}  // namespace brevlan
