// The hidden server window with the real test media server: the ready message over X, stop on
// request, failures with the server's error text, a flood of output, adoption and hang-up.

#include "server/Server.h"

#include "GuiSession.h"
#include "ReadyMessage.h"
#include "ServerRecord.h"
#include "SpawnedProcess.h"
#include "TempFolder.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <wx/timer.h>

#include <signal.h>
#include <filesystem>

using brevlan::Server;

namespace {

// Each test makes at most one Server window; every state change it reports is appended to states,
// and the destructor destroys the window.
class ServerWindow : public testing::Test {
protected:
  ServerWindow()
  {
    // Called only for its side effect, so the GUI session exists before any window is made; the
    // returned session is not kept.
    guitest::GuiSession::get();
    // An empty run.js is written so the script path passed in every server command exists.
    testsupport::writeFile(folder / "app/run.js", "");
  }

  ~ServerWindow() override
  {
    if (server != nullptr)
      server->Destroy();
    // Destroy defers the deletion of a top-level window; dispatching briefly lets that and other
    // pending events run while the fixture's members still exist.
    guitest::dispatchFor(std::chrono::milliseconds(1));
  }

  // A server window that launches the test media server with these extra arguments.
  void createWindow(const std::string& extraArgs,
                    const std::string& executable = testsupport::programPath("BrevlanServer"))
  {
    // The record option is put before extraArgs, so every launch writes record.json into this
    // test's folder; with empty extraArgs the argument string ends in a space.
    const ServerCommand command = buildServerCommand(wxString::FromUTF8(executable),
                                                     wxString::FromUTF8("--record=" + recordPath() + " " + extraArgs),
                                                     wxString::FromUTF8(folder / "app/run.js"), "-trace");
    // The factory captures the command by value and returns that same command on every call.
    server = new Server([command] { return command; });
    server->control().addListener([this](ServerState state) { states.push_back(state); });
  }

  bool waitForState(ServerState state)
  {
    // Only the latest state counts: after {Starting, Running}, waiting for ServerStarting keeps
    // waiting until Starting is reported again.
    return guitest::runUntil([&] { return !states.empty() && states.back() == state; });
  }

  std::string recordPath() const { return folder / "record.json"; }
  brevlan::ServerControl& control() { return server->control(); }

