// Two windows call through the bridge script at once while one of them leaves in the middle of a
// call, round after round: its page navigates while another X client is slow to hand over the
// clipboard, its web process is killed during that read, or its page navigates while the call's
// confirm box is open. The window keeps its turn until the call has ended, the call's result goes
// nowhere, and only then does the other window get the turn: every call of the other window gets
// its own arguments and result, and the leaving window's next page gets no end of a call it did
// not make.
#include "WebProcesses.h"
#include "WebWindowFixture.h"
#include "XWindows.h"

#include "FakeMediaServer.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <ostream>

namespace {

// How the leaving window's call is kept running while it leaves.
struct LeavingWay {
  const char* name;
  const char* pageExtra;  // runs first in every page of the leaving window
  const char* holding;    // tells the test the page is ready: takes the turn first when it must
  const char* call;       // the call the page leaves in the middle of
  bool slowOwner;         // another X client owns the clipboard and answers when the test lets it
  bool killed;            // the page's web process is killed during the call, else it navigates
  bool confirmBox;        // the call shows a real confirm box, which the test answers
  int rounds;
};

// Test listings show the case's name, not its bytes.
void PrintTo(const LeavingWay& c, std::ostream* out)
{
  *out << c.name;
}

const char* const takeTurnFirst = R"(
    window.addEventListener('brevlanturn', function held() {
      window.removeEventListener('brevlanturn', held);
      ready();
    });
    window.webkit.messageHandlers.brevlanTurn.postMessage('');)";

// The page calls without writing arguments: the slow owner's text, which asks for the value the
// leaving page stored, is what the program reads.
const char* const callWithTheOwnersText = "location.href = 'brevlan://textGet/';";

// A reply that lets a page polling the test's server go on.
testsupport::ScriptedReply go()
{
  testsupport::ScriptedReply reply = testsupport::ScriptedReply::text(200, "OK", "go");
  reply.headers.push_back({"Access-Control-Allow-Origin", "*"});
  return reply;
}

class LeavingMidCall : public WebWindowFixture, public testing::WithParamInterface<LeavingWay> {
protected:
  // The main window loops over its own calls and opens the leaving window, and another one when
  // the test says so (the killed window's page does not come back).
  void setPages(const LeavingWay& way)
  {
    const std::string cue = R"(
    var watcher = 'http://127.0.0.1:)" +
                            std::to_string(watcher.port()) +
                            R"(';
    function cue(path) {
      return fetch(watcher + path).then(function (reply) { return reply.ok; }, function () { return false; });
    }
    function waitForCue(path, then) {
      cue(path).then(function (given) { if (given) then(); else setTimeout(function () { waitForCue(path, then); }, 50); });
    })";
    setServerPage("face/index.html", pageRunning(cue + R"(
    var calls = 0, wrong = 0, opened = 1;
    function round(i) {
      var value = 'B ' + i;
      brevlan.call('textSet', ['B', value]).then(function (stored) {
        if (stored !== undefined) ++wrong;
        return brevlan.call('textGet', ['B']);
      }).then(function (read) {
        if (read !== value) ++wrong;
        return brevlan.call('startPageURL');
      }).then(function (start) {
        if (start !== location.origin + '/face/index.html') ++wrong;
        calls += 3;
        document.title = 'B ' + calls + ' calls, ' + wrong + ' wrong';
        return cue('/open/' + opened);
      }).then(function (open) {
        if (open) return brevlan.call('newWin', [location.origin + '/face/leaver.html?round=' + opened++]);
      }).then(function () { round(i + 1); });
    }
    brevlan.call('newWin', [location.origin + '/face/leaver.html?round=0']).then(function () { round(0); });)"));
    setServerPage("face/leaver.html", pageRunning(cue + R"(
    var round = Number(new URLSearchParams(location.search).get('round'));
    var calls = 0, returns = 0;
    window.addEventListener('brevlanreturn', function () { ++returns; });
    document.title = 'L ' + round + ' loaded';
    )" + way.pageExtra + R"(
    function ready() {
      document.title = 'L ' + round + ' holding, ' + (returns - calls) + ' strays, ' + (right ? 'right' : 'wrong');
      waitForCue('/call/' + round, function () {
        )" + way.call + R"(
        waitForCue('/leave/' + round, function () { location.href = 'leaver.html?round=' + (round + 1); });
      });
    }
    var right = false;
    ++calls;
    brevlan.call('textSet', ['leaver', 'from round ' + round]).then(function (stored) {
      right = stored === undefined;
      )" + way.holding + R"(
    });)"));
  }

  // The clipboard goes to a client that answers once the test closes its input.
  void startSlowOwner(int round)
  {
    const std::string output = folder / ("owner-" + std::to_string(round) + ".txt");
    testsupport::writeFile(folder / "owner-text.txt", "[\"leaver\"]");
    owner = std::make_unique<testsupport::SpawnedProcess>(
        std::vector<std::string>{testsupport::programPath("clipboard_owner"),
                                 "held-text=" + (folder / "owner-text.txt")},
        environment(""), output);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return testsupport::readFile(output).find("owning") != std::string::npos; }, webPatience));
    ownerOutput = output;
  }

  bool ownerAsked() const
  {
    return testsupport::waitUntil([&] { return testsupport::readFile(ownerOutput).find("asked") != std::string::npos; },
                                  webPatience);
  }

  std::string titleStartingWith(const std::string& prefix) const
  {
    std::string title;
    testsupport::waitUntil(
        [&] {
          for (const shelltest::XWindow& window : shelltest::titledWindows(display())) {
            if (window.title.rfind(prefix, 0) == 0)
              title = window.title;
          }
          return !title.empty();
        },
        webPatience);
    return title;
  }

  // The number of calls the main window's title reports, -1 when it reports a wrong one.
  long mainWindowCalls() const
  {
    const std::string title = titleStartingWith("B ");
    if (title.find(" calls, 0 wrong") == std::string::npos)
      return -1;
    return std::stol(title.substr(2));
  }

  void answerBox()
  {
    const unsigned long box = waitForTitle("Brevlan Media Server");
    ASSERT_NE(box, 0u);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
          shelltest::sendKeys(display(), box, "Return");
          return testsupport::waitUntil([&] { return shelltest::windowTitled(display(), "Brevlan Media Server") == 0; },
                                        std::chrono::seconds(2));
        },
        webPatience));
  }

  testsupport::FakeMediaServer watcher;
  std::unique_ptr<testsupport::SpawnedProcess> owner;
  std::string ownerOutput;
};

