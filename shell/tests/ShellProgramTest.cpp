// The Brevlan program under its own X server, with the test media server installed next to it.

#include "ShellFixture.h"

#include "ServerRecord.h"
#include "TestPaths.h"
#include "XWindows.h"

#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/StreamCopier.h>

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <sstream>

namespace {

using testsupport::SpawnedProcess;

std::string fetchPage(long port, const std::string& path)
{
  Poco::Net::HTTPClientSession session("127.0.0.1", static_cast<Poco::UInt16>(port));
  Poco::Net::HTTPRequest request(Poco::Net::HTTPRequest::HTTP_GET, path);
  session.sendRequest(request);
  Poco::Net::HTTPResponse response;
  std::istream& body = session.receiveResponse(response);
  std::string text;
  Poco::StreamCopier::copyToString(body, text);
  return text;
}

// "state <n>\t<port>\t<owned>\t<error>" split into its fields.
std::vector<std::string> fields(const std::string& line)
{
  std::vector<std::string> parts;
  std::istringstream text(line);
  for (std::string part; std::getline(text, part, '\t');)
    parts.push_back(part);
  if (!line.empty() && line.back() == '\t')
    parts.emplace_back();
  return parts;
}

// The journal without the web windows' records of the pages they show.
std::vector<std::string> withoutPageRecords(const std::vector<std::string>& lines)
{
  std::vector<std::string> kept;
  for (const std::string& line : lines)
    if (line.rfind("show ", 0) != 0 && line.rfind("loaded ", 0) != 0)
      kept.push_back(line);
  return kept;
}

using ShellProgram = ShellFixture;

TEST_F(ShellProgram, LaunchesTheServerWithTheExactCommandLineAndRunsOnItsReadyMessage)
{
  install(installRoot(), {"  --ready-delay=100  ", "// a comment", "", "\"two words\" plain"});
  auto shell = runShell(installRoot(), journalPath());

  const std::string running = waitForLine(journalPath(), "state 2\t");
  ASSERT_FALSE(running.empty()) << testsupport::readFile(folder / "shell-output.txt");
  const std::vector<std::string> lines = withoutPageRecords(journalLines(journalPath()));
  // Starting is announced before the launch.
  EXPECT_EQ(lines.at(0), "state 1\t0\t0\t");
  EXPECT_EQ(lines.at(1), "started");

  const ServerRecord record = parseServerRecord(testsupport::readFile(recordPath()));
  const std::vector<std::string> expected = {installRoot() + "/BrevlanServer",
                                             "--record=" + recordPath(),
                                             "--ready-delay=100",
                                             "two words",
                                             "plain",
                                             installRoot() + "/app/run.js",
                                             "-trace"};
  EXPECT_EQ(record.argv, expected);
  EXPECT_EQ(record.cwd, folder.path().string());
  EXPECT_EQ(record.fds, (std::vector<int>{0, 1, 2}));

  const std::vector<std::string> state = fields(running);
  ASSERT_EQ(state.size(), 4u);
  EXPECT_EQ(state[2], "1");
  const long port = std::stol(state[1]);
  EXPECT_GT(port, 0);
  EXPECT_NE(fetchPage(port, "/face/index.html").find("Test media server"), std::string::npos);

  // A launched server sees its input end when the program ends.
  shell->kill(SIGTERM);
  ASSERT_TRUE(shell->waitForExit(std::chrono::seconds(20)));
  EXPECT_TRUE(orphans.reaped(static_cast<pid_t>(record.pid), testsupport::deadlineIn(std::chrono::seconds(20))));
}

TEST_F(ShellProgram, AdoptsARunningServerAndNoticesItsEnd)
{
  install(installRoot());
  SpawnedProcess server({installRoot() + "/BrevlanServer", "--record=" + recordPath(), "-trace"}, environment(""));
  const std::string processFile = runtimeFolder() + "/Brevlan/BrevlanServer." + std::to_string(server.pid());
  ASSERT_TRUE(testsupport::waitUntil([&] { return std::filesystem::exists(processFile); }, std::chrono::seconds(20)));

  auto shell = runShell(installRoot(), journalPath());
  const std::string running = waitForLine(journalPath(), "state 2\t");
  ASSERT_FALSE(running.empty());
  const std::vector<std::string> state = fields(running);
  EXPECT_EQ(state.at(2), "0");
  EXPECT_NE(fetchPage(std::stol(state.at(1)), "/face/about.html").find("/face/about.html"), std::string::npos);
  EXPECT_TRUE(testsupport::readFile(folder / "shell-output.txt").find("Server ready") == std::string::npos);

  server.closeInput();
  ASSERT_TRUE(server.waitForExit(std::chrono::seconds(20)));
  EXPECT_EQ(waitForLine(journalPath(), "state 0\t"), "state 0\t" + state.at(1) + "\t0\t");
}

TEST_F(ShellProgram, WithAutoStartOffTheServerIsNotStarted)
{
  install(installRoot());
  testsupport::writeFile(configFolder() + "/Brevlan/settings.ini", "AutoStartServer=0\n");
  auto shell = runShell(installRoot(), journalPath());
  ASSERT_FALSE(waitForLine(journalPath(), "started").empty());
  EXPECT_EQ(withoutPageRecords(journalLines(journalPath())), std::vector<std::string>{"started"});
  EXPECT_FALSE(std::filesystem::exists(recordPath()));
  // The browser-control values are written at every start.
  const std::string values = testsupport::readFile(configFolder() + "/Brevlan/registry.ini");
  EXPECT_NE(values.find("FEATURE_BROWSER_EMULATION]\nBrevlan=11000"), std::string::npos) << values;
}

struct RefusalCase {
  const char* name;
  InstalledFiles files;
  long style;
  const char* text;
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
  *out << c.name;
}

class ShellRefusal : public ShellFixture, public testing::WithParamInterface<RefusalCase> {
protected:
  void expectOnlyRefusal(SpawnedProcess& shell, long style, const std::string& text)
  {
    const std::optional<int> status = shell.waitForExit(std::chrono::seconds(30));
    ASSERT_TRUE(status);
    EXPECT_FALSE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    const std::vector<std::string> lines = journalLines(journalPath());
    ASSERT_EQ(lines.size(), 1u) << testsupport::readFile(journalPath());
    EXPECT_EQ(lines[0], "box " + std::to_string(style) + "\tBrevlan Media Server\t" + text);
    EXPECT_FALSE(std::filesystem::exists(configFolder() + "/Brevlan/settings.ini"));
    EXPECT_EQ(testsupport::readFile(configFolder() + "/Brevlan/registry.ini").find("FeatureControl"),
              std::string::npos);
  }
};

TEST_P(ShellRefusal, ShowsItsMessageAndEnds)
{
  install(installRoot(), {}, GetParam().files);
  auto shell = runShell(installRoot(), journalPath());
  expectOnlyRefusal(*shell, GetParam().style, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    MissingFiles, ShellRefusal,
    testing::Values(
        RefusalCase{"Gui", {false, true, true}, 260, "GUI folder not found. Please reinstall the program."},
        RefusalCase{"Server", {true, false, true}, 260, "Server executable not found. Please reinstall the program."},
        RefusalCase{"Script", {true, true, false}, 260, "Server script file not found. Please reinstall the program."},
        RefusalCase{"AllThree", {false, false, false}, 260, "GUI folder not found. Please reinstall the program."}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(ShellRefusal, ASecondInstanceOfTheSameUserIsRefused)
{
  install(installRoot());
  auto first = runShell(installRoot(), journalPath());
  ASSERT_FALSE(waitForLine(journalPath(), "started").empty());
  const std::string secondJournal = folder / "second-journal";
  SpawnedProcess second({installRoot() + "/bin/Brevlan"}, environment(secondJournal));
  const std::optional<int> status = second.waitForExit(std::chrono::seconds(30));
  ASSERT_TRUE(status);
  EXPECT_EQ(journalLines(secondJournal),
            std::vector<std::string>{"box 2052\tBrevlan Media Server\tProgram is already running. Check system tray "
                                     "for Brevlan menu icon."});
  EXPECT_FALSE(first->waitForExit(std::chrono::milliseconds(0)));
}

TEST_F(ShellRefusal, AnOldBrowserControlIsRefused)
{
  install(installRoot());
  testsupport::writeFile(configFolder() + "/Brevlan/registry.ini",
                         "[HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Internet Explorer]\nVersion=7.0.6000.16386\n");
  auto shell = runShell(installRoot(), journalPath());
  expectOnlyRefusal(*shell, 2052, "Internet Explorer 8 or newer is required to run this program.");
}

TEST_F(ShellRefusal, RunningFromANetworkMountIsRefused)
{
  const std::string root = runtimeFolder() + "/gvfs/smb-share:server=nas,share=media/Brevlan";
  install(root);
  auto shell = runShell(root, journalPath());
  expectOnlyRefusal(*shell, 260,
                    "Running from network path is not supported.\\nPlease map network path to a drive letter and "
                    "start the program from the mapped drive.");
}

TEST_F(ShellRefusal, TheRealMessageBoxIsShownAndAnswered)
{
  install(installRoot(), {}, {false, true, true});
  auto shell = runShell(installRoot(), "");
  unsigned long window = 0;
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return (window = shelltest::windowTitled(xvfb.display(), "Brevlan Media Server")) != 0; },
      std::chrono::seconds(30)));
  EXPECT_FALSE(shell->waitForExit(std::chrono::milliseconds(0)));

  shelltest::sendKeys(xvfb.display(), window, "Return");
  const std::optional<int> status = shell->waitForExit(std::chrono::seconds(30));
  ASSERT_TRUE(status);
  EXPECT_FALSE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

}  // namespace
