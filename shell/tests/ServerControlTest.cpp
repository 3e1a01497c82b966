// The server state machine with a process interface of the test's own: every row of the
// transition table, its announcements and log records, without processes or a display.

#include "CaseName.h"
#include "server/ServerControl.h"

#include "LogCapture.h"
#include "TempFolder.h"

#include "CaseLabel.h"

#include <gtest/gtest.h>

#include <map>

using brevlan::ServerChild;
using brevlan::ServerControl;

namespace {

// This state is shared between a FakeChild and the test, so the test can still inspect it after
// ServerControl has taken ownership of the child. destroyed tells when the control released it.
struct FakeChildState {
  long pid = 0;
  bool inputClosed = false;
  bool destroyed = false;
  std::string errorOutput;
  std::function<void()> onEnd;
};

// Each override reads or sets the shared FakeChildState and nothing else.
class FakeChild : public ServerChild {
public:
  explicit FakeChild(FakeChildState& state) : state(state) {}
  ~FakeChild() override { state.destroyed = true; }
  long pid() const override { return state.pid; }
  void closeInput() override { state.inputClosed = true; }
  std::string errorOutput() const override { return state.errorOutput; }

private:
  FakeChildState& state;
};

class FakeSystem : public brevlan::ServerSystem {
public:
  explicit FakeSystem(const testsupport::TempFolder& folder) : folder(folder) {}

  // 0 means no server is found by name.
  long runningServer = 0;      // what the process list finds by name
  // operator[] inserts false for a pid that was never set, so unknown pids do not exist.
  std::map<long, bool> alive;  // processExists answers
  bool launchWorks = true;
  // launch never increments this, so every successful launch gets pid 500 unless a test changes
  // it.
  long nextPid = 500;
  bool hangUpWorks = true;
  std::vector<long> hungUp;
  bool watchdogRunning = false;
  // Records every launch attempt, including failed ones.
  std::vector<wxString> commandLines;
  FakeChildState child;

  void writeProcessFile(long pid, const std::string& text) { testsupport::writeFile(pathFor(pid), text); }
  // Process files sit directly in the temporary folder as BrevlanServer.<pid>.
  std::string pathFor(long pid) const { return folder / ("BrevlanServer." + std::to_string(pid)); }

  long findServerProcess() override { return runningServer; }
  bool processExists(long pid) override { return alive[pid]; }
  ServerCommand serverCommand() override
  {
    // The empty second argument shows up as the double space in the expected line
    // "\"/i/BrevlanServer\"  \"/i/app/run.js\" -trace".
    return buildServerCommand("/i/BrevlanServer", "", "/i/app/run.js", "-trace");
  }
  std::unique_ptr<ServerChild> launch(const ServerCommand& command, std::function<void()> onEnd) override
  {
    commandLines.push_back(command.line());
    if (!launchWorks)
      return nullptr;
    // Every launch starts from a fresh state. Each FakeChild refers to this one member, so only
    // the latest launch can be inspected.
    child = FakeChildState{};
    child.pid = nextPid;
    child.onEnd = std::move(onEnd);
    // Returning nullptr above is how a failed launch is signalled to the control.
    return std::make_unique<FakeChild>(child);
  }
  bool hangUp(long pid) override
  {
    hungUp.push_back(pid);
    // Every hang-up is recorded, whether or not it succeeds.
    return hangUpWorks;
  }
  void startWatchdog() override { watchdogRunning = true; }
  void stopWatchdog() override { watchdogRunning = false; }
  wxString processFilePath(long pid) override { return wxString::FromUTF8(pathFor(pid)); }

private:
  const testsupport::TempFolder& folder;
};

// A [server] section whose three keys read back as port 8123, log file /logs/server.log and user
// ann.
const char goodFile[] = "[server]\nhttpPort=8123\nlogFile=/logs/server.log\nuserName=ann\n";

class ServerStateTable : public testing::Test {
protected:
  // system is declared before control, which holds a reference to it. The listener records every
  // announcement in order.
  ServerStateTable() : system(folder), control(system)
  {
    control.addListener([this](ServerState state) { announced.push_back(state); });
  }

  // Launched and running on port 8123.
  void runLaunched()
  {
    control.start();
    // The file is written after start under nextPid, the pid the fake just launched.
    // onReadyMessage then reads it and moves to running.
    system.writeProcessFile(system.nextPid, goodFile);
    control.onReadyMessage();
    ASSERT_EQ(control.state(), ServerRunning);
    // Clearing keeps the earlier announcements out of the test's own checks.
    announced.clear();
  }

