#include "isolation/SystemCallFilter.h"

#include <asm/ioctls.h>
#include <fcntl.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace brevlan {
namespace {

struct FilterReleaser {
  void operator()(void* filter) const { seccomp_release(filter); }
};
using Filter = std::unique_ptr<void, FilterReleaser>;

// Calls that reach nothing beyond the process whatever their arguments: reading and seeking the
// descriptors it holds, looking at files, memory, waiting and the time, its own identity and
// signal handling, its end.
constexpr int freeCalls[] = {
    // descriptors it holds (every one but its channel and standard error is opened for reading)
    SCMP_SYS(read),
    SCMP_SYS(readv),
    SCMP_SYS(pread64),
    SCMP_SYS(preadv),
    SCMP_SYS(preadv2),
    SCMP_SYS(write),
    SCMP_SYS(writev),
    SCMP_SYS(lseek),
    SCMP_SYS(fadvise64),
    SCMP_SYS(close),
    SCMP_SYS(dup),
    SCMP_SYS(dup2),
    SCMP_SYS(dup3),
    SCMP_SYS(getdents64),
    // a pipe of its own, which reaches nothing outside (the sanitizers' runtime checks through one
    // whether memory can be read)
    SCMP_SYS(pipe),
    SCMP_SYS(pipe2),
    // facts of files
    SCMP_SYS(fstat),
    SCMP_SYS(stat),
    SCMP_SYS(lstat),
    SCMP_SYS(newfstatat),
    SCMP_SYS(statx),
    SCMP_SYS(fstatfs),
    SCMP_SYS(statfs),
    SCMP_SYS(readlink),
    SCMP_SYS(readlinkat),
    SCMP_SYS(access),
    SCMP_SYS(faccessat),
    SCMP_SYS(faccessat2),
    SCMP_SYS(getcwd),
    // memory
    SCMP_SYS(brk),
    SCMP_SYS(mmap),
    SCMP_SYS(munmap),
    SCMP_SYS(mremap),
    SCMP_SYS(mprotect),
    SCMP_SYS(mincore),
    // threads of its own, waiting, the time
    SCMP_SYS(futex),
    SCMP_SYS(set_robust_list),
    SCMP_SYS(get_robust_list),
    SCMP_SYS(rseq),
    SCMP_SYS(set_tid_address),
    SCMP_SYS(sched_yield),
    SCMP_SYS(sched_getaffinity),
    SCMP_SYS(nanosleep),
    SCMP_SYS(clock_nanosleep),
    SCMP_SYS(clock_gettime),
    SCMP_SYS(clock_getres),
    SCMP_SYS(gettimeofday),
    SCMP_SYS(time),
    // itself
    SCMP_SYS(getpid),
    SCMP_SYS(gettid),
    SCMP_SYS(getppid),
    SCMP_SYS(getuid),
    SCMP_SYS(geteuid),
    SCMP_SYS(getgid),
    SCMP_SYS(getegid),
    SCMP_SYS(getresuid),
    SCMP_SYS(getresgid),
    SCMP_SYS(getgroups),
    SCMP_SYS(uname),
    SCMP_SYS(sysinfo),
    SCMP_SYS(getrusage),
    SCMP_SYS(getrlimit),
    SCMP_SYS(setrlimit),
    SCMP_SYS(getrandom),
    SCMP_SYS(rt_sigaction),
    SCMP_SYS(rt_sigprocmask),
    SCMP_SYS(rt_sigreturn),
    SCMP_SYS(sigaltstack),
    SCMP_SYS(restart_syscall),
    SCMP_SYS(exit),
    SCMP_SYS(exit_group),
};

// The requests the libraries make of a descriptor's device: whether standard error is a terminal,
// and how much a descriptor holds. Pushing input into a terminal (TIOCSTI), or any other request,
// is refused.
constexpr scmp_datum_t deviceRequests[] = {TCGETS, TIOCGWINSZ, FIONREAD};

// What it may change of its descriptors: their flags and copies, never their owner (which would
// signal another process).
constexpr scmp_datum_t descriptorCommands[] = {F_GETFD, F_SETFD, F_GETFL, F_SETFL, F_DUPFD, F_DUPFD_CLOEXEC};

// What it may say of its memory's use: hints, never marks that reach the system's memory handling.
constexpr scmp_datum_t memoryAdvice[] = {MADV_NORMAL, MADV_RANDOM,   MADV_SEQUENTIAL, MADV_WILLNEED, MADV_DONTNEED,
                                         MADV_FREE,   MADV_DONTDUMP, MADV_DODUMP,     MADV_HUGEPAGE, MADV_NOHUGEPAGE};

// What it may set of itself: its threads' names.
constexpr scmp_datum_t processOptions[] = {PR_SET_NAME, PR_GET_NAME};

// An open that writes, creates or truncates: either access mode that writes, creation, truncation
// or a nameless new file.
constexpr scmp_datum_t writingOpenFlags = O_ACCMODE | O_CREAT | O_TRUNC | 020000000;

// A new thread shares the memory, files and signal handling of the process and joins it; a copy of
// the process, or one in namespaces of its own, is refused.
constexpr scmp_datum_t threadFlags = CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SIGHAND | CLONE_THREAD;
constexpr scmp_datum_t threadMask = threadFlags | CLONE_NEWNS | CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET |
                                    CLONE_NEWIPC | CLONE_NEWUTS | CLONE_NEWCGROUP | CLONE_PARENT | CLONE_VFORK;

class FilterBuilder {
public:
  explicit FilterBuilder(scmp_filter_ctx filter) : filter_(filter) {}