TEST_P(LeavingMidCall, NeverMixesTheCalls)
{
  const LeavingWay& way = GetParam();
  installWithPages();
  setPages(way);
  start(!way.confirmBox);
  for (int round = 0; round < way.rounds; ++round) {
    const std::string leaver = "L " + std::to_string(round);
    ASSERT_EQ(titleStartingWith(leaver + " holding"), leaver + " holding, 0 strays, right") << journal();
    if (way.slowOwner) {
      ASSERT_NO_FATAL_FAILURE(startSlowOwner(round));
    }
    watcher.setReply("/call/" + std::to_string(round), go());
    if (way.slowOwner) {
      ASSERT_TRUE(ownerAsked()) << journal();
    }
    if (way.killed) {
      const pid_t page = largestWebProcess(program().pid());
      ASSERT_GT(page, 0);
      ASSERT_EQ(::kill(page, SIGKILL), 0);
      ASSERT_TRUE(testsupport::waitUntil([&] { return ::kill(page, 0) != 0; }, webPatience));
      owner->closeInput();
      watcher.setReply("/open/" + std::to_string(round + 1), go());
      continue;
    }
    if (way.confirmBox) {
      ASSERT_NE(waitForTitle("Brevlan Media Server"), 0u);
    }
    watcher.setReply("/leave/" + std::to_string(round), go());
    ASSERT_NE(waitForTitle("L " + std::to_string(round + 1) + " loaded"), 0u) << journal();
    if (way.slowOwner)
      owner->closeInput();
    if (way.confirmBox) {
      ASSERT_NO_FATAL_FAILURE(answerBox());
    }
  }
  const std::string last = "L " + std::to_string(way.rounds);
  EXPECT_EQ(titleStartingWith(last + " holding"), last + " holding, 0 strays, right") << journal();
  const long callsAfterRounds = mainWindowCalls();
  ASSERT_GE(callsAfterRounds, 0) << titleStartingWith("B ") << journal();
  EXPECT_TRUE(testsupport::waitUntil([&] { return mainWindowCalls() > callsAfterRounds || mainWindowCalls() < 0; },
                                     webPatience));
  EXPECT_GT(mainWindowCalls(), callsAfterRounds) << titleStartingWith("B ") << journal();
  EXPECT_EQ(journal().find("box "), std::string::npos) << journal();
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingMidCall,
                         // A killed page costs a new window, a new web process and its 256 MiB, about 4 s a round:
                         // fewer rounds keep that case within the test's time limit.
                         testing::Values(LeavingWay{"NavigatesWhileASlowOwnerAnswers", "", takeTurnFirst,
                                                    callWithTheOwnersText, true, false, false, 50},
                                         LeavingWay{"WebProcessKilledDuringTheRead",
                                                    "var held = new Uint8Array(256 << 20); held.fill(1);",
                                                    takeTurnFirst, callWithTheOwnersText, true, true, false, 20},
                                         LeavingWay{"NavigatesWhileAConfirmBoxIsOpen", "", "ready();",
                                                    "brevlan.call('confirm', ['Leave?']);", false, false, true, 50}),
                         [](const testing::TestParamInfo<LeavingWay>& info) { return std::string(info.param.name); });

}  // namespace