  // Adopted and running on port 8123.
  void runAdopted(long pid = 77)
  {
    // A server found by name, alive and with a good file is adopted by start without any launch.
    system.runningServer = pid;
    system.alive[pid] = true;
    system.writeProcessFile(pid, goodFile);
    control.start();
    ASSERT_EQ(control.state(), ServerRunning);
    announced.clear();
  }

  // Checks the state after release: no pid, no owned child and no watchdog.
  void expectCleanedUp()
  {
    EXPECT_EQ(control.processId(), 0);
    EXPECT_FALSE(control.ownsProcess());
    EXPECT_FALSE(system.watchdogRunning);
  }

  testsupport::TempFolder folder;
  FakeSystem system;
  ServerControl control;
  std::vector<ServerState> announced;
  LogCapture log;
};

TEST_F(ServerStateTable, StartWithoutRunningServerLaunchesTheCommandLine)
{
  control.start();
  EXPECT_EQ(control.state(), ServerStarting);
  EXPECT_EQ(announced, std::vector<ServerState>{ServerStarting});
  ASSERT_EQ(system.commandLines.size(), 1u);
  EXPECT_EQ(system.commandLines[0], "\"/i/BrevlanServer\"  \"/i/app/run.js\" -trace");
  EXPECT_TRUE(control.ownsProcess());
  EXPECT_EQ(control.processId(), 500);
  EXPECT_FALSE(system.watchdogRunning);
}

TEST_F(ServerStateTable, LaunchClearsErrorTextAndPortButKeepsLogFile)
{
  runLaunched();
  system.child.errorOutput = "first failure";
  // Calling onEnd simulates the child's end; with error output present the state becomes failed.
  // The port is kept until the next start clears it.
  system.child.onEnd();
  ASSERT_EQ(control.state(), ServerFailed);
  EXPECT_EQ(control.httpPort(), 8123);
  control.start();
  EXPECT_EQ(control.errorText(), "");
  EXPECT_EQ(control.httpPort(), 0);
  EXPECT_EQ(control.logFile(), "/logs/server.log");
}

TEST_F(ServerStateTable, AdoptionKeepsAnEarlierErrorText)
{
  system.launchWorks = false;
  control.start();
  ASSERT_EQ(control.errorText(), "Unable to launch server process");
  runAdopted();
  // Unlike a launch, adoption leaves the earlier error text in place.
  EXPECT_EQ(control.errorText(), "Unable to launch server process");
  EXPECT_EQ(control.httpPort(), 8123);
  EXPECT_EQ(control.userName(), "ann");
  EXPECT_TRUE(system.watchdogRunning);
  EXPECT_FALSE(control.ownsProcess());
}

TEST_F(ServerStateTable, StartAdoptsARunningServerWithAGoodProcessFile)
{
  system.runningServer = 77;
  system.writeProcessFile(77, goodFile);
  control.start();
  EXPECT_EQ(announced, (std::vector<ServerState>{ServerStarting, ServerRunning}));
  EXPECT_EQ(control.processId(), 77);
  EXPECT_EQ(control.httpPort(), 8123);
  EXPECT_TRUE(system.watchdogRunning);
  EXPECT_TRUE(system.commandLines.empty());
}

TEST_F(ServerStateTable, StartAdoptingABadProcessFileFails)
{
  system.runningServer = 77;
  system.writeProcessFile(77, "httpPort=1x\nlogFile=a\nuserName=b\n");
  control.start();
  EXPECT_EQ(announced, (std::vector<ServerState>{ServerStarting, ServerFailed}));
  EXPECT_EQ(control.errorText(), "Server PID file invalid 'httpPort' value");
  EXPECT_TRUE(log.has(wxLOG_Message, "Server error: Server PID file invalid 'httpPort' value"));
  expectCleanedUp();
}

TEST_F(ServerStateTable, FailedLaunchGivesItsText)
{
  system.launchWorks = false;
  control.start();
  EXPECT_EQ(announced, (std::vector<ServerState>{ServerStarting, ServerFailed}));
  EXPECT_EQ(control.errorText(), "Unable to launch server process");
  expectCleanedUp();
}

TEST_F(ServerStateTable, StartWhileStartingOrRunningOnlyLogs)
{
  control.start();
  announced.clear();
  control.start();
  EXPECT_TRUE(announced.empty());
  EXPECT_EQ(system.commandLines.size(), 1u);
  EXPECT_TRUE(log.has(wxLOG_Message, "Call srv::start() when server is not stopped"));
}

TEST_F(ServerStateTable, StopOfALaunchedServerClosesItsInputAndWaitsForItsEnd)
{
  runLaunched();
  control.stop();
  // Stopping a launched server only closes its input and goes back to starting until the child
  // ends. toggle changes nothing meanwhile, and the child is not destroyed yet.
  EXPECT_EQ(control.state(), ServerStarting);
  EXPECT_TRUE(system.child.inputClosed);
  EXPECT_FALSE(system.child.destroyed);
  control.toggle();
  EXPECT_EQ(control.state(), ServerStarting);
  system.child.onEnd();
  EXPECT_EQ(announced, (std::vector<ServerState>{ServerStarting, ServerStopped}));
  EXPECT_TRUE(system.child.destroyed);
  expectCleanedUp();
}

TEST_F(ServerStateTable, EndWithErrorOutputAfterAStopFailsWithThatText)
{
  runLaunched();
  control.stop();
  system.child.errorOutput = "boom\nbang";
  system.child.onEnd();
  EXPECT_EQ(control.state(), ServerFailed);
  // The error output is normalised so that every line ends with a line feed, including the last.
  EXPECT_EQ(control.errorText(), "boom\nbang\n");
}

TEST_F(ServerStateTable, StopOfAnAdoptedServerHangsUpAndWaitsForTheWatchdog)
{
  runAdopted();
  control.stop();
  EXPECT_EQ(system.hungUp, std::vector<long>{77});
  EXPECT_EQ(control.state(), ServerRunning);
  // onTimer is the watchdog tick: the state stays running while pid 77 exists and becomes stopped
  // on the first tick after it is gone.
  control.onTimer();
  EXPECT_EQ(control.state(), ServerRunning);
  system.alive[77] = false;
  control.onTimer();
  EXPECT_EQ(announced, std::vector<ServerState>{ServerStopped});
  EXPECT_TRUE(log.has(wxLOG_Message, "Server process not running"));
  expectCleanedUp();
}

TEST_F(ServerStateTable, FailedHangUpWarnsAndKeepsRunning)
{
  runAdopted();
  system.hangUpWorks = false;
  control.stop();
  EXPECT_EQ(control.state(), ServerRunning);
  // A failed hang-up only warns, announces nothing and leaves the adopted server running.
  EXPECT_TRUE(log.has(wxLOG_Warning, "Unable to stop external server process."));
  EXPECT_TRUE(announced.empty());
}

TEST_F(ServerStateTable, StopWhenNotRunningOnlyLogs)
{
  control.stop();
  control.start();
  // A stop while still starting is also refused, with only a log record.
  control.stop();
  EXPECT_EQ(control.state(), ServerStarting);
  EXPECT_FALSE(system.child.inputClosed);
  EXPECT_TRUE(log.has(wxLOG_Message, "Call srv::stop() when server is not running"));
}

TEST_F(ServerStateTable, ReadyWhileRunningRereadsWithoutAnnouncement)
{
  runLaunched();
  system.writeProcessFile(system.nextPid, "httpPort=9001\nlogFile=/l2\nuserName=bob\n");
  control.onReadyMessage();
  EXPECT_EQ(control.httpPort(), 9001);
  EXPECT_EQ(control.logFile(), "/l2");
  EXPECT_TRUE(announced.empty());
  EXPECT_TRUE(log.has(wxLOG_Message, "Server ready"));
}

TEST_F(ServerStateTable, ReadyWithABadFileForALaunchedServerReleasesIt)
{
  control.start();
  // No process file exists for pid 500, so the launched child is released and the state fails.
  control.onReadyMessage();
  EXPECT_EQ(control.state(), ServerFailed);
  EXPECT_EQ(control.errorText(), "Server PID file not found");
  EXPECT_TRUE(system.child.destroyed);
  expectCleanedUp();
}

TEST_F(ServerStateTable, ReadyWhileStoppedAdoptsTheRunningServer)
{
  system.runningServer = 91;
  system.writeProcessFile(91, goodFile);
  control.onReadyMessage();
  EXPECT_EQ(announced, std::vector<ServerState>{ServerRunning});
  EXPECT_EQ(control.processId(), 91);
  EXPECT_TRUE(system.watchdogRunning);
}

TEST_F(ServerStateTable, ReadyWithoutServerFails)
{
  control.onReadyMessage();
  EXPECT_EQ(announced, std::vector<ServerState>{ServerFailed});
  EXPECT_EQ(control.errorText(), "Ready message received without running server process");
}

TEST_F(ServerStateTable, ReadyAdoptingWithABadFileFails)
{
  system.runningServer = 91;
  system.writeProcessFile(91, "httpPort=1\nuserName=b\n");
  control.onReadyMessage();
  EXPECT_EQ(announced, std::vector<ServerState>{ServerFailed});
  EXPECT_EQ(control.errorText(), "Server PID file invalid 'logFile' value");
  EXPECT_EQ(control.httpPort(), 1);
  expectCleanedUp();
}

TEST_F(ServerStateTable, EveryFailureIsAnnouncedAgainButOtherRepeatsAreNot)
{
  control.onReadyMessage();
  control.onReadyMessage();
  EXPECT_EQ(announced, (std::vector<ServerState>{ServerFailed, ServerFailed}));
  // Repeating a state other than failed is not announced again.
  control.setState(ServerStopped);
  control.setState(ServerStopped);
  EXPECT_EQ(announced, (std::vector<ServerState>{ServerFailed, ServerFailed, ServerStopped}));
}

TEST_F(ServerStateTable, SilentEndIsStoppedNotFailed)
{
  runLaunched();
  system.child.onEnd();
  EXPECT_EQ(announced, std::vector<ServerState>{ServerStopped});
  EXPECT_EQ(control.errorText(), "");
}

TEST_F(ServerStateTable, ToggleStartsFromFailedAndStopsWhenRunning)
{
  system.launchWorks = false;
  control.toggle();
  ASSERT_EQ(control.state(), ServerFailed);
  system.launchWorks = true;
  control.toggle();
  EXPECT_EQ(control.state(), ServerStarting);
  system.writeProcessFile(system.nextPid, goodFile);
  control.onReadyMessage();
  control.toggle();
  EXPECT_TRUE(system.child.inputClosed);
}

TEST_F(ServerStateTable, ProcessFileErrorsInOrder)
{
  struct Case {
    const char* text;  // nullptr: no file
    const char* error;
  };
  // The cases follow the order of the checks: file missing, file unreadable, then httpPort,
  // logFile and userName. The \xFF byte makes reading fail, an empty file fails on httpPort first,
  // and a value holding '=' counts as invalid. No case has a [server] line.
  const Case cases[] = {
      {nullptr, "Server PID file not found"},
      {"httpPort=1\nlogFile=\xFF\n", "Unable to read server PID file"},
      {"", "Server PID file invalid 'httpPort' value"},
      {"logFile=a\nuserName=b\n", "Server PID file invalid 'httpPort' value"},
      {"httpPort=1\nuserName=b\n", "Server PID file invalid 'logFile' value"},
      {"httpPort=1\nlogFile=a=b\nuserName=b\n", "Server PID file invalid 'logFile' value"},
      {"httpPort=1\nlogFile=a\n", "Server PID file invalid 'userName' value"},
  };
  long pid = 1000;
  for (const Case& c : cases) {
    // Each case uses a new pid, so start finds that case's own file. start also works from the
    // failed state left by the previous case.
    system.runningServer = ++pid;
    if (c.text != nullptr)
      system.writeProcessFile(pid, c.text);
    control.start();
    EXPECT_EQ(control.state(), ServerFailed) << c.error;
    EXPECT_EQ(control.errorText(), c.error);
  }
}

TEST_F(ServerStateTable, ListenersMayRemoveThemselvesWhileTold)
{
  int calls = 0;
  int id = 0;
  // id is captured by reference and assigned before any announcement, so the listener removes
  // itself on its first call. The fixture's own listener still sees both announcements.
  id = control.addListener([&](ServerState) {
    ++calls;
    control.removeListener(id);
  });
  control.onReadyMessage();
  control.onReadyMessage();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(announced.size(), 2u);
}

struct ErrorTextCase {
  std::string output;
  std::string text;
};

void PrintTo(const ErrorTextCase& c, std::ostream* out)
{
  printCaseLabel(c.output, out);
}

class ServerErrorText : public testing::TestWithParam<ErrorTextCase> {};

TEST_P(ServerErrorText, EachLineEndsWithALineFeed)
{
  EXPECT_EQ(std::string(brevlan::serverErrorText(GetParam().output).utf8_str()), GetParam().text);
}

// CRLF and a lone CR both become LF, and a final LF is added only when missing. An invalid byte
// inside the text becomes the UTF-8 replacement character, while the \xA9 at the start is dropped.
INSTANTIATE_TEST_SUITE_P(Lines, ServerErrorText,
                         testing::Values(ErrorTextCase{"boom\nbang", "boom\nbang\n"},
                                         ErrorTextCase{"boom\r\nbang\n", "boom\nbang\n"},
                                         ErrorTextCase{"a\rb", "a\nb\n"}, ErrorTextCase{"\n", "\n"},
                                         ErrorTextCase{"bad \xFF byte", "bad \xEF\xBF\xBD byte\n"},
                                         ErrorTextCase{"\xA9tail", "tail\n"}),
                         testsupport::CaseName());

}  // namespace
