#include "isolation/ReadOnlyFolders.h"

#include "platform/FileDescriptor.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace brevlan {
namespace {

// The rights each version of the kernel's interface knows (the system's headers may be older than
// its kernel): every right but reading is handled, so it is refused everywhere.
constexpr __u64 firstVersionRights = (1ULL << 13) - 1;
constexpr __u64 referRight = 1ULL << 13;        // version 2: linking or renaming across folders
constexpr __u64 truncateRight = 1ULL << 14;     // version 3
constexpr __u64 deviceIoctlRight = 1ULL << 15;  // version 5
constexpr __u64 readingRights = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;

__u64 handledRights(long version)
{
  __u64 rights = firstVersionRights;
  if (version >= 2)
    rights |= referRight;
  if (version >= 3)
    rights |= truncateRight;
  if (version >= 5)
    rights |= deviceIoctlRight;
  return rights;
}

// The version of the kernel's Landlock interface; 0 when it has none (not built in, or not enabled).
long landlockVersion()
{
  const long version = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
  return version > 0 ? version : 0;
}

juce::Result failure(const char* step)
{
  return juce::Result::fail(juce::String(step) + " failed: " + juce::String(std::strerror(errno)));
}

// Reading under the folder; a folder that cannot be opened is left out.
bool allowReadingUnder(int ruleset, const std::string& folder, __u64 handled)
{
  const FileDescriptor opened(::open(folder.c_str(), O_PATH | O_CLOEXEC | O_DIRECTORY));
  if (!opened.isOpen())
    return true;
  landlock_path_beneath_attr rule{};
  rule.allowed_access = readingRights & handled;
  rule.parent_fd = opened.get();
  return ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) == 0;
}

}  // namespace

juce::Result restrictToReadingIn(const std::vector<std::string>& folders)
{
  const long version = landlockVersion();
  if (version == 0)
    return juce::Result::ok();
  landlock_ruleset_attr attributes{};
  attributes.handled_access_fs = handledRights(version);
  const FileDescriptor ruleset(
      static_cast<int>(::syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0)));
  if (!ruleset.isOpen())
    return failure("landlock_create_ruleset");
  for (const std::string& folder : folders) {
    if (!allowReadingUnder(ruleset.get(), folder, attributes.handled_access_fs))
      return failure("landlock_add_rule");
  }
  // Rules of one's own may only be set by a process that can gain no privileges.
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
    return failure("prctl(PR_SET_NO_NEW_PRIVS)");
  if (::syscall(SYS_landlock_restrict_self, ruleset.get(), 0) != 0)
    return failure("landlock_restrict_self");
  return juce::Result::ok();
}

}  // namespace brevlan
