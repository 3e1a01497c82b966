// Writes the given number of bytes to standard output as fast as it can, in 1 MiB writes.
//   bench_generator BYTES

#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
  if (argc != 2)
    return 64;
  unsigned long long left = std::strtoull(argv[1], nullptr, 10);
  const std::vector<char> block(1 << 20, 'x');
  while (left > 0) {
    const std::size_t size = left < block.size() ? static_cast<std::size_t>(left) : block.size();
    const ssize_t written = ::write(1, block.data(), size);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return 1;
    left -= static_cast<unsigned long long>(written);
  }
  return 0;
}
