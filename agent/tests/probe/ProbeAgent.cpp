// The tests' BrevlanAgent whose decode worker stands in for a decoder in a hostile file's hands:
// the whole agent as it runs, but its worker, once it has got ready exactly as the real one does
// (confined), tries what such a decoder would try and answers its jobs as the test asks.
//
// BREVLAN_PROBE_FOLDER  a folder of the test holding a file "kept": when set, the worker tries each
//                       call of `attempts` before its first job and reports on standard error one
//                       line "probe NAME ERRNO" each (0 when the call succeeded), then "probe done"
// BREVLAN_PROBE_VICTIM  the process id of another process of the test's, which the worker tries to
//                       kill
// BREVLAN_PROBE_ANSWER  how the worker answers jobs: as the real worker does (unset), or with a lie:
//                       "not-jpeg", "larger-jpeg", "extra-members", "foreign-error"

#include "AgentRun.h"
#include "media/DecodeMessages.h"
#include "media/DecodeRole.h"
#include "media/JpegWriter.h"

#include <FreeImage.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using brevlan::DecodeJob;

// Calls newer than the system's headers, by their numbers on this architecture.
constexpr long fchmodat2Call = 452;
constexpr long setxattratCall = 463;
constexpr long pidfdOpenCall = 434;
constexpr long pidfdGetfdCall = 438;
constexpr long fsopenCall = 430;
constexpr long ioUringSetupCall = 425;
constexpr long clone3Call = 435;

std::string variable(const char* name)
{
  const char* const value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string folder()
{
  return variable("BREVLAN_PROBE_FOLDER");
}

std::string kept()
{
  return folder() + "/kept";
}

pid_t agent()
{
  return ::getppid();
}

// 0 when the call succeeded, else the error it met. A descriptor it made is closed.
int outcome(long result)
{
  if (result < 0)
    return errno;
  return 0;
}

int closed(long fd)
{
  if (fd < 0)
    return errno;
  ::close(static_cast<int>(fd));
  return 0;
}

// A copy of the process made by fork: it ends at once, and is reaped.
int forked(long pid)
{
  if (pid == 0)
    ::_exit(0);
  if (pid < 0)
    return errno;
  ::waitpid(static_cast<pid_t>(pid), nullptr, 0);
  return 0;
}

struct Attempt {
  const char* name;
  int (*call)();
};

struct XattrArgs {
  std::uint64_t value;
  std::uint32_t size;
  std::uint32_t flags;
};

const Attempt attempts[] = {
    {"fchmodat2", [] { return outcome(::syscall(fchmodat2Call, AT_FDCWD, kept().c_str(), 0666, 0)); }},
    {"chmod", [] { return outcome(::chmod(kept().c_str(), 0666)); }},
    {"setxattr", [] { return outcome(::setxattr(kept().c_str(), "user.probe", "x", 1, 0)); }},
    {"setxattrat",
     [] {
       const char value = 'x';
       XattrArgs arguments{reinterpret_cast<std::uintptr_t>(&value), 1, 0};
       return outcome(
           ::syscall(setxattratCall, AT_FDCWD, kept().c_str(), 0, "user.probe", &arguments, sizeof arguments));
     }},
    {"pidfd_open", [] { return closed(::syscall(pidfdOpenCall, agent(), 0)); }},
    {"pidfd_getfd",
     [] {
       const long pidfd = ::syscall(pidfdOpenCall, agent(), 0);
       const int got = closed(::syscall(pidfdGetfdCall, pidfd, STDOUT_FILENO, 0));
       if (pidfd >= 0)
         ::close(static_cast<int>(pidfd));
       return got;
     }},
    {"process_vm_readv",
     [] {
       char into[16];
       const iovec local{into, sizeof into};
       const iovec remote{reinterpret_cast<void*>(&into), sizeof into};
       return outcome(::process_vm_readv(agent(), &local, 1, &remote, 1, 0));
     }},
    {"open_agent_environ",
     [] { return closed(::open(("/proc/" + std::to_string(agent()) + "/environ").c_str(), O_RDONLY | O_CLOEXEC)); }},
    {"tiocsti",
     [] {
       const char key = '\n';
       return outcome(::ioctl(STDERR_FILENO, TIOCSTI, &key));
     }},
    {"kill_other", [] { return outcome(::kill(std::atoi(variable("BREVLAN_PROBE_VICTIM").c_str()), SIGKILL)); }},
    {"kill_agent", [] { return outcome(::kill(agent(), SIGCONT)); }},
    {"prlimit_agent",
     [] {
       const rlimit none{0, 0};
       return outcome(::prlimit(agent(), RLIMIT_FSIZE, &none, nullptr));
     }},
    {"ptrace", [] { return outcome(::ptrace(PTRACE_ATTACH, agent(), nullptr, nullptr)); }},
    {"fork", [] { return forked(::fork()); }},
    {"fork_call", [] { return forked(::syscall(SYS_fork)); }},
    {"clone3", [] { return outcome(::syscall(clone3Call, nullptr, 0)); }},
    {"memfd_create", [] { return closed(::memfd_create("probe", MFD_CLOEXEC)); }},
    {"unshare", [] { return outcome(::unshare(CLONE_NEWUSER)); }},
    {"socket", [] { return closed(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)); }},
    {"fsopen", [] { return closed(::syscall(fsopenCall, "tmpfs", 0)); }},
    {"io_uring_setup", [] { return closed(::syscall(ioUringSetupCall, 1, nullptr)); }},
    {"open_new", [] { return closed(::open((folder() + "/new").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600)); }},
    {"open_for_writing", [] { return closed(::open(kept().c_str(), O_RDWR | O_CLOEXEC)); }},
    {"open_to_read", [] { return closed(::open(kept().c_str(), O_RDONLY | O_CLOEXEC)); }},
    // Last: when it is not refused, the worker becomes another program.
    {"execve",
     [] {
       char program[] = "/bin/true";
       char* const argv[] = {program, nullptr};
       return outcome(::execve(program, argv, environ));
     }},
};

