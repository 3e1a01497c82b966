// Work in bounded child processes: a one-off task (what comes back, how each kind of end is told
// apart, the bounds it runs under), and the decode worker that serves job after job.

#include "isolation/ChildTask.h"
#include "isolation/Confinement.h"
#include "isolation/WorkerProcess.h"
#include "media/BoundedDecode.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/landlock.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>

extern char** environ;

using brevlan::ChildEnd;
using brevlan::runInChild;

namespace {

bool writeText(int fd, const std::string& text)
{
  return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::string linkTarget(const char* path)
{
  char target[PATH_MAX] = {};
  const ssize_t length = ::readlink(path, target, sizeof target - 1);
  return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string();
}

// The tests' own child roles. Each child is this test program started anew, so what a task does
// is chosen by its argument.
std::string isOpen(int fd)
{
  return ::fcntl(fd, F_GETFD) >= 0 ? "open" : "closed";
}

// Whether this process holds a descriptor of the open file `link` names (as /proc shows it, such
// as "pipe:[1234]"), and whether its standard error is open. A child is a program started anew,
// which opens descriptors of its own, so the parent's numbers say nothing.
std::string descriptorsOpen(const std::string& link)
{
  bool held = false;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    held = held || linkTarget(entry.path().c_str()) == link;
  return std::string(held ? "held" : "not held") + ", standard error " + isOpen(STDERR_FILENO);
}

int runTestTask(const std::string& argument, int fd)
{
  if (argument == "exit 3")
    return 3;
  if (argument == "report")
    return writeText(fd, "made it") ? 0 : 1;
  if (argument == "long report")
    return writeText(fd, std::string(brevlan::maxReportBytes + 5000, 'r')) ? 0 : 1;
  if (argument == "throw")
    throw std::runtime_error("broken");
  if (argument == "abort") {
    writeText(fd, "partial");
    std::abort();
  }
  if (argument == "hang")
    for (;;)
      ::pause();
  if (argument == "standard streams")
    return writeText(fd, linkTarget("/proc/self/fd/0") + " " + linkTarget("/proc/self/fd/1")) ? 0 : 1;
  if (argument == "core limit") {
    rlimit core{};
    ::getrlimit(RLIMIT_CORE, &core);
    return writeText(fd, std::to_string(core.rlim_max)) ? 0 : 1;
  }
  if (argument.rfind("descriptors ", 0) == 0)
    return writeText(fd, descriptorsOpen(argument.substr(12))) ? 0 : 1;
  return writeText(fd, "unknown task") ? 0 : 1;
}

const brevlan::TaskRole testTask("test-task", runTestTask);

struct ChildCase {
  const char* label;
  std::string argument;
  std::chrono::milliseconds time;
  std::optional<int> exitCode;  // nothing: killed, or ended by a signal
  std::string report;
};

void PrintTo(const ChildCase& c, std::ostream* out)
{
  *out << c.label;
}

constexpr std::chrono::milliseconds ample = std::chrono::seconds(30);

const ChildCase childCases[] = {
    {"ExitStatusComesBack", "exit 3", ample, 3, ""},
    {"ReportComesBack", "report", ample, 0, "made it"},
    {"ReportIsKeptUpToItsBound", "long report", ample, 0, std::string(brevlan::maxReportBytes, 'r')},
    {"ExceptionEndsWithStatus70", "throw", ample, 70, ""},
    {"AbortIsNoExitStatus", "abort", ample, std::nullopt, "partial"},
    {"OverrunIsKilledAtTheDeadline", "hang", std::chrono::milliseconds(200), std::nullopt, ""},
    {"StandardInputAndOutputAreNothing", "standard streams", ample, 0, "/dev/null /dev/null"},
    {"NoCoreFileIsWritten", "core limit", ample, 0, "0"},
};

class ChildTask : public ::testing::TestWithParam<ChildCase> {};

TEST_P(ChildTask, EndsAsItsWorkDid)
{
  const ChildCase& c = GetParam();
  const ChildEnd end = runInChild(testTask, c.argument, c.time);
  EXPECT_EQ(end.exitCode, c.exitCode);
  EXPECT_EQ(end.report, c.report);
}

INSTANTIATE_TEST_SUITE_P(Tasks, ChildTask, ::testing::ValuesIn(childCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The decode worker's process: replies come back, one process serves job after job, and a job
// that breaks it or overruns its time gets no reply and the next job a new process.
struct WorkerCase {
  const char* label;
  std::string job;
  std::optional<std::string> reply;  // nothing: the worker was ended
};

void PrintTo(const WorkerCase& c, std::ostream* out)
{
  *out << c.label;
}

// Set by a job that asks the worker to end after its reply.
bool retiring = false;

std::string serveTestJob(const std::string& job, std::vector<brevlan::FileDescriptor>&)
{
  if (job == "abort")
    std::abort();
  if (job == "throw")
    throw std::runtime_error("broken");
  if (job == "hang")
    for (;;)
      ::pause();
  if (job == "beyond the memory bound") {
    brevlan::boundDecodeMemory();
    void* const block = std::malloc(static_cast<size_t>(brevlan::decodeAddressSpace) + (size_t(256) << 20));
    return block == nullptr ? "refused" : "granted";
  }
  if (job == "within the memory bound") {
    brevlan::boundDecodeMemory();
    void* const block = std::malloc(size_t(256) << 20);
    std::free(block);
    return block == nullptr ? "refused" : "granted";
  }
  if (job == "parent")
    return std::to_string(::getppid());
  if (job.rfind("descriptors ", 0) == 0)
    return descriptorsOpen(job.substr(12));
  if (job == "retire")
    retiring = true;
  return "done: " + job;
}

const brevlan::WorkerRole testWorker("test-worker", serveTestJob, {}, [] { return retiring; });

// The worker's reply to the job; nothing when it broke or overran.
std::optional<std::string> runJob(brevlan::WorkerProcess& worker, const std::string& job,
                                  std::chrono::milliseconds time = std::chrono::seconds(30))
{
  const brevlan::WorkerReply reply = worker.run(job, {}, time, brevlan::maxMessageBytes);
  if (reply.kind != brevlan::WorkerReply::Kind::replied)
    return std::nullopt;
  return reply.text;
}

const WorkerCase workerCases[] = {
    {"ReplyComesBack", "picture", std::string("done: picture")},
    {"EmptyJobAndReply", "", std::string("done: ")},
    {"AbortEndsTheWorker", "abort", std::nullopt},
    {"ExceptionEndsTheWorker", "throw", std::nullopt},
    {"OverrunEndsTheWorker", "hang", std::nullopt},
    {"AllocationWithinTheMemoryBoundIsGranted", "within the memory bound", std::string("granted")},
};

class DecodeWorker : public ::testing::TestWithParam<WorkerCase> {};

TEST_P(DecodeWorker, AnswersOrIsEndedAndTheNextJobIsServed)
{
  brevlan::WorkerProcess worker(testWorker);
  const auto time = std::chrono::milliseconds(300);
  ASSERT_EQ(runJob(worker, "first"), std::optional<std::string>("done: first"));
  const int first = worker.pid();

  EXPECT_EQ(runJob(worker, GetParam().job, GetParam().job == "hang" ? time : std::chrono::seconds(30)),
            GetParam().reply);
  // The same process goes on after a reply; after no reply there is none until the next job.
  EXPECT_EQ(worker.pid(), GetParam().reply ? first : -1);
  EXPECT_EQ(runJob(worker, "next"), std::optional<std::string>("done: next"));
  EXPECT_GT(worker.pid(), 0);
}

INSTANTIATE_TEST_SUITE_P(Jobs, DecodeWorker, ::testing::ValuesIn(workerCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Neither kind of child holds a descriptor the agent had open: the agent's keep-awake lock is one,
// released when the agent closes it only if no child holds a copy.
TEST(ChildDescriptors, OnlyTheChannelAndStandardErrorStayOpen)
{
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string pipe = linkTarget(("/proc/self/fd/" + std::to_string(ends[0])).c_str());
  ASSERT_EQ(descriptorsOpen(pipe), "held, standard error open");
  EXPECT_EQ(runInChild(testTask, "descriptors " + pipe, ample).report, "not held, standard error open");
  brevlan::WorkerProcess worker(testWorker);
  EXPECT_EQ(runJob(worker, "descriptors " + pipe), std::optional<std::string>("not held, standard error open"));
  ::close(ends[0]);
  ::close(ends[1]);
}

// More than the bound is never granted: the allocation fails (or, where the allocator ends the
// process on a failed allocation, as under the address sanitizer, the worker ends).
TEST(DecodeWorkerMemory, MoreThanTheBoundIsNeverGranted)
{
  brevlan::WorkerProcess worker(testWorker);
  const std::optional<std::string> reply = runJob(worker, "beyond the memory bound");
  EXPECT_NE(reply, std::optional<std::string>("granted"));
}

// Whether `pid` is a child of this process that has ended and was never reaped.
bool isUnreapedChild(pid_t pid)
{
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// A copy of the owner made by fork gets a worker of its own, with its own rights and limits, and
// leaves the owner's alone.
TEST(DecodeWorkerLife, AForkedCopyStartsAWorkerOfItsOwn)
{
  brevlan::WorkerProcess worker(testWorker);
  ASSERT_EQ(runJob(worker, "parent"), std::optional<std::string>(std::to_string(::getpid())));
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const pid_t copy = ::fork();
  if (copy == 0) {
    const std::optional<std::string> parent = runJob(worker, "parent");
    writeText(ends[1], parent && *parent == std::to_string(::getpid()) ? "own" : "owner's");
    ::_exit(0);
  }
  ::close(ends[1]);
  char answer[16] = {};
  EXPECT_GT(::read(ends[0], answer, sizeof answer - 1), 0);
  ::close(ends[0]);
  ::waitpid(copy, nullptr, 0);
  EXPECT_STREQ(answer, "own");
  EXPECT_EQ(runJob(worker, "parent"), std::optional<std::string>(std::to_string(::getpid())));
}

// A worker that is gone between jobs (ended from outside) is reaped and replaced, and the next job
// is answered as a live worker would answer it.
TEST(DecodeWorkerLife, AWorkerKilledBetweenJobsIsReplaced)
{
  brevlan::WorkerProcess worker(testWorker);
  ASSERT_TRUE(runJob(worker, "one"));
  const int killed = worker.pid();
  ::kill(killed, SIGKILL);
  // The job may be sent before the kill has taken effect: the worker then dies before it takes it.
  EXPECT_EQ(runJob(worker, "two"), std::optional<std::string>("done: two"));
  EXPECT_NE(worker.pid(), killed);
  EXPECT_FALSE(isUnreapedChild(killed));
}

// A worker that ends by itself after a reply leaves the next job, sent at once, to a new worker.
TEST(DecodeWorkerLife, AWorkerThatEndsAfterItsReplyLeavesTheNextJobToANewOne)
{
  brevlan::WorkerProcess worker(testWorker);
  for (int round = 0; round < 20; ++round) {
    ASSERT_EQ(runJob(worker, "retire"), std::optional<std::string>("done: retire"));
    const int retired = worker.pid();
    EXPECT_EQ(runJob(worker, "next"), std::optional<std::string>("done: next"));
    EXPECT_NE(worker.pid(), retired);
  }
}

// What a process may still do: each probe gives "done" or the error it met. The folder given is
// the test's, with one file "kept" in it.
struct Probe {
  const char* label;
  int (*attempt)(const std::string& folder);  // 0, or the errno it met
};

bool landlockIsAvailable()
{
  return ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) > 0;
}

int probeResult(bool done)
{
  return done ? 0 : errno;
}

int openNew(const std::string& folder)
{
  const int fd = ::open((folder + "/new").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  return fd >= 0 ? ::close(fd) : errno;
}

int openForWriting(const std::string& folder)
{
  const int fd = ::open((folder + "/kept").c_str(), O_RDWR | O_CLOEXEC);
  return fd >= 0 ? ::close(fd) : errno;
}

int openForReading(const std::string& folder)
{
  const int fd = ::open((folder + "/kept").c_str(), O_RDONLY | O_CLOEXEC);
  return fd >= 0 ? ::close(fd) : errno;
}

int startTrue(const std::string&)
{
  pid_t pid = -1;
  char program[] = "/bin/true";
  char* const argv[] = {program, nullptr};
  const int failed = ::posix_spawn(&pid, program, nullptr, nullptr, argv, environ);
  if (failed != 0)
    return failed;
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child whose program could not be started ends with status 127.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : EPERM;
}

int openSocket(const std::string&)
{
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  return fd >= 0 ? ::close(fd) : errno;
}

int renameKept(const std::string& folder)
{
  return probeResult(::rename((folder + "/kept").c_str(), (folder + "/moved").c_str()) == 0);
}

// The file the first probe made, when it could.
int removeNew(const std::string& folder)
{
  return probeResult(::unlink((folder + "/new").c_str()) == 0);
}

int makeFolder(const std::string& folder)
{
  return probeResult(::mkdir((folder + "/made").c_str(), 0700) == 0);
}

constexpr Probe probes[] = {
    {"create", openNew},    {"write", openForWriting}, {"read", openForReading}, {"exec", startTrue},
    {"socket", openSocket}, {"rename", renameKept},    {"remove", removeNew},    {"mkdir", makeFolder},
};

// Runs every probe in `folder`, after confining itself when asked (with no folder to read by path):
// "label=errno" for each.
int runProbes(const std::string& argument, int report)
{
  const bool confine = argument.rfind("confined ", 0) == 0;
  const std::string folder = argument.substr(argument.find(' ') + 1);
  if (confine && brevlan::confineToDecoding({report, {}}).failed())
    return 1;
  std::string outcomes;
  for (const Probe& probe : probes)
    outcomes += std::string(probe.label) + "=" + std::to_string(probe.attempt(folder)) + " ";
  return writeText(report, outcomes) ? 0 : 1;
}

const brevlan::TaskRole probeTask("probes", runProbes);

// Confined, a process reads only what it may and does nothing else; refused calls fail with an
// error rather than ending it. Unconfined, the same probes all succeed, so each probe can tell.
TEST(Confinement, CannotWriteStartConnectOrReadOutsideItsFolders)
{
  const testsupport::TempFolder temp;
  const std::string folder = temp.path();
  const auto outcomes = [&](const char* mode) {
    {
      std::ofstream(folder + "/kept") << "kept";
    }
    std::filesystem::remove_all(folder + "/made");
    std::filesystem::remove(folder + "/new");
    std::filesystem::remove(folder + "/moved");
    const ChildEnd end = runInChild(probeTask, std::string(mode) + " " + folder, ample);
    EXPECT_EQ(end.exitCode, 0);
    return end.report;
  };
  const std::string refused = std::to_string(EPERM);
  // The test folder is not among the folders it may read by path (where the kernel has Landlock).
  const std::string unreadable = std::to_string(landlockIsAvailable() ? EACCES : 0);
  EXPECT_EQ(outcomes("confined"), "create=" + refused + " write=" + refused + " read=" + unreadable +
                                      " exec=" + refused + " socket=" + refused + " rename=" + refused +
                                      " remove=" + refused + " mkdir=" + refused + " ");
  EXPECT_EQ(outcomes("free"), "create=0 write=0 read=0 exec=0 socket=0 rename=0 remove=0 mkdir=0 ");
}

}  // namespace
