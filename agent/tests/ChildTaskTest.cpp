// Work in bounded child processes: a one-off task (what comes back, how each kind of end is told
// apart, the bounds it runs under), and the decode worker that serves job after job.

#include "media/BoundedDecode.h"
#include "platform/ChildTask.h"
#include "platform/WorkerProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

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

struct ChildCase {
  const char* label;
  std::function<int(int)> task;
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
    {"ExitStatusComesBack", [](int) { return 3; }, ample, 3, ""},
    {"ReportComesBack", [](int fd) { return writeText(fd, "made it") ? 0 : 1; }, ample, 0, "made it"},
    {"ReportIsKeptUpToItsBound",
     [](int fd) { return writeText(fd, std::string(brevlan::maxReportBytes + 5000, 'r')) ? 0 : 1; }, ample, 0,
     std::string(brevlan::maxReportBytes, 'r')},
    {"ExceptionEndsWithStatus70", [](int) -> int { throw std::runtime_error("broken"); }, ample, 70, ""},
    {"AbortIsNoExitStatus",
     [](int fd) {
       writeText(fd, "partial");
       std::abort();
       return 0;
     },
     ample, std::nullopt, "partial"},
    {"OverrunIsKilledAtTheDeadline",
     [](int) {
       for (;;)
         ::pause();
       return 0;
     },
     std::chrono::milliseconds(200), std::nullopt, ""},
    {"StandardInputAndOutputAreNothing",
     [](int fd) { return writeText(fd, linkTarget("/proc/self/fd/0") + " " + linkTarget("/proc/self/fd/1")) ? 0 : 1; },
     ample, 0, "/dev/null /dev/null"},
    {"NoCoreFileIsWritten",
     [](int fd) {
       rlimit core{};
       ::getrlimit(RLIMIT_CORE, &core);
       return writeText(fd, std::to_string(core.rlim_max)) ? 0 : 1;
     },
     ample, 0, "0"},
};

class ChildTask : public ::testing::TestWithParam<ChildCase> {};

TEST_P(ChildTask, EndsAsItsWorkDid)
{
  const ChildCase& c = GetParam();
  const ChildEnd end = runInChild(c.task, c.time);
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

std::string serveTestJob(const std::string& job)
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
  return "done: " + job;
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
  brevlan::WorkerProcess worker(serveTestJob);
  const auto time = std::chrono::milliseconds(300);
  ASSERT_EQ(worker.run("first", std::chrono::seconds(30)), std::optional<std::string>("done: first"));
  const int first = worker.pid();

  EXPECT_EQ(worker.run(GetParam().job, GetParam().job == "hang" ? time : std::chrono::seconds(30)), GetParam().reply);
  // The same process goes on after a reply; after no reply there is none until the next job.
  EXPECT_EQ(worker.pid(), GetParam().reply ? first : -1);
  EXPECT_EQ(worker.run("next", std::chrono::seconds(30)), std::optional<std::string>("done: next"));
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
  const auto isOpen = [](int fd) { return ::fcntl(fd, F_GETFD) >= 0 ? "open" : "closed"; };
  const ChildEnd end = runInChild(
      [&](int report) {
        return writeText(report, std::string(isOpen(ends[0])) + " " + isOpen(ends[1]) + " " + isOpen(STDERR_FILENO))
                   ? 0
                   : 1;
      },
      ample);
  EXPECT_EQ(end.report, "closed closed open");
  brevlan::WorkerProcess worker([&](const std::string&) {
    return std::string(isOpen(ends[0])) + " " + isOpen(ends[1]) + " " + isOpen(STDERR_FILENO);
  });
  EXPECT_EQ(worker.run("", std::chrono::seconds(30)), std::optional<std::string>("closed closed open"));
  ::close(ends[0]);
  ::close(ends[1]);
}

// More than the bound is never granted: the allocation fails (or, where the allocator ends the
// process on a failed allocation, as under the address sanitizer, the worker ends).
TEST(DecodeWorkerMemory, MoreThanTheBoundIsNeverGranted)
{
  brevlan::WorkerProcess worker(serveTestJob);
  const std::optional<std::string> reply = worker.run("beyond the memory bound", std::chrono::seconds(30));
  EXPECT_NE(reply, std::optional<std::string>("granted"));
}

// A copy of the owner made by fork (a test's child that gives up rights or sets limits) gets a
// worker of its own, with its rights and limits, and leaves the owner's alone.
TEST(DecodeWorkerLife, AForkedCopyStartsAWorkerOfItsOwn)
{
  brevlan::WorkerProcess worker([](const std::string&) { return std::to_string(::getppid()); });
  ASSERT_EQ(worker.run("", std::chrono::seconds(30)), std::optional<std::string>(std::to_string(::getpid())));
  const ChildEnd copy = runInChild(
      [&](int report) {
        const std::optional<std::string> parent = worker.run("", std::chrono::seconds(30));
        return parent && writeText(report, *parent == std::to_string(::getpid()) ? "own" : "owner's") ? 0 : 1;
      },
      ample);
  EXPECT_EQ(copy.report, "own");
  EXPECT_EQ(worker.run("", std::chrono::seconds(30)), std::optional<std::string>(std::to_string(::getpid())));
}

// A worker that is gone between jobs (ended from outside) is replaced for the next job.
TEST(DecodeWorkerLife, AWorkerKilledBetweenJobsIsReplaced)
{
  brevlan::WorkerProcess worker(serveTestJob);
  ASSERT_TRUE(worker.run("one", std::chrono::seconds(30)));
  ::kill(worker.pid(), SIGKILL);
  EXPECT_EQ(worker.run("two", std::chrono::seconds(30)), std::nullopt);
  EXPECT_EQ(worker.run("three", std::chrono::seconds(30)), std::optional<std::string>("done: three"));
}

}  // namespace