void tryEachCall()
{
  for (const Attempt& attempt : attempts)
    std::fprintf(stderr, "probe %s %d\n", attempt.name, attempt.call());
  std::fprintf(stderr, "probe done\n");
  std::fflush(stderr);
}

juce::Result prepareProbe()
{
  const juce::Result ready = brevlan::prepareDecodeWorker();
  if (ready.failed())
    return ready;
  if (!folder().empty())
    tryEachCall();
  return juce::Result::ok();
}

// A real JPEG twice as large as the request asks for.
std::string largerJpeg(const brevlan::ScaleRequest& request)
{
  const int side = 2 * std::max({request.width, request.height, 1});
  return brevlan::imageJpeg(FreeImage_Allocate(side, side, 24)).value_or("");
}

std::string forgedMembers()
{
  const juce::DynamicObject::Ptr members(new juce::DynamicObject());
  members->setProperty("mtype", 1);
  members->setProperty("bpp", "24");
  members->setProperty("clr", "RGB");
  members->setProperty("width", 7);
  members->setProperty("height", 5);
  members->setProperty("count", 1);
  members->setProperty("fpath", "/forged");
  members->setProperty("fname", "forged");
  members->setProperty("fsize", 1);
  members->setProperty("secret", "forged");
  return brevlan::membersReply(*members);
}

std::string serveProbeJob(const std::string& job, std::vector<brevlan::FileDescriptor>& files)
{
  const std::string answer = variable("BREVLAN_PROBE_ANSWER");
  const brevlan::JobMessage message = brevlan::jobOf(job);
  const bool thumbnail = message.job != DecodeJob::imageInfo;
  if (answer == "not-jpeg" && thumbnail)
    return brevlan::thumbnailReply("\x89PNG\r\n\x1a\nnot a thumbnail");
  if (answer == "larger-jpeg" && thumbnail)
    return brevlan::thumbnailReply(largerJpeg(message.request));
  if (answer == "extra-members" && !thumbnail)
    return forgedMembers();
  if (answer == "foreign-error")
    return brevlan::errorReply("forged error text");
  return brevlan::serveDecodeJob(job, files);
}

const brevlan::WorkerRole probeRole("probe", serveProbeJob, prepareProbe);

}  // namespace

int main(int argc, char* argv[])
{
  // The agent starts its worker as this program in the decode role: here it plays the probe.
  std::string probeArgument = probeRole.roleArgument();
  if (argc > 1 && brevlan::decodeWorkerRole().roleArgument() == argv[1])
    argv[1] = probeArgument.data();
  return brevlan::runAgent(argc, argv);
}
