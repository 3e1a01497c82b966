#include "isolation/Confinement.h"

#include <fcntl.h>
#include <seccomp.h>

#include <cerrno>
#include <memory>

namespace brevlan {
namespace {

struct FilterReleaser {
  void operator()(void* filter) const { seccomp_release(filter); }
};

// Calls refused whatever their arguments.
constexpr int refusedCalls[] = {
    SCMP_SYS(creat),
    SCMP_SYS(openat2),
    SCMP_SYS(open_by_handle_at),
    SCMP_SYS(truncate),
    SCMP_SYS(ftruncate),
    SCMP_SYS(fallocate),
    SCMP_SYS(rename),
    SCMP_SYS(renameat),
    SCMP_SYS(renameat2),
    SCMP_SYS(unlink),
    SCMP_SYS(unlinkat),
    SCMP_SYS(rmdir),
    SCMP_SYS(mkdir),
    SCMP_SYS(mkdirat),
    SCMP_SYS(mknod),
    SCMP_SYS(mknodat),
    SCMP_SYS(link),
    SCMP_SYS(linkat),
    SCMP_SYS(symlink),
    SCMP_SYS(symlinkat),
    SCMP_SYS(chmod),
    SCMP_SYS(fchmod),
    SCMP_SYS(fchmodat),
    SCMP_SYS(chown),
    SCMP_SYS(fchown),
    SCMP_SYS(lchown),
    SCMP_SYS(fchownat),
    SCMP_SYS(utime),
    SCMP_SYS(utimes),
    SCMP_SYS(utimensat),
    SCMP_SYS(futimesat),
    SCMP_SYS(setxattr),
    SCMP_SYS(lsetxattr),
    SCMP_SYS(fsetxattr),
    SCMP_SYS(removexattr),
    SCMP_SYS(lremovexattr),
    SCMP_SYS(fremovexattr),
    SCMP_SYS(execve),
    SCMP_SYS(execveat),
    SCMP_SYS(socket),
    SCMP_SYS(socketpair),
    SCMP_SYS(ptrace),
    SCMP_SYS(process_vm_writev),
    SCMP_SYS(mount),
    SCMP_SYS(name_to_handle_at),
    // Its requests open files where no rule here sees them.
    SCMP_SYS(io_uring_setup),
};

// Flags that make an open write or create: either access mode that writes, or creation or
// truncation.
constexpr scmp_datum_t writingFlags[][2] = {
    {O_ACCMODE, O_WRONLY}, {O_ACCMODE, O_RDWR}, {O_CREAT, O_CREAT}, {O_TRUNC, O_TRUNC}};

bool refuseWritingOpens(scmp_filter_ctx filter, uint32_t refusal)
{
  for (const auto& [mask, value] : writingFlags) {
    if (seccomp_rule_add(filter, refusal, SCMP_SYS(open), 1, SCMP_A1(SCMP_CMP_MASKED_EQ, mask, value)) != 0 ||
        seccomp_rule_add(filter, refusal, SCMP_SYS(openat), 1, SCMP_A2(SCMP_CMP_MASKED_EQ, mask, value)) != 0)
      return false;
  }
  return true;
}

}  // namespace

bool confineToReading()
{
  const std::unique_ptr<void, FilterReleaser> filter(seccomp_init(SCMP_ACT_ALLOW));
  if (filter == nullptr)
    return false;
  const uint32_t refusal = SCMP_ACT_ERRNO(EPERM);
  // A call made through another architecture's numbers could pass the rules by another name.
  if (seccomp_attr_set(filter.get(), SCMP_FLTATR_ACT_BADARCH, refusal) != 0)
    return false;
  for (const int call : refusedCalls) {
    if (seccomp_rule_add(filter.get(), refusal, call, 0) != 0)
      return false;
  }
  return refuseWritingOpens(filter.get(), refusal) && seccomp_load(filter.get()) == 0;
}

}  // namespace brevlan
