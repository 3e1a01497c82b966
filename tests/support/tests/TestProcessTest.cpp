// The process helper every test spawner is built on, checked against real programs: what a child
// inherits from the test process and what not, where its streams go, and that it never outlives
// its object.

#include "CaseName.h"
#include "ProcessDriver.h"
#include "ScopedVariable.h"
#include "TempFolder.h"
#include "TestProcess.h"
#include "WaitUntil.h"

#include <gtest/gtest-spi.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {
namespace {

const auto patience = std::chrono::seconds(20);

// The value of one field of /proc/<pid>/status, e.g. SigIgn.
std::string statusField(pid_t pid, const std::string& name)
{
  std::istringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(name + ":\t", 0) == 0)
      return line.substr(name.size() + 2);
  }
  return "(missing)";
}

std::set<int> openDescriptors(pid_t pid)
{
  std::set<int> fds;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
    fds.insert(std::stoi(entry.path().filename().string()));
  return fds;
}

// A program that keeps whatever it inherited and runs until it is ended.
ChildSetup sleeper()
{
  ChildSetup setup;
  setup.argv = {"/bin/sleep", "600"};
  return setup;
}

// The test process ignores and blocks signals as a test (or the code it tests in process) may,
// and puts everything back at the end.
class ChangedSignals {
public:
  ChangedSignals()
  {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    for (std::size_t i = 0; i < ignored.size(); ++i)
      ::sigaction(ignored[i], &ignore, &before[i]);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigaddset(&blocked, SIGCHLD);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &mask);
  }
  ~ChangedSignals()
  {
    ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    for (std::size_t i = 0; i < ignored.size(); ++i)
      ::sigaction(ignored[i], &before[i], nullptr);
  }

private:
  static constexpr std::array<int, 4> ignored = {SIGPIPE, SIGINT, SIGTERM, SIGHUP};
  std::array<struct sigaction, 4> before{};
  sigset_t mask{};
};

TEST(TestProcess, ChildStartsWithEverySignalAtItsDefaultAndNoneBlocked)
{
  const ChangedSignals changed;
  TestProcess child(sleeper());
  // Apart from the two signals the C library keeps for itself (32 and 33), which its posix_spawn
  // always leaves ignored.
  const unsigned long long libraryOwn = 3ull << 31;
  EXPECT_EQ(std::stoull(statusField(child.pid(), "SigIgn"), nullptr, 16) & ~libraryOwn, 0u);
  EXPECT_EQ(statusField(child.pid(), "SigBlk"), "0000000000000000");
}

TEST(TestProcess, DescriptorsBeyondTheStandardOnesStayInTheTestProcess)
{
  // As a library might open them: without close-on-exec.
  const UniqueFd file(::open("/dev/null", O_RDONLY));
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const UniqueFd readEnd(ends[0]);
  const UniqueFd writeEnd(ends[1]);
  ChildSetup setup = sleeper();
  setup.streams = {ChildStream::descriptor(readEnd.get()), ChildStream::pipe(), ChildStream::inherited()};
  TestProcess child(setup);
  // The program itself opens files for a moment as it starts (its locale data): an inherited
  // descriptor would stay, those go.
  const std::set<int> standard{0, 1, 2};
  EXPECT_TRUE(waitUntil([&] { return openDescriptors(child.pid()) == standard; }, std::chrono::seconds(10)))
      << "open: " << testing::PrintToString(openDescriptors(child.pid()));
}

TEST(TestProcess, OutputAndErrorsAppendToOneFileInTheOrderWritten)
{
  TempFolder folder;
  writeFile(folder / "input", "x\n");
  writeFile(folder / "output", "earlier\n");
  ChildSetup setup;
  setup.argv = {"/bin/sh", "-c", "read line; echo \"out $line\"; echo \"err $line\" >&2"};
  setup.streams = {ChildStream::file(folder / "input"), ChildStream::file(folder / "output"),
                   ChildStream::descriptor(1)};
  TestProcess child(setup);
  ASSERT_EQ(child.wait(deadlineIn(patience)), std::optional<int>(0));
  EXPECT_EQ(readFile(folder / "output"), "earlier\nout x\nerr x\n");
}

