#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brevlan {
namespace {

// The buffer of a stream that reads the whole file.
constexpr std::size_t readBufferBytes = 64 * 1024;

const HandedFiles* handedNow = nullptr;

// The entry at `path` opened for reading when it is a regular file when looked at; the caller
// checks what was opened.
FileDescriptor openByName(const juce::String& path)
{
  struct stat before {};
  if (::stat(path.toRawUTF8(), &before) != 0 || !S_ISREG(before.st_mode))
    return FileDescriptor();
  // Non-blocking, so that an entry replaced by a FIFO after the check still cannot stall us.
  FileDescriptor opened(::open(path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (opened.isOpen())
    ::fcntl(opened.get(), F_SETFL, ::fcntl(opened.get(), F_GETFL) & ~O_NONBLOCK);
  return opened;
}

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
  const HandedFiles* const handed = HandedFiles::current();
  FileDescriptor file = handed != nullptr ? handed->copyOf(path) : openByName(path);
  struct stat status {};
  if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
    return;
  descriptor = file.release();
  bytes = status.st_size;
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
