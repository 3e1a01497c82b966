#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brevlan {
namespace {

// The buffer of a stream that reads the whole file.
constexpr std::size_t readBufferBytes = 64 * 1024;

const HandedFiles* handedNow = nullptr;

}  // namespace

HandedFiles::HandedFiles()
{
  handedNow = this;
}

HandedFiles::~HandedFiles()
{
  handedNow = nullptr;
}

void HandedFiles::hand(const juce::String& path, FileDescriptor file)
{
  files_[path] = std::move(file);
}

FileDescriptor HandedFiles::copyOf(const juce::String& path) const
{
  const auto handed = files_.find(path);
  if (handed == files_.end())
    return FileDescriptor();
  FileDescriptor copy(::fcntl(handed->second.get(), F_DUPFD_CLOEXEC, 0));
  if (copy.isOpen() && ::lseek(copy.get(), 0, SEEK_SET) != 0)
    copy.reset();
  return copy;
}

const HandedFiles* HandedFiles::current()
{
  return handedNow;
}

RegularFile::RegularFile(const juce::String& path)
{
  if (const HandedFiles* const handed = HandedFiles::current()) {
    FileDescriptor copy = handed->copyOf(path);
    struct stat status {};
    if (copy.isOpen() && ::fstat(copy.get(), &status) == 0 && S_ISREG(status.st_mode)) {
      descriptor = copy.release();
      bytes = status.st_size;
    }
    return;
  }
  struct stat before {};
  if (::stat(path.toRawUTF8(), &before) != 0 || !S_ISREG(before.st_mode))
    return;
  // Non-blocking, so that an entry replaced by a FIFO after the check still cannot stall us.
  const int opened = ::open(path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (opened < 0)
    return;
  struct stat after {};
  if (::fstat(opened, &after) != 0 || !S_ISREG(after.st_mode)) {
    ::close(opened);
    return;
  }
  ::fcntl(opened, F_SETFL, ::fcntl(opened, F_GETFL) & ~O_NONBLOCK);
  descriptor = opened;
  bytes = after.st_size;
}

RegularFile::~RegularFile()
{
  if (buffered != nullptr)
    std::fclose(buffered);
  else if (descriptor >= 0)
    ::close(descriptor);
}

std::FILE* RegularFile::stream(Reading reading)
{
  if (buffered != nullptr || descriptor < 0)
    return buffered;
  buffered = ::fdopen(descriptor, "rb");
  if (buffered != nullptr && reading == Reading::whole) {
    // Decoders read in small pieces; a read of the system for each would cost more than the copy.
    readBuffer.reset(new char[readBufferBytes]);
    std::setvbuf(buffered, readBuffer.get(), _IOFBF, readBufferBytes);
  }
  return buffered;
}

}  // namespace brevlan
