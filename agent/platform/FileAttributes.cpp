/*
 * Turns an entry's statx status into the agent's attribute record: attributeBits derives the
 * Windows-style bits from the mode and the name, and readFileAttributes fills in the size and the
 * two times, using the birth time when the file system supplies a non-zero one.
 */
#include "platform/FileAttributes.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace brevlan {
namespace {

juce::int64 milliseconds(const struct statx_timestamp& time)
{
  // Whole seconds plus truncated milliseconds: 1 s and 999999999 ns give 1999.
  return static_cast<juce::int64>(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
}

bool isDotName(const juce::String& path)
{
  return juce::File(path).getFileName().startsWithChar('.');
}

int attributeBits(const juce::String& path, const struct statx& status)
{
  int bits = 0;
  if ((status.stx_mode & S_IWUSR) == 0)
    bits |= fileattr::readOnly;
  if (isDotName(path))
    bits |= fileattr::hidden;
  if (S_ISDIR(status.stx_mode))
    bits |= fileattr::directory;
  // A writable plain file sets no bit and reports normal (0x80) alone; a read-only folder with a
  // dot name gives 0x1 | 0x2 | 0x10 = 0x13.
  return bits != 0 ? bits : fileattr::normal;
}

}  // namespace

bool readFileAttributes(const juce::String& path, FileAttributes& out)
{
  struct statx status {};
  const unsigned wanted = STATX_BASIC_STATS | STATX_BTIME;
  if (path.isEmpty() || ::statx(AT_FDCWD, path.toRawUTF8(), 0, wanted, &status) != 0)
    return false;
  out.attributes = attributeBits(path, status);
  out.size = S_ISREG(status.stx_mode) ? static_cast<juce::int64>(status.stx_size) : 0;
  // Not every file system keeps a birth time (and some files carry a zero one); the last status
  // change is the nearest fact then.
  const bool born =
      (status.stx_mask & STATX_BTIME) != 0 && (status.stx_btime.tv_sec != 0 || status.stx_btime.tv_nsec != 0);
  out.creationTime = milliseconds(born ? status.stx_btime : status.stx_ctime);
  out.lastWriteTime = milliseconds(status.stx_mtime);
  return true;
}

}  // namespace brevlan
