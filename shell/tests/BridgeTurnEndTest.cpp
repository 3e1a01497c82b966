// A window's turn at the bridge ends with its page: when the page's web process ends, and when
// the page holds the turn without calling for the idle time. The other window's call then runs;
// a call made without asking for the turn waits for it all the same. A page that is merely slow
// keeps its turn.
#include "WebProcesses.h"
#include "WebWindowFixture.h"
#include "XWindows.h"

#include "FakeMediaServer.h"
#include "windows/WebFrame.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

class BridgeTurnEnd : public WebWindowFixture {
protected:
  // The main window opens the holder's window, then calls once the user clicks. `mainCall` makes
  // the call and sets the title "main answered <value>".
  void setPages(const std::string& mainCall, const std::string& holderExtra,
                const std::string& holderTurn = takeTurnAndHold)
  {
    setServerPage("face/index.html", pageRunning(R"(
    var box = document.createElement('textarea');
    document.body.appendChild(box);
    brevlan.call('newWin', [location.origin + '/face/holder.html']).then(function () {
      var button = document.createElement('button');
      button.style.cssText = 'position:fixed;left:0;top:0;width:100%;height:100%';
      document.body.appendChild(button);
      button.onclick = function () {
        document.title = 'main asking';
        )" + mainCall + R"(
      };
      document.title = 'main ready';
    });)"));
    // The holder makes itself small first, so that the main window can be clicked beside it.
    setServerPage("face/holder.html", pageRunning(holderExtra + R"(
    brevlan.call('resizeTo', [300, 350]).then(function () {)" +
                                                  holderTurn + R"(
    });)"));
  }

  // The holder takes a turn and never calls.
  static inline const std::string takeTurnAndHold = R"(
      window.addEventListener('brevlanturn', function () { document.title = 'holding'; });
      window.webkit.messageHandlers.brevlanTurn.postMessage('');)";
};

const std::string callThroughBridgeScript = R"(
    brevlan.call('textGet', ['k']).then(function (value) { document.title = 'main answered ' + value; });)";

TEST_F(BridgeTurnEnd, WhenTheHoldersWebProcessEnds)
{
  installWithPages();
  // The holder's web process is told from the others by the memory its page holds.
  setPages(callThroughBridgeScript, "var held = new Uint8Array(256 << 20); held.fill(1);");
  start();
  ASSERT_NE(waitForTitle("holding"), 0u) << journal();
  const unsigned long mainWindow = waitForTitle("main ready");
  ASSERT_NE(mainWindow, 0u) << journal();
  shelltest::clickInWindow(display(), mainWindow, 30, 560);
  ASSERT_NE(waitForTitle("main asking"), 0u) << journal();
  const pid_t holder = largestWebProcess(program().pid());
  ASSERT_GT(holder, 0);
  ASSERT_EQ(::kill(holder, SIGKILL), 0);
  const auto killed = std::chrono::steady_clock::now();
  EXPECT_NE(waitForTitle("main answered undefined"), 0u) << journal();
  const auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed).count();
  EXPECT_LT(took, 2000) << "the call waited " << took << " ms after the holder's page ended";
  EXPECT_EQ(journal().find("turn ended"), std::string::npos) << journal();
}

// The other window calls through the bridge script (which asks for the turn), or directly: it
// puts its arguments on the clipboard and navigates without asking, and the program holds the call
// until the turn is free.
struct WaitingCall {
  const char* name;
  const char* call;
  const char* answer;
  const char* waitingLine;  // the journal's record of a call held for the turn, empty: none
};

// Test listings show the case's name, not its bytes.
void PrintTo(const WaitingCall& c, std::ostream* out)
{
  *out << c.name;
}

class IdleHolder : public BridgeTurnEnd, public testing::WithParamInterface<WaitingCall> {};

TEST_P(IdleHolder, LosesTheTurnAfterTheIdleTime)
{
  const WaitingCall& c = GetParam();
  installWithPages();
  setPages(c.call, "");
  start();
  ASSERT_NE(waitForTitle("holding"), 0u) << journal();
  const unsigned long mainWindow = waitForTitle("main ready");
  ASSERT_NE(mainWindow, 0u) << journal();
  const auto clicked = std::chrono::steady_clock::now();
  shelltest::clickInWindow(display(), mainWindow, 30, 560);
  EXPECT_NE(waitForTitle(std::string("main answered ") + c.answer), 0u) << journal();
  const auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - clicked).count();
  const std::string all = journal();
  const size_t ended = all.find("turn ended http://127.0.0.1:");
  EXPECT_NE(ended, std::string::npos) << all;
  EXPECT_LT(took, 15000) << all;
  if (c.waitingLine[0] == '\0')
    return;
  const size_t waiting = all.find(c.waitingLine);
  EXPECT_NE(waiting, std::string::npos) << all;
  EXPECT_LT(waiting, ended) << "the call ran before the turn was free: " << all;
}