  testsupport::TempFolder folder;
  Server* server = nullptr;
  std::vector<ServerState> states;
};

TEST_F(ServerWindow, IsAnUnshownWindowWithItsTitle)
{
  createWindow("");
  EXPECT_EQ(server->GetTitle(), "com.brevlan.gui");
  EXPECT_FALSE(server->IsShown());
}

TEST_F(ServerWindow, RunsOnTheReadyMessageAndStopsOnRequest)
{
  createWindow("--ready-delay=50");
  server->start();
  ASSERT_TRUE(waitForState(ServerRunning));
  EXPECT_GT(control().httpPort(), 0);
  EXPECT_TRUE(control().ownsProcess());
  EXPECT_EQ(control().logFile(),
            wxString::FromUTF8(guitest::GuiSession::get().runtimeFolder() + "/Brevlan/server.log"));
  server->stop();
  // While an owned process is being stopped, the state reads ServerStarting until the process has
  // ended, as the expected sequence shows.
  EXPECT_EQ(control().state(), ServerStarting);
  ASSERT_TRUE(waitForState(ServerStopped));
  EXPECT_EQ(states, (std::vector<ServerState>{ServerStarting, ServerRunning, ServerStarting, ServerStopped}));
  EXPECT_EQ(control().errorText(), "");
}

TEST_F(ServerWindow, ErrorTextOfTheServerBecomesTheFailure)
{
  createWindow("--stderr=boom\\nbang");
  server->start();
  ASSERT_TRUE(waitForState(ServerRunning));
  server->stop();
  ASSERT_TRUE(waitForState(ServerFailed));
  // The C++ literal hands the server a backslash and an n; the expected failure text has real
  // newlines, including a trailing one.
  EXPECT_EQ(control().errorText(), "boom\nbang\n");
  EXPECT_FALSE(control().ownsProcess());
}

TEST_F(ServerWindow, ASilentExitIsStopped)
{
  createWindow("--no-ready --exit-now");
  server->start();
  ASSERT_TRUE(waitForState(ServerStopped));
  EXPECT_EQ(states, (std::vector<ServerState>{ServerStarting, ServerStopped}));
}

TEST_F(ServerWindow, AFloodOfOutputStillReachesRunningAndKeepsTheLastErrorText)
{
  createWindow("--flood=1048576");
  server->start();
  ASSERT_TRUE(waitForState(ServerRunning));
  server->stop();
  ASSERT_TRUE(waitForState(ServerFailed));
  const wxString& text = control().errorText();
  // The kept text is bounded by 65536 characters plus one, yet it ends with the last line, so it
  // is the tail of the megabyte of output.
  EXPECT_LE(text.length(), 65536u + 1);
  EXPECT_TRUE(text.EndsWith("\nflood end\n"));
}

TEST_F(ServerWindow, AMissingExecutableCannotBeLaunched)
{
  createWindow("", folder / "missing/BrevlanServer");
  server->start();
  // No waiting: a launch that fails is reported inside start() itself.
  EXPECT_EQ(states, (std::vector<ServerState>{ServerStarting, ServerFailed}));
  EXPECT_EQ(control().errorText(), "Unable to launch server process");
}

TEST_F(ServerWindow, ABadProcessFileFailsAndTheReleasedServerStillEnds)
{
  createWindow("--pidfile=bad");
  server->start();
  ASSERT_TRUE(waitForState(ServerFailed));
  EXPECT_EQ(control().errorText(), "Server PID file invalid 'httpPort' value");
  const ServerRecord record = parseServerRecord(testsupport::readFile(recordPath()));
  // The window no longer owns the process, so its pid comes from the record; kill with signal 0
  // only tests whether the process still exists.
  EXPECT_TRUE(guitest::runUntil([&] { return ::kill(static_cast<pid_t>(record.pid), 0) != 0; }));
}

// Posts the ready message as a media server does, to every top-level window.
void postReadyMessage()
{
  // An ASSERT in a void helper returns only from the helper; the calling test carries on.
  ASSERT_TRUE(testsupport::postWindowMessage(guitest::GuiSession::get().display(), "com.brevlan.ready"));
}

TEST_F(ServerWindow, AReadyMessageWithoutServerFails)
{
  createWindow("");
  postReadyMessage();
  ASSERT_TRUE(waitForState(ServerFailed));
  EXPECT_EQ(control().errorText(), "Ready message received without running server process");
}

class AdoptedServer : public ServerWindow {
protected:
  // The server is started outside any window and then waited for, up to 20 s, until its process
  // file (named with its pid) appears in the runtime folder, so that a later start() adopts it. A
  // timeout is only an EXPECT failure, and the process is returned either way.
  std::unique_ptr<testsupport::SpawnedProcess> runServer(const std::string& option)
  {
    auto process = std::make_unique<testsupport::SpawnedProcess>(
        std::vector<std::string>{testsupport::programPath("BrevlanServer"), option, "-trace"},
        testsupport::EnvironmentChanges{});
    const std::string processFile =
        guitest::GuiSession::get().runtimeFolder() + "/Brevlan/BrevlanServer." + std::to_string(process->pid());
    EXPECT_TRUE(testsupport::waitUntil([&] { return std::filesystem::exists(processFile); }, std::chrono::seconds(20)));
    return process;
  }

  // The watchdog's looks at the adopted server, counted once a test starts counting.
  int watchdogLooks = 0;
};

TEST_F(AdoptedServer, IsHungUpAndItsEndIsNoticedByTheWatchdog)
{
  auto process = runServer("--ready-delay=0");
  createWindow("");
  server->start();
  // Adoption needs no ready message: start() reaches ServerRunning at once.
  ASSERT_EQ(control().state(), ServerRunning);
  EXPECT_FALSE(control().ownsProcess());
  server->stop();
  // For an adopted server, stop() only sends SIGHUP; the state stays ServerRunning until the
  // watchdog finds the process gone.
  EXPECT_EQ(control().state(), ServerRunning);
  const std::optional<int> status = process->waitForExit(std::chrono::seconds(20));
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP);
  ASSERT_TRUE(waitForState(ServerStopped));
  EXPECT_EQ(states, (std::vector<ServerState>{ServerStarting, ServerRunning, ServerStopped}));
}

TEST_F(AdoptedServer, ThatIgnoresTheHangUpKeepsRunning)
{
  auto process = runServer("--ignore-hup");
  createWindow("");
  server->start();
  ASSERT_EQ(control().state(), ServerRunning);
  server->stop();
  // The ignored hang-up is gone by the time the signal is sent; the watchdog's next look must
  // still find the server.
  server->Bind(wxEVT_TIMER, [this](wxTimerEvent& event) {
    ++watchdogLooks;
    event.Skip();
  });
  ASSERT_TRUE(guitest::runUntil([this] { return watchdogLooks >= 1; }));
  EXPECT_EQ(control().state(), ServerRunning);
  // A zero timeout checks that the process is still alive without waiting.
  EXPECT_FALSE(process->waitForExit(std::chrono::milliseconds(0)));
}

}  // namespace
