// The program's start-up and end on the paths real desktops take: settings it cannot write or
// parse, awkward installation folders, a server replaced on disk, data folders it must not trust,
// no system tray, and termination requests at any moment.
#include "ServerRecord.h"
#include "ToolRun.h"
#include "WebWindowFixture.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using testsupport::SpawnedProcess;

const std::string stoppedTitle = "Brevlan: server stopped";

bool endedWithStatusZero(SpawnedProcess& program)
{
  const std::optional<int> status = program.waitForExit(webPatience);
  return status.has_value() && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

class ShellStartup : public WebWindowFixture {
protected:
  // The toolkit's own message boxes carry the program's name and their kind.
  bool toolkitBoxShown() const
  {
    for (const char* kind : {" Error", " Warning", " Information"})
      if (shelltest::windowTitled(display(), "Brevlan Media Server" + std::string(kind)) != 0)
        return true;
    return false;
  }

  std::string shellOutput() const { return testsupport::readFile(folder / "shell-output.txt"); }

  // The main window: its own title, or the page's once the page has named itself; 0 when neither
  // shows in time.
  unsigned long waitForMainWindow() const
  {
    unsigned long window = 0;
    testsupport::waitUntil(
        [&] {
          window = shelltest::windowTitled(display(), "Brevlan media: Home");
          if (window == 0)
            window = shelltest::windowTitled(display(), "Brevlan Media Server");
          return window != 0;
        },
        webPatience);
    return window;
  }
};

TEST_F(ShellStartup, ASettingsFolderThatCannotBeWrittenNeitherInterruptsNorCrashes)
{
  installWithPages();
  // A file where the folder belongs: every write fails, also for a user who may write anywhere.
  testsupport::writeFile(configFolder() + "/Brevlan", "not a folder");
  start();
  const unsigned long window = waitForMainWindow();
  ASSERT_NE(window, 0u) << journal();
  shelltest::resizeWindow(display(), window, 640, 620);
  EXPECT_FALSE(toolkitBoxShown());
  program().kill(SIGTERM);
  EXPECT_TRUE(endedWithStatusZero(program())) << shellOutput();
}

TEST_F(ShellStartup, ADamagedSettingsFileReadsAsDefaultsWithoutABox)
{
  installWithPages();
  setSettings("[Unclosed\nShowLogOnStart=2\nHideOnStart=2\nAutoStartServer=0\n=1\n");
  start();
  // HideOnStart and ShowLogOnStart read as off: the main window shows, the log window does not.
  ASSERT_NE(waitForTitle(stoppedTitle), 0u) << journal();
  EXPECT_EQ(shelltest::windowTitled(display(), "Brevlan Log"), 0u);
  EXPECT_FALSE(toolkitBoxShown());
  program().kill(SIGINT);
  EXPECT_TRUE(endedWithStatusZero(program())) << shellOutput();
}

TEST_F(ShellStartup, ARefusalWithADamagedSettingsFileShowsOnlyTheRefusal)
{
  install(installRoot(), {}, {false, true, true});
  setSettings("[Unclosed\nHideOnStart=2\n");
  auto shell = runShell(installRoot(), journalPath());
  ASSERT_TRUE(shell->waitForExit(std::chrono::seconds(30)).has_value()) << "a box holds the start";
  EXPECT_EQ(
      journalLines(journalPath()),
      std::vector<std::string>{"box 260\tBrevlan Media Server\tGUI folder not found. Please reinstall the program."});
}

// Without a tray the main window is the only way to the menu, so Hide On Start cannot hide it; the
// termination request then goes through the normal exit, which saves the window's geometry.
TEST_F(ShellStartup, WithoutATrayHideOnStartStillShowsTheMainWindow)
{
  installWithPages();
  setSettings("AutoStartServer=0\nHideOnStart=1\n");
  start();
  ASSERT_NE(waitForTitle(stoppedTitle), 0u) << journal();
  program().kill(SIGTERM);
  EXPECT_TRUE(endedWithStatusZero(program())) << shellOutput();
  EXPECT_NE(settings().find("MainWindow2"), std::string::npos) << settings();
  EXPECT_NE(settings().find("HideOnStart=1"), std::string::npos) << settings();
}

TEST_F(ShellStartup, TerminationWhileABoxIsOpenCancelsTheBoxAndEnds)
{
  installWithPages();
  setSettings("ExitMode=0\n");
  start();
  // A server of ours runs: closing the main window asks first.
  ASSERT_TRUE(waitForJournal("state 2\t")) << journal();
  const unsigned long window = waitForMainWindow();
  ASSERT_NE(window, 0u) << journal();
  shelltest::askToClose(display(), window);
  ASSERT_NE(waitForTitle("Confirm exit"), 0u);
  program().kill(SIGTERM);
  EXPECT_TRUE(endedWithStatusZero(program())) << shellOutput();
  EXPECT_NE(settings().find("MainWindow2"), std::string::npos) << settings();
  EXPECT_NE(settings().find("ExitMode=0"), std::string::npos) << "the cancelled box stored no choice";
}

// The hidden window that receives the server's ready message exists from start-up on, whether the
// tests watch the program or not.
TEST_F(ShellStartup, TheServerWindowExistsFromStartUpWithoutTheJournal)
{
  installWithPages();
  setSettings("AutoStartServer=0\n");
  start(false);
  ASSERT_NE(waitForTitle(stoppedTitle), 0u);
  const std::string found =
      traytest::programOutput("xdotool", {"search", "--name", "^com\\.brevlan\\.gui$"}, {{"DISPLAY", display()}});
  EXPECT_FALSE(found.empty());
}

TEST_F(ShellStartup, AServerReplacedOnDiskWhileItRunsIsAdoptedNotLaunchedAgain)
{
  install(installRoot());
  SpawnedProcess server({installRoot() + "/BrevlanServer", "--record=" + recordPath(), "-trace"}, environment(""));
  const std::string processFile = runtimeFolder() + "/Brevlan/BrevlanServer." + std::to_string(server.pid());
  ASSERT_TRUE(testsupport::waitUntil([&] { return fs::exists(processFile); }, std::chrono::seconds(20)));
  // An upgrade puts a new file in the old one's place.
  fs::copy_file(installRoot() + "/BrevlanServer", installRoot() + "/BrevlanServer.new");
  fs::rename(installRoot() + "/BrevlanServer.new", installRoot() + "/BrevlanServer");

  auto shell = runShell(installRoot(), journalPath());
  const std::string running = waitForLine(journalPath(), "state 2\t");
  ASSERT_FALSE(running.empty()) << testsupport::readFile(journalPath());
  // "state 2\t<port>\t<owned>\t<error>": not owned, adopted.
  EXPECT_EQ(running.substr(running.find('\t', running.find('\t') + 1) + 1, 2), "0\t") << running;
  EXPECT_EQ(parseServerRecord(testsupport::readFile(recordPath())).pid, server.pid()) << "a second server was launched";
}

struct FolderNameCase {
  const char* name;
  const char* folder;
};

void PrintTo(const FolderNameCase& c, std::ostream* out)
{
  *out << c.name;
}

class InstallFolder : public ShellFixture, public testing::WithParamInterface<FolderNameCase> {};

TEST_P(InstallFolder, TheServerGetsItsPathsExactly)
{
  const std::string root = folder / GetParam().folder;
  install(root, {"--ready-delay=50"});
  auto shell = runShell(root, journalPath());
  ASSERT_FALSE(waitForLine(journalPath(), "state 2\t").empty()) << testsupport::readFile(journalPath());
  const ServerRecord record = parseServerRecord(testsupport::readFile(recordPath()));
  const std::vector<std::string> expected = {root + "/BrevlanServer", "--record=" + recordPath(), "--ready-delay=50",
                                             root + "/app/run.js", "-trace"};
  EXPECT_EQ(record.argv, expected);
}

// Every name the system allows; the program name of a command line is read without escapes and
// each double quote in it groups, so an odd number of them once swallowed the arguments.
INSTANTIATE_TEST_SUITE_P(
    Names, InstallFolder,
    testing::Values(
        FolderNameCase{"DoubleQuotes", "My \"Media\" Server"}, FolderNameCase{"OneDoubleQuote", "one \" quote"},
        FolderNameCase{"ThreeDoubleQuotes", "a\"b\"c\"d"}, FolderNameCase{"OnlyADoubleQuote", "\""},
        FolderNameCase{"EndsWithADoubleQuote", "ends \""}, FolderNameCase{"BackslashQuote", "back\\\"slash"},
        FolderNameCase{"TwoBackslashesQuote", "two\\\\\"q"}, FolderNameCase{"BackslashThenQuoteAlone", "\\\""},
        FolderNameCase{"TrailingBackslash", "trailing\\"}, FolderNameCase{"BlanksAndTab", "  two  blanks\tand tab "},
        FolderNameCase{"NonAscii", "Médiathèque 媒体 сервер"}),
    [](const testing::TestParamInfo<FolderNameCase>& info) { return std::string(info.param.name); });

// A folder name that is not UTF-8 cannot be held as a name: the refusal names it (bytes that are
// not text in octal) instead of calling the installation incomplete.
TEST_F(ShellStartup, AFolderNameThatIsNotTextIsRefusedByName)
{
  const std::string root = folder / "caf\xe9";
  install(root);
  auto shell = runShell(root, journalPath());
  const std::optional<int> status = shell->waitForExit(std::chrono::seconds(30));
  ASSERT_TRUE(status.has_value());
  EXPECT_FALSE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_EQ(
      journalLines(journalPath()),
      std::vector<std::string>{
          "box 260\tBrevlan Media Server\tThe name of the program's folder cannot be read: " + folder.path().string() +
          "/caf\\\\351/bin\\nIts name is not valid UTF-8 text. "
          "Please install the program in a folder whose name is."});
  EXPECT_FALSE(fs::exists(recordPath())) << "a server was started";
}

struct DataFolderCase {
  const char* name;
  const char* reason;
  // Makes <runtime>/Brevlan; false when this user cannot make it.
  bool (*make)(const std::string& folder, const std::string& elsewhere);
};

void PrintTo(const DataFolderCase& c, std::ostream* out)
{
  *out << c.name;
}

class UntrustedDataFolder : public ShellFixture, public testing::WithParamInterface<DataFolderCase> {};

// The folder would let another user plant the server's process file or this instance's claim.
TEST_P(UntrustedDataFolder, IsRefusedByNameAndReason)
{
  install(installRoot());
  const std::string data = runtimeFolder() + "/Brevlan";
  if (!GetParam().make(data, folder / "elsewhere"))
    GTEST_SKIP() << "only a user who may give a folder away can make another user's folder";
  auto shell = runShell(installRoot(), journalPath());
  const std::optional<int> status = shell->waitForExit(std::chrono::seconds(30));
  ASSERT_TRUE(status.has_value());
  EXPECT_FALSE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_EQ(journalLines(journalPath()), std::vector<std::string>{"box 516\tBrevlan Media Server\tThe folder " + data +
                                                                  " cannot be used: " + GetParam().reason + "."});
  EXPECT_FALSE(fs::exists(recordPath())) << "a server was started";
}

INSTANTIATE_TEST_SUITE_P(Folders, UntrustedDataFolder,
                         testing::Values(DataFolderCase{"SymbolicLink", "it is a symbolic link",
                                                        [](const std::string& data, const std::string& elsewhere) {
                                                          fs::create_directories(elsewhere);
                                                          ::chmod(elsewhere.c_str(), 0700);
                                                          fs::create_directory_symlink(elsewhere, data);
                                                          return true;
                                                        }},
                                         DataFolderCase{"AnotherUsersFolder", "it belongs to another user",
                                                        [](const std::string& data, const std::string&) {
                                                          fs::create_directories(data);
                                                          return ::chown(data.c_str(), 65534, 65534) == 0;
                                                        }}),
                         [](const testing::TestParamInfo<DataFolderCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(ShellStartup, TheUsersOwnOpenDataFolderIsMadePrivateAndHoldsTheClaim)
{
  install(installRoot());
  const std::string data = runtimeFolder() + "/Brevlan";
  fs::create_directories(data);
  ::chmod(data.c_str(), 0777);
  auto first = runShell(installRoot(), journalPath());
  ASSERT_FALSE(waitForLine(journalPath(), "started").empty()) << testsupport::readFile(journalPath());
  struct stat info {};
  ASSERT_EQ(::stat(data.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);

  const std::string secondJournal = folder / "second-journal";
  SpawnedProcess second({installRoot() + "/bin/Brevlan"}, environment(secondJournal));
  ASSERT_TRUE(second.waitForExit(std::chrono::seconds(30)).has_value());
  const std::vector<std::string> lines = journalLines(secondJournal);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\tProgram is already running."), std::string::npos) << lines[0];
}

}  // namespace