TEST(TestProcess, AGivenTerminalBecomesTheChildsInput)
{
  int master = -1;
  int slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const UniqueFd masterEnd(master);
  const UniqueFd slaveEnd(slave);
  const std::string name = ::ttyname(slave);
  ChildSetup setup;
  setup.argv = {"/usr/bin/tty"};
  setup.streams = {ChildStream::descriptor(slave), ChildStream::pipe(), ChildStream::pipe()};
  ProcessDriver tty(setup);
  EXPECT_EQ(tty.readLine(deadlineIn(patience)), name);
  EXPECT_EQ(tty.wait(deadlineIn(patience)), 0);
}

TEST(TestProcess, EnvironmentAndFolderAreTheOnesGiven)
{
  TempFolder folder;
  const ScopedVariable kept{"KEPT_FROM_TEST", "kept"};
  const ScopedVariable removed{"REMOVED_FOR_CHILD", "present"};
  ChildSetup setup;
  setup.argv = {"/bin/sh", "-c", "pwd; echo \"$KEPT_FROM_TEST|${REMOVED_FOR_CHILD-unset}|$SET_FOR_CHILD\""};
  setup.environment = {{"REMOVED_FOR_CHILD", ""}, {"SET_FOR_CHILD", "set with = and space"}};
  setup.folder = folder.path().string();
  setup.streams = {ChildStream::nullDevice(), ChildStream::pipe(), ChildStream::pipe()};
  ProcessDriver child(setup);
  EXPECT_EQ(child.readLine(deadlineIn(patience)), std::filesystem::canonical(folder.path()).string());
  EXPECT_EQ(child.readLine(deadlineIn(patience)), "kept|unset|set with = and space");
  EXPECT_EQ(child.wait(deadlineIn(patience)), 0);
}

struct StartFailure {
  const char* name;
  const char* program;
  const char* folder;
};

void PrintTo(const StartFailure& c, std::ostream* out)
{
  *out << c.name;
}

class TestProcessStartFailure : public testing::TestWithParam<StartFailure> {};

TEST_P(TestProcessStartFailure, ThrowsInsteadOfRunningAnythingElse)
{
  ChildSetup setup;
  setup.argv = {GetParam().program};
  setup.folder = GetParam().folder;
  try {
    TestProcess child(setup);
    FAIL() << "started " << child.pid();
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().program), std::string::npos) << error.what();
  }
  // The failed child is reaped, not left as a zombie.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

const StartFailure startFailures[] = {
    {"missing program", "/nonexistent/program", ""},
    {"program not on PATH", "no-such-program-anywhere", ""},
    {"missing working folder", "/bin/true", "/nonexistent/folder"},
};

INSTANTIATE_TEST_SUITE_P(Cases, TestProcessStartFailure, testing::ValuesIn(startFailures), CaseName());

struct Ending {
  const char* name;
  // Run by sh with the path of a file it may write as $1; "ready" on its output once it waits.
  const char* script;
  std::chrono::milliseconds grace;
  // What the file holds once the object has gone.
  const char* written;
};

void PrintTo(const Ending& c, std::ostream* out)
{
  *out << c.name;
}

class TestProcessEnding : public testing::TestWithParam<Ending> {};