  bool allow(int call) { return add(SCMP_ACT_ALLOW, call, nullptr); }

  // Allowed when argument `position` equals `value`.
  bool allowWhen(int call, unsigned position, scmp_datum_t value)
  {
    const scmp_arg_cmp condition = SCMP_CMP(position, SCMP_CMP_EQ, value);
    return add(SCMP_ACT_ALLOW, call, &condition);
  }

  // Allowed when argument `position` equals one of `values`.
  template <size_t count>
  bool allowWhenOneOf(int call, unsigned position, const scmp_datum_t (&values)[count])
  {
    for (const scmp_datum_t value : values) {
      if (!allowWhen(call, position, value))
        return false;
    }
    return true;
  }

  // Allowed when argument `position` masked by `mask` equals `value`.
  bool allowWhenMasked(int call, unsigned position, scmp_datum_t mask, scmp_datum_t value)
  {
    const scmp_arg_cmp condition = SCMP_CMP(position, SCMP_CMP_MASKED_EQ, mask, value);
    return add(SCMP_ACT_ALLOW, call, &condition);
  }

  bool answer(int call, uint32_t action) { return add(action, call, nullptr); }

private:
  bool add(uint32_t action, int call, const scmp_arg_cmp* condition)
  {
    return seccomp_rule_add_array(filter_, action, call, condition != nullptr ? 1 : 0, condition) == 0;
  }

  scmp_filter_ctx filter_;
};

bool allowFreeCalls(FilterBuilder& rules)
{
  for (const int call : freeCalls) {
    if (!rules.allow(call))
      return false;
  }
  return true;
}

// Calls whose arguments decide whether they stay within the process.
bool allowCheckedCalls(FilterBuilder& rules, int channel)
{
  const auto self = static_cast<scmp_datum_t>(::getpid());
  return rules.allowWhenMasked(SCMP_SYS(openat), 2, writingOpenFlags, 0) &&
         rules.allowWhenMasked(SCMP_SYS(open), 1, writingOpenFlags, 0) &&
         rules.allowWhenMasked(SCMP_SYS(clone), 0, threadMask, threadFlags) &&
         // The C library falls back to clone when the kernel lacks clone3.
         rules.answer(SCMP_SYS(clone3), SCMP_ACT_ERRNO(ENOSYS)) && rules.allowWhen(SCMP_SYS(kill), 0, self) &&
         rules.allowWhen(SCMP_SYS(tgkill), 0, self) && rules.allowWhen(SCMP_SYS(prlimit64), 0, 0) &&
         rules.allowWhen(SCMP_SYS(prlimit64), 0, self) && rules.allowWhen(SCMP_SYS(sendto), 0, channel) &&
         rules.allowWhen(SCMP_SYS(recvmsg), 0, channel) && rules.allowWhenOneOf(SCMP_SYS(ioctl), 1, deviceRequests) &&
         rules.allowWhenOneOf(SCMP_SYS(fcntl), 1, descriptorCommands) &&
         rules.allowWhenOneOf(SCMP_SYS(madvise), 2, memoryAdvice) &&
         rules.allowWhenOneOf(SCMP_SYS(prctl), 0, processOptions);
}

}  // namespace

juce::Result loadSystemCallFilter(int channel)
{
  const Filter filter(seccomp_init(SCMP_ACT_ERRNO(EPERM)));
  if (filter == nullptr)
    return juce::Result::fail("seccomp_init failed");
  // Nothing in the process makes calls through another architecture's numbers: such a call can
  // only be an attempt to pass the rules under another name.
  if (seccomp_attr_set(filter.get(), SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_KILL_PROCESS) != 0 ||
      seccomp_attr_set(filter.get(), SCMP_FLTATR_CTL_TSYNC, 1) != 0)
    return juce::Result::fail("seccomp_attr_set failed");
  FilterBuilder rules(filter.get());
  if (!allowFreeCalls(rules) || !allowCheckedCalls(rules, channel))
    return juce::Result::fail("seccomp_rule_add failed");
  const int loaded = seccomp_load(filter.get());
  if (loaded != 0)
    return juce::Result::fail("seccomp_load failed: " + juce::String(std::strerror(-loaded)));
  return juce::Result::ok();
}

}  // namespace brevlan
