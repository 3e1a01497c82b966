// The launched server's process: output drained while it runs, standard error kept, the end
// noticed, nothing inherited but the three standard streams. Runs the real test media server.

#include "platform/ChildProcess.h"

#include "ScopedVariable.h"
#include "ServerRecord.h"
#include "TempFolder.h"
#include "TestPaths.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

using brevlan::ChildProcess;

namespace {

class LaunchedChild : public testing::Test {
protected:
  std::unique_ptr<ChildProcess> start(std::vector<std::string> options)
  {
    options.insert(options.begin(), testsupport::programPath("BrevlanServer"));
    options.push_back("--record=" + recordPath());
    std::string error;
    auto child = ChildProcess::start(
        options, [this] { ++ends; }, error);
    EXPECT_TRUE(child) << error;
    return child;
  }

  // Runs the event loop until the condition holds or 20 s have passed.
  template <typename Condition>
  bool runUntil(Condition condition)
  {
    return testsupport::waitUntil(
        [&] {
          while (g_main_context_iteration(nullptr, FALSE)) {
          }
          return condition();
        },
        std::chrono::seconds(20));
  }

  std::string recordPath() const { return folder / "record.json"; }

  testsupport::TempFolder folder;
  // The test server writes its process file under the runtime folder; keep it in ours.
  const testsupport::ScopedVariable runtime{"XDG_RUNTIME_DIR", folder.path().string()};
  const testsupport::ScopedVariable display{"DISPLAY", std::nullopt};
  int ends = 0;
};

TEST_F(LaunchedChild, AFloodOfOutputDoesNotStallItAndTheLast64KiBOfErrorAreKept)
{
  auto child = start({"--flood=2097152", "--exit-now"});
  ASSERT_TRUE(runUntil([&] { return ends == 1; }));
  EXPECT_TRUE(child->hasEnded());
  const std::string& error = child->errorOutput();
  EXPECT_EQ(error.size(), ChildProcess::errorOutputLimit);
  EXPECT_EQ(error.substr(error.size() - 11), "\nflood end\n");
}

TEST_F(LaunchedChild, ErrorTextIsKeptAsWritten)
{
  auto child = start({"--stderr=boom\\nbang", "--exit-now", "--exit-code=3"});
  ASSERT_TRUE(runUntil([&] { return ends == 1; }));
  EXPECT_EQ(child->errorOutput(), "boom\nbang");
}

TEST_F(LaunchedChild, ASilentExitLeavesNoErrorOutput)
{
  auto child = start({"--exit-now"});
  ASSERT_TRUE(runUntil([&] { return ends == 1; }));
  EXPECT_EQ(child->errorOutput(), "");
}

TEST_F(LaunchedChild, ClosingItsInputEndsIt)
{
  auto child = start({});
  ASSERT_TRUE(runUntil([&] { return !testsupport::readFile(recordPath()).empty(); }));
  EXPECT_FALSE(child->hasEnded());
  child->closeInput();
  ASSERT_TRUE(runUntil([&] { return ends == 1; }));
  EXPECT_EQ(child->errorOutput(), "");
}

TEST_F(LaunchedChild, AMissingExecutableCannotStart)
{
  std::string error;
  auto child = ChildProcess::start(
      {folder / "no such/BrevlanServer", "-trace"}, [] {}, error);
  EXPECT_FALSE(child);
  EXPECT_FALSE(error.empty());
}

TEST_F(LaunchedChild, OnlyTheStandardStreamsAreInherited)
{
  const int leaky = ::open("/dev/null", O_RDONLY);  // deliberately without close-on-exec
  ASSERT_GE(leaky, 0);
  auto child = start({});
  ASSERT_TRUE(runUntil([&] { return !testsupport::readFile(recordPath()).empty(); }));
  ::close(leaky);
  const ServerRecord record = parseServerRecord(testsupport::readFile(recordPath()));
  EXPECT_EQ(record.fds, (std::vector<int>{0, 1, 2}));
}

TEST_F(LaunchedChild, ReleasedWhileRunningItsInputIsClosedAndItIsStillCollected)
{
  auto child = start({});
  ASSERT_TRUE(runUntil([&] { return !testsupport::readFile(recordPath()).empty(); }));
  const pid_t pid = static_cast<pid_t>(child->pid());
  child.reset();
  EXPECT_TRUE(runUntil([&] { return ::kill(pid, 0) == -1 && errno == ESRCH; }));
  EXPECT_EQ(ends, 0);
}

}  // namespace