TEST_P(TestProcessEnding, IsStoppedAsItsParentWouldAndNoProcessNorZombieOutlivesTheObject)
{
  TempFolder folder;
  ChildSetup setup;
  setup.argv = {"/bin/sh", "-c", GetParam().script, "sh", folder / "written"};
  setup.streams = {ChildStream::pipe(), ChildStream::pipe(), ChildStream::nullDevice()};
  setup.stopGrace = GetParam().grace;
  pid_t pid = -1;
  {
    ProcessDriver child(setup);
    pid = child.pid();
    ASSERT_EQ(child.readLine(deadlineIn(patience)), "ready");
  }
  // Gone, and reaped: a zombie would still take a signal.
  EXPECT_EQ(::kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
  EXPECT_EQ(std::filesystem::exists(folder / "written") ? readFile(folder / "written") : "", GetParam().written);
}

const auto longGrace = std::chrono::milliseconds(10000);
const auto shortGrace = std::chrono::milliseconds(200);

const Ending endings[] = {
    {"runs on", "echo ready; exec sleep 600", longGrace, ""},
    {"cleans up on SIGTERM", "sleep 600 & trap 'echo cleaned >\"$1\"; kill -KILL $!; exit 0' TERM; echo ready; wait",
     longGrace, "cleaned\n"},
    {"ends when its input closes", "trap '' TERM; echo ready; cat >/dev/null; echo input closed >\"$1\"", longGrace,
     "input closed\n"},
    {"ignores SIGTERM and its input", "trap '' TERM; echo ready; exec sleep 600", shortGrace, ""},
    {"ended by itself", "echo ready", shortGrace, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, TestProcessEnding, testing::ValuesIn(endings), CaseName());

// The messages of the failures the statement adds, which then fail not the test running it.
std::vector<std::string> failuresOf(const std::function<void()>& statement)
{
  testing::TestPartResultArray failures;
  {
    const testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    statement();
  }
  std::vector<std::string> messages;
  for (int i = 0; i < failures.size(); ++i)
    messages.push_back(failures.GetTestPartResult(i).message());
  return messages;
}

struct Leftover {
  const char* name;
  // Run by sh; writes the id of the process it leaves behind (or none) on its output.
  const char* script;
  bool left;
};

void PrintTo(const Leftover& c, std::ostream* out)
{
  *out << c.name;
}

class TestProcessLeftover : public testing::TestWithParam<Leftover> {};

TEST_P(TestProcessLeftover, WhatTheChildLeavesInItsSessionFailsTheTestAndIsKilled)
{
  ChildSetup setup;
  setup.argv = {"/bin/sh", "-c", GetParam().script};
  setup.streams = {ChildStream::pipe(), ChildStream::pipe(), ChildStream::nullDevice()};
  setup.stopGrace = shortGrace;
  pid_t left = -1;
  const std::vector<std::string> failures = failuresOf([&] {
    ProcessDriver child(setup);
    left = std::stoi(child.readLine(deadlineIn(patience)).value_or("0"));
  });
  ASSERT_GT(left, 0);
  if (!GetParam().left) {
    EXPECT_EQ(failures, std::vector<std::string>());
    return;
  }
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(
      failures[0].find("/bin/sh left processes behind after it was stopped: " + std::to_string(left) + " (sleep)"),
      std::string::npos)
      << failures[0];
  // Killed: whoever adopted it reaps it.
  EXPECT_TRUE(waitUntil([left] { return ::kill(left, 0) != 0; }, deadlineIn(patience)));
}

const Leftover leftovers[] = {
    {"a child that outlives it", "sleep 600 >/dev/null & echo $!; exec sleep 600", true},
    {"a child in a group of its own",
     "perl -e 'setpgrp(0, 0); exec \"sleep\", \"600\"' >/dev/null & echo $!; exec sleep 600", true},
    {"a child it ends itself", "trap 'kill -KILL $!; exit 0' TERM; sleep 600 >/dev/null & echo $!; wait", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, TestProcessLeftover, testing::ValuesIn(leftovers), CaseName());

TEST(TestProcess, WaitEndsAtTheDeadlineAndSeesTheSignalThatEndedTheChild)
{
  TestProcess child(sleeper());
  EXPECT_EQ(child.wait(deadlineIn(std::chrono::milliseconds(50))), std::nullopt);
  child.signal(SIGTERM);
  const std::optional<int> status = child.wait(deadlineIn(patience));
  ASSERT_TRUE(status);
  EXPECT_EQ(exitCodeOf(*status), 128 + SIGTERM);
}

struct Body {
  const char* name;
  std::function<int()> run;
  int exitCode;
};

void PrintTo(const Body& c, std::ostream* out)
{
  *out << c.name;
}

class TestProcessBody : public testing::TestWithParam<Body> {};

TEST_P(TestProcessBody, RunsInAChildWhoseExitCodeIsItsResult)
{
  const pid_t self = ::getpid();
  TestProcess child([&] { return ::getpid() != self ? GetParam().run() : 99; });
  const std::optional<int> status = child.wait(deadlineIn(patience));
  ASSERT_TRUE(status);
  EXPECT_EQ(exitCodeOf(*status), GetParam().exitCode);
}

const Body bodies[] = {
    {"returns", [] { return 7; }, 7},
    {"is killed", [] { return ::raise(SIGKILL); }, 128 + SIGKILL},
    {"throws", []() -> int { throw std::runtime_error("failed"); }, 255},
};

INSTANTIATE_TEST_SUITE_P(Cases, TestProcessBody, testing::ValuesIn(bodies), CaseName());

}  // namespace
}  // namespace testsupport
