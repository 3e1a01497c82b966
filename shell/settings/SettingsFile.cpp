#include "settings/SettingsFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

namespace {

// Links are followed at most this far, as the system does for a path.
constexpr int linkHopLimit = 40;

std::string folderOf(const std::string& path)
{
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
  const std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

class Descriptor {
public:
  explicit Descriptor(int fd) : fd(fd) {}
  ~Descriptor() { close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd; }
  bool valid() const { return fd >= 0; }
  // 0 or the error number of the close.
  int close()
  {
    if (fd < 0)
      return 0;
    const int result = ::close(fd);
    fd = -1;
    return result == 0 ? 0 : errno;
  }

private:
  int fd;
};

// The new file of a write is named after the file it replaces and carries the program's mark:
// ".<name>.brevlan-" and the six letters or digits the system picks for it. Other programs name
// their temporary files ".<name>." and six letters too (and so may a user): only the mark tells
// a leftover of ours from theirs.
constexpr std::size_t replacementLetters = 6;

std::string replacementPrefix(const std::string& target)
{
  return "." + nameOf(target) + ".brevlan-";
}

bool isReplacementName(const std::string& name, const std::string& prefix)
{
  if (name.size() != prefix.size() + replacementLetters || name.compare(0, prefix.size(), prefix) != 0)
    return false;
  for (std::size_t at = prefix.size(); at < name.size(); ++at) {
    const char c = name[at];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
      return false;
  }
  return true;
}

// Tests only: how long a write waits before its sync, so that a test can end the program there.
void waitBeforeSyncForTests()
{
  const char* text = std::getenv("BREVLAN_TEST_SETTINGS_SYNC_DELAY_MS");
  if (text == nullptr)
    return;
  const unsigned long milliseconds = std::strtoul(text, nullptr, 10);
  struct timespec delay {};
  delay.tv_sec = static_cast<time_t>(milliseconds / 1000);
  delay.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  while (::nanosleep(&delay, &delay) != 0 && errno == EINTR) {
  }
}

// A new file next to the one it will replace; removed unless it has been renamed into place.
class ReplacementFile {
public:
  explicit ReplacementFile(const std::string& target)
      : path(folderOf(target) + "/" + replacementPrefix(target) + std::string(replacementLetters, 'X')),
        file(::mkostemp(&path[0], O_CLOEXEC)),
        error(file.valid() ? 0 : errno)
  {
  }

  ~ReplacementFile()
  {
    const bool created = file.valid() || closed;
    file.close();
    if (created && !renamed)
      ::unlink(path.c_str());
  }

  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // 0 when the file could be made, else the error number.
  int failure() const { return error; }

  // Writes, syncs and closes the file; 0 or the error number.
  int writeAll(const std::string& bytes, mode_t mode)
  {
    if (::fchmod(file.get(), mode) != 0)
      return errno;
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t count = ::write(file.get(), bytes.data() + done, bytes.size() - done);
      if (count < 0 && errno == EINTR)
        continue;
      if (count < 0)
        return errno;
      done += static_cast<std::size_t>(count);
    }
    waitBeforeSyncForTests();
    if (::fsync(file.get()) != 0)
      return errno;
    closed = true;
    return file.close();
  }

  int renameOver(const std::string& target)
  {
    if (::rename(path.c_str(), target.c_str()) != 0)
      return errno;
    renamed = true;
    return 0;
  }

private:
  std::string path;
  Descriptor file;
  const int error;
  bool closed = false;
  bool renamed = false;
};

// 0 for a regular file; what reading or replacing anything else fails with.
int kindError(const struct stat& info)
{
  if (S_ISREG(info.st_mode))
    return 0;
  return S_ISDIR(info.st_mode) ? EISDIR : notARegularFile;
}

// The mode of a file that replaces one of mode `old`: the same, when the owner can read and write it.
mode_t keptMode(mode_t old)
{
  const mode_t ownerReadWrite = S_IRUSR | S_IWUSR;
  return (old & ownerReadWrite) == ownerReadWrite ? old & 07777 : ownerReadWrite;
}

// The rename itself reaches the disk with its folder.
void syncFolder(const std::string& folder)
{
  const Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.valid())
    ::fsync(directory.get());
}

}  // namespace

