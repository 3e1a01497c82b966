// Finding a running media server in the process list, as the shell's adoption does.

#include "platform/ProcessList.h"

#include "ScopedVariable.h"
#include "SpawnedProcess.h"
#include "TempFolder.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <filesystem>

namespace {

// Each test gets its own temporary folder, with XDG_RUNTIME_DIR pointing at folder/own and DISPLAY
// unset while the fixture lives. folder is declared before runtime because members are built in
// declaration order and runtime's value is formed from folder. The constructor body runs after
// both, so the own directory exists before any test starts a server.
class ServerProcessSearch : public testing::Test {
protected:
  ServerProcessSearch() { std::filesystem::create_directories(folder / "own"); }

  // Starts BrevlanServer with -trace under the given runtime folder. It then waits up to 20 s for
  // runtime/Brevlan/BrevlanServer.<pid>, which shows that the server is up. On a timeout,
  // EXPECT_TRUE records a failure but the server is still returned.
  std::unique_ptr<testsupport::SpawnedProcess> runServer(const std::string& runtime)
  {
    auto server = std::make_unique<testsupport::SpawnedProcess>(
        std::vector<std::string>{testsupport::programPath("BrevlanServer"), "-trace"},
        testsupport::EnvironmentChanges{{"XDG_RUNTIME_DIR", runtime}});
    const std::string processFile = runtime + "/Brevlan/BrevlanServer." + std::to_string(server->pid());
    EXPECT_TRUE(testsupport::waitUntil([&] { return std::filesystem::exists(processFile); }, std::chrono::seconds(20)));
    return server;
  }

  testsupport::TempFolder folder;
  const testsupport::ScopedVariable runtime{"XDG_RUNTIME_DIR", folder / "own"};
  const testsupport::ScopedVariable display{"DISPLAY", std::nullopt};
};

TEST_F(ServerProcessSearch, FindsTheServerOfThisSessionByItsExactName)
{
  // The runtime folder matches the test's own XDG_RUNTIME_DIR, so this server belongs to the
  // searching session.
  auto server = runServer(folder / "own");
  EXPECT_EQ(findProcessIdByExeName("BrevlanServer"), server->pid());
  // The match is exact: a name in another case, or a prefix one letter short, finds nothing and
  // gives 0.
  EXPECT_EQ(findProcessIdByExeName("brevlanserver"), 0);
  EXPECT_EQ(findProcessIdByExeName("BrevlanServe"), 0);
  EXPECT_TRUE(processExists(server->pid()));
}

// An upgrade replaces the file of a server that runs: the system then shows its executable as
// ".../BrevlanServer (deleted)", and it is still the server.
TEST_F(ServerProcessSearch, FindsAServerWhoseExecutableWasReplaced)
{
  // The running server is a copy, so replacing its file leaves the built program untouched.
  const std::filesystem::path copy = folder / "install/BrevlanServer";
  std::filesystem::create_directories(copy.parent_path());
  std::filesystem::copy_file(testsupport::programPath("BrevlanServer"), copy);
  testsupport::SpawnedProcess server(std::vector<std::string>{copy.string(), "-trace"},
                                     testsupport::EnvironmentChanges{{"XDG_RUNTIME_DIR", folder / "own"}});
  const std::string processFile = folder / "own/Brevlan/BrevlanServer." + std::to_string(server.pid());
  // ASSERT stops the test here if the server never came up, since the replacement below needs a
  // running server.
  ASSERT_TRUE(testsupport::waitUntil([&] { return std::filesystem::exists(processFile); }, std::chrono::seconds(20)));
  std::filesystem::copy_file(testsupport::programPath("BrevlanServer"), folder / "install/new");
  // Renaming a complete new file over the running one replaces it while the process still runs its
  // old file. The system then reports the executable with the " (deleted)" suffix.
  std::filesystem::rename(folder / "install/new", copy);
  EXPECT_EQ(findProcessIdByExeName("BrevlanServer"), server.pid());
  // The suffix is not part of the searched name; searching with it included finds nothing.
  EXPECT_EQ(findProcessIdByExeName("BrevlanServer (deleted)"), 0);
}

TEST_F(ServerProcessSearch, IgnoresServersOfAnotherSession)
{
  std::filesystem::create_directories(folder / "other");
  // This server's runtime folder is folder/other, not the test's folder/own, so it is not counted
  // as this session's server.
  auto server = runServer(folder / "other");
  EXPECT_EQ(findProcessIdByExeName("BrevlanServer"), 0);
}

TEST_F(ServerProcessSearch, AnEndedServerNoLongerExistsEvenBeforeItIsCollected)
{
  auto server = runServer(folder / "own");
  // The pid is kept because the checks after the kill and after collection both need it.
  const pid_t pid = server->pid();
  ::kill(pid, SIGKILL);
  // Not yet collected: only an entry of an ended process is left.
  EXPECT_TRUE(testsupport::waitUntil([&] { return !processExists(pid); }, std::chrono::seconds(20)));
  // Once the process has ended, its uncollected entry is not reported by name either.
  EXPECT_EQ(findProcessIdByExeName("BrevlanServer"), 0);
  EXPECT_TRUE(server->waitForExit(std::chrono::seconds(20)));
  // After waitForExit has collected it, the process still counts as not existing.
  EXPECT_FALSE(processExists(pid));
}

}  // namespace
