// A transcoder stand-in for the proxy soak, in one of the ways real ones behave:
//   bench_soak_child MODE BYTES TAG
//     stream      writes BYTES to its output and ends
//     noisy       the same, with lines on its error output between the blocks, and ends with status 1
//     grandchild  starts a process of its own that holds the output open for a second, writes BYTES, ends
//     deaf        never reads its input, ignores SIGTERM and SIGPIPE, writes BYTES and ends
//     endless     writes until it is killed
// TAG is not read: it marks the processes of one soak, so that any left behind can be found.

#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool writeAll(int fd, const char* data, size_t size)
{
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Writes `total` bytes (forever when `endless`), calling `between` after each block.
int writeOutput(unsigned long long total, bool endless, void (*between)())
{
  const std::vector<char> block(16 * 1024, 'x');
  while (endless || total > 0) {
    const size_t size = endless || total > block.size() ? block.size() : static_cast<size_t>(total);
    if (!writeAll(1, block.data(), size))
      return 1;
    total -= endless ? 0 : size;
    if (between != nullptr)
      between();
  }
  return 0;
}

void complain()
{
  static const char line[] = "[soak @ 0x1] frame=1 fps=0.0 q=0.0 size=0kB\nsoak: something went wrong\n";
  writeAll(2, line, sizeof line - 1);
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 4)
    return 64;
  const std::string mode = argv[1];
  const unsigned long long bytes = std::strtoull(argv[2], nullptr, 10);
  if (mode == "stream")
    return writeOutput(bytes, false, nullptr);
  if (mode == "noisy")
    return writeOutput(bytes, false, complain) == 0 ? 1 : 2;
  if (mode == "grandchild") {
    if (::fork() == 0) {
      ::sleep(1);
      return 0;
    }
    return writeOutput(bytes, false, nullptr);
  }
  if (mode == "deaf") {
    std::signal(SIGTERM, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    return writeOutput(bytes, false, nullptr);
  }
  if (mode == "endless")
    return writeOutput(0, true, nullptr);
  return 64;
}