SettingsFileRead readSettingsFile(const std::string& path)
{
  SettingsFileRead result;
  // Non-blocking, so that a pipe put in the file's place cannot hold the start.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file.valid()) {
    if (errno == ENOENT || errno == ENOTDIR)
      return result;
    result.outcome = SettingsFileRead::Failed;
    result.error = errno;
    return result;
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) {
    result.outcome = SettingsFileRead::Failed;
    result.error = errno;
    return result;
  }
  if (const int kind = kindError(info)) {
    result.outcome = SettingsFileRead::Failed;
    result.error = kind;
    return result;
  }
  if (static_cast<unsigned long long>(info.st_size) > settingsFileLimit) {
    result.outcome = SettingsFileRead::TooLarge;
    return result;
  }
  // The size is read again as it comes: a file that grows meanwhile is still cut off at the bound.
  std::string bytes(settingsFileLimit + 1, '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::read(file.get(), &bytes[done], bytes.size() - done);
    if (count < 0 && errno == EINTR)
      continue;
    if (count < 0) {
      result.outcome = SettingsFileRead::Failed;
      result.error = errno;
      return result;
    }
    if (count == 0)
      break;
    done += static_cast<std::size_t>(count);
  }
  if (done > settingsFileLimit) {
    result.outcome = SettingsFileRead::TooLarge;
    return result;
  }
  bytes.resize(done);
  result.outcome = SettingsFileRead::Read;
  result.bytes = std::move(bytes);
  return result;
}

std::string settingsWriteTarget(const std::string& path, int& error)
{
  std::string current = path;
  for (int hop = 0; hop < linkHopLimit; ++hop) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
      return current;
    std::string link(PATH_MAX, '\0');
    const ssize_t length = ::readlink(current.c_str(), &link[0], link.size());
    if (length < 0 || static_cast<std::size_t>(length) >= link.size()) {
      error = length < 0 ? errno : ENAMETOOLONG;
      return std::string();
    }
    link.resize(static_cast<std::size_t>(length));
    current = link[0] == '/' ? link : folderOf(current) + "/" + link;
  }
  error = ELOOP;
  return std::string();
}

int writeSettingsFile(const std::string& path, const std::string& bytes)
{
  int error = 0;
  const std::string target = settingsWriteTarget(path, error);
  if (target.empty())
    return error;
  mode_t mode = 0600;
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0) {
    if (const int kind = kindError(info))
      return kind;
    mode = keptMode(info.st_mode);
  }
  ReplacementFile replacement(target);
  if (replacement.failure() != 0)
    return replacement.failure();
  if (const int failed = replacement.writeAll(bytes, mode))
    return failed;
  if (const int failed = replacement.renameOver(target))
    return failed;
  syncFolder(folderOf(target));
  return 0;
}

namespace {

bool isBefore(const struct timespec& a, const struct timespec& b)
{
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Closes the folder listing at the end of its scope.
struct FolderListing {
  explicit FolderListing(const std::string& folder) : listing(::opendir(folder.c_str())) {}
  ~FolderListing()
  {
    if (listing != nullptr)
      ::closedir(listing);
  }
  FolderListing(const FolderListing&) = delete;
  FolderListing& operator=(const FolderListing&) = delete;

  DIR* const listing;
};

// Whether writes are made beside `target`: it is a regular file, or nothing is there yet.
bool writesGoTo(const std::string& target)
{
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0)
    return errno == ENOENT;
  return S_ISREG(info.st_mode);
}

}  // namespace

void removeCutShortWrites(const std::string& path, const struct timespec& before)
{
  int error = 0;
  const std::string target = settingsWriteTarget(path, error);
  if (target.empty() || !writesGoTo(target))
    return;
  const std::string prefix = replacementPrefix(target);
  const FolderListing folder(folderOf(target));
  if (folder.listing == nullptr)
    return;
  const int folderFd = ::dirfd(folder.listing);
  while (const struct dirent* entry = ::readdir(folder.listing)) {
    struct stat info {};
    if (!isReplacementName(entry->d_name, prefix) ||
        ::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
      continue;
    if (S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && isBefore(info.st_mtim, before))
      ::unlinkat(folderFd, entry->d_name, 0);
  }
}