INSTANTIATE_TEST_SUITE_P(Calls, IdleHolder,
                         testing::Values(WaitingCall{"ThroughTheBridgeScript", callThroughBridgeScript.c_str(),
                                                     "undefined", ""},
                                         WaitingCall{"WithoutAskingForTheTurn", R"(
    window.addEventListener('brevlanreturn', function done() {
      window.removeEventListener('brevlanreturn', done);
      brevlan.call('textGet', ['k']).then(function (value) { document.title = 'main answered ' + value; });
    });
    box.value = '["k", "from main"]'; box.focus(); box.select(); document.execCommand('copy');
    location.href = 'brevlan://textSet/';)",
                                                     "from main", "waiting brevlan://textSet/\n"}),
                         [](const testing::TestParamInfo<WaitingCall>& info) { return std::string(info.param.name); });

// A page slowed down (by a busy machine, say) keeps its turn for as long as its listeners run: the
// holder spends longer than the idle time in a listener of `holderEvent` before its own bridge
// script takes the turn or reads the result, while the main window waits with a call of its own
// (and is slow to take its turn too, so that the holder's late call comes while it holds it).
// Neither window's call gets the other's arguments or result.
struct SlowListener {
  const char* name;
  const char* holderEvent;
  int mainBusyMs;
};

// Test listings show the case's name.
void PrintTo(const SlowListener& c, std::ostream* out)
{
  *out << c.name;
}

// A listener of `event`, run once, that keeps the page busy for `busyMs` after `first`.
std::string busyListener(const std::string& event, int busyMs, const std::string& first = "")
{
  return R"(
      window.addEventListener(')" +
         event + R"(', function busy() {
        window.removeEventListener(')" +
         event + R"(', busy);
        var end = Date.now() + )" +
         std::to_string(busyMs) + ";\n" + first + R"(
        while (Date.now() < end) {}
      });)";
}

// A busy page shows no title; the holder tells that its listener runs by a request to `watcher`.
class SlowHolder : public BridgeTurnEnd, public testing::WithParamInterface<SlowListener> {
protected:
  testsupport::FakeMediaServer watcher;
};

TEST_P(SlowHolder, KeepsItsArgumentsAndResult)
{
  const SlowListener& c = GetParam();
  installWithPages();
  const std::string tellWatcher =
      "var request = new XMLHttpRequest();\nrequest.open('GET', 'http://127.0.0.1:" + std::to_string(watcher.port()) +
      "/busy', false);\ntry { request.send(); } catch (error) {}";
  setPages(busyListener("brevlanturn", c.mainBusyMs) + R"(
        brevlan.call('startPageURL').then(function (value) {
          document.title = 'main answered ' + (value === location.origin + '/face/index.html');
        });)",
           "", busyListener(c.holderEvent, brevlan::bridgeTurnIdleMs + 1000, tellWatcher) + R"(
      var stored;
      brevlan.call('textSet', ['k', 'from holder']).then(function (value) {
        stored = value;
        return brevlan.call('textGet', ['k']);
      }).then(function (value) {
        document.title = 'holder answered ' + JSON.stringify([stored, value]);
      });)");
  start();
  const unsigned long mainWindow = waitForTitle("main ready");
  ASSERT_NE(mainWindow, 0u) << journal();
  ASSERT_TRUE(watcher.waitForRequest(0, testsupport::deadlineIn(webPatience))) << journal();
  shelltest::clickInWindow(display(), mainWindow, 30, 560);
  EXPECT_NE(waitForTitle("holder answered [null,\"from holder\"]"), 0u) << journal();
  EXPECT_NE(waitForTitle("main answered true"), 0u) << journal();
  EXPECT_EQ(journal().find("box "), std::string::npos) << journal();
  EXPECT_EQ(journal().find("turn ended"), std::string::npos) << journal();
}

INSTANTIATE_TEST_SUITE_P(Listeners, SlowHolder,
                         testing::Values(SlowListener{"TakingTheTurn", "brevlanturn", 2000},
                                         SlowListener{"ReadingTheResult", "brevlanreturn", 0}),
                         [](const testing::TestParamInfo<SlowListener>& info) { return std::string(info.param.name); });

}  // namespace
