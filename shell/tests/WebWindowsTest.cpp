// The shell's web windows and bridge, black-box: the real program under a private X server with
// the test media server, pages that call the bridge through the real clipboard.
#include "WebWindowFixture.h"
#include "XWindows.h"

#include "ServerRecord.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <regex>

namespace {

const std::string displayName = "Brevlan Media Server";
const std::string stoppedServer = "AutoStartServer=0\n";

// The port in the journal's record of the running state.
long runningPort(const std::string& journal)
{
  std::smatch match;
  if (!std::regex_search(journal, match, std::regex("state 2\t([0-9]+)\t")))
    return 0;
  return std::stol(match[1]);
}

using MainWindow = WebWindowFixture;
using Bridge = WebWindowFixture;

// A server that never says it is ready leaves the shell starting.
TEST_F(MainWindow, ShowsTheBusyPageWhileTheServerStarts)
{
  installWithPages({"--no-ready"});
  start();
  EXPECT_TRUE(waitForJournal("loaded " + localPageUrl() + "?busy\n")) << journal();
  EXPECT_NE(waitForTitle("Brevlan: server busy"), 0u);
  EXPECT_EQ(journal().find("state 2"), std::string::npos);
}

TEST_F(MainWindow, ShowsTheServerPageOnceItRuns)
{
  installWithPages({"--ready-delay=500"});
  start();
  EXPECT_TRUE(waitForJournal("show MainWindow2 " + localPageUrl() + "?busy\n")) << journal();
  ASSERT_TRUE(waitForJournal("state 2\t"));
  const long port = runningPort(journal());
  ASSERT_GT(port, 0);
  EXPECT_TRUE(waitForJournal("loaded http://127.0.0.1:" + std::to_string(port) + "/face/index.html\n")) << journal();
  EXPECT_NE(waitForTitle("Brevlan media: Home"), 0u);
  shelltest::screenshot(display(), folder / "running.png");
}

// Everything of the error text reaches the page, "#", "?" and "&" included.
TEST_F(MainWindow, ShowsTheWholeFailureText)
{
  installWithPages({"--no-ready \"--stderr=Bad\\ntext: a#b?c&d=e%\" --exit-now"});
  start();
  EXPECT_TRUE(waitForJournal("loaded " + localPageUrl() + "?!Bad%0Atext%3A%20a%23b%3Fc%26d%3De%25%0A\n")) << journal();
  EXPECT_NE(waitForTitle("Brevlan: server failed: Bad / text: a#b?c&d=e%"), 0u);
}

TEST_F(MainWindow, ShowsTheStoppedPageWithoutAQuery)
{
  installWithPages();
  setSettings(stoppedServer);
  start();
  EXPECT_TRUE(waitForJournal("loaded " + localPageUrl() + "\n")) << journal();
  EXPECT_NE(waitForTitle("Brevlan: server stopped"), 0u);
}

TEST_F(Bridge, PageStoresAndReadsBackThroughTheClipboard)
{
  installWithPages();
  setSettings(stoppedServer);
  setLocalPage(pageRunning(R"(
    brevlan.call('textSet', ['k', {a: [1, 'x'], b: 'caf\u00e9'}]).then(function (stored) {
      return brevlan.call('textGet', ['k']).then(function (read) {
        return brevlan.call('textGet', ['absent']).then(function (absent) {
          document.title = 'got ' + JSON.stringify([stored, read, absent]);
        });
      });
    });)"));
  start();
  EXPECT_NE(waitForTitle("got [null,{\"a\":[1,\"x\"],\"b\":\"caf\xc3\xa9\"},null]"), 0u) << journal();
  EXPECT_EQ(journal().find("box "), std::string::npos) << journal();
}

// A user typing in a field while a call runs keeps typing there afterwards.
TEST_F(Bridge, CallGivesTheFocusBack)
{
  installWithPages();
  setSettings(stoppedServer);
  setLocalPage(pageRunning(R"(
    var field = document.createElement('input');
    document.body.appendChild(field);
    field.focus();
    brevlan.call('textGet', ['k']).then(function () {
      document.title = document.activeElement === field ? 'focus kept' : 'focus lost';
    });)"));
  start();
  EXPECT_NE(waitForTitle("focus kept"), 0u) << journal();
}

// A window opened by newWin asks the user; the server ends meanwhile. The window stays until the
// user has answered, then goes, and the program runs on.
TEST_F(Bridge, ServerEndWaitsForTheOpenDialog)
{
  installWithPages();
  setServerPage("face/index.html", pageRunning(R"(
    document.title = 'home';
    brevlan.call('newWin', [location.origin + '/face/ask.html']);)"));
  setServerPage("face/ask.html", pageRunning(R"(
    document.title = 'asking';
    brevlan.call('confirm', ['Sure?']).then(function (answer) {
      document.title = 'answered ' + answer;
    });)"));
  start(false);
  ASSERT_NE(waitForTitle("asking"), 0u);
  unsigned long box = 0;
  ASSERT_TRUE(testsupport::waitUntil([&] { return (box = shelltest::windowTitled(display(), displayName)) != 0; },
                                     webPatience));

  const ServerRecord server = parseServerRecord(testsupport::readFile(recordPath()));
  ASSERT_EQ(::kill(static_cast<pid_t>(server.pid), SIGKILL), 0);
  ASSERT_NE(waitForTitlePrefix("Brevlan: server "), 0u) << "the main window shows the end";
  EXPECT_NE(shelltest::windowTitled(display(), "asking"), 0u) << "the window waits for the answer";

  shelltest::sendKeys(display(), box, "Return");
  EXPECT_TRUE(waitForNoTitle("asking"));
  EXPECT_EQ(shelltest::windowTitleStartingWith(display(), "answered"), 0u);
  EXPECT_FALSE(program().waitForExit(std::chrono::milliseconds(0)).has_value());
  EXPECT_NE(waitForTitlePrefix("Brevlan: server "), 0u);
}

// A page puts raw text on the clipboard and calls; the program shows what went wrong.
TEST_F(Bridge, UnknownCommandAndObjectArgumentShowTheirBoxes)
{
  installWithPages();
  setSettings(stoppedServer);
  setLocalPage(pageRunning(R"(
    brevlan.call('noSuchCommand', []).then(function (first) {
      return brevlan.callWithText('log', '{"not": "an array"}').then(function (second) {
        document.title = 'done ' + JSON.stringify([first, second]);
      });
    });)"));
  start();
  EXPECT_NE(waitForTitle("done [null,null]"), 0u) << journal();
  EXPECT_NE(journal().find("box 261\t" + displayName + "\tCommand not found: noSuchCommand\n"), std::string::npos)
      << journal();
  EXPECT_NE(journal().find("box 261\t" + displayName + "\tExpecting Array for command argument(s)\n"),
            std::string::npos)
      << journal();
}

// Without the test journal the box is a real modal one, answered here from the keyboard.
TEST_F(Bridge, RealMessageBoxWaitsForTheUser)
{
  installWithPages();
  setSettings(stoppedServer);
  setLocalPage(pageRunning(R"(
    brevlan.call('log', []).then(function (answer) {
      document.title = 'answered ' + JSON.stringify(answer);
    });)"));
  start(false);
  const unsigned long mainWindow = waitForTitle("waiting");
  ASSERT_NE(mainWindow, 0u);
  unsigned long box = 0;
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return (box = shelltest::otherWindowTitled(display(), displayName, mainWindow)) != 0; }, webPatience));
  shelltest::screenshot(display(), folder / "box.png");
  EXPECT_EQ(shelltest::windowTitled(display(), "answered undefined"), 0u) << "the call waits";
  shelltest::sendKeys(display(), box, "Return");
  EXPECT_NE(waitForTitle("answered undefined"), 0u);
}

TEST_F(Bridge, PageOfAnotherOriginIsRefused)
{
  installWithPages();
  setSettings(stoppedServer);
  const std::string foreign = fileUrl("elsewhere/index.html");
  setLocalPage(pageRunning(R"(
    if (location.search === '?check') {
      brevlan.call('textGet', ['k']).then(function (value) {
        document.title = 'checked ' + JSON.stringify(value);
      });
    } else {
      location.href = ')" + foreign +
                           R"(';
    })"));
  // The foreign page tries to store a value, then goes back to the local page to look. The page
  // bridge script would wait for a turn a foreign page never gets; an attacker calls directly.
  addFile("elsewhere/index.html", pageRunning(R"(
    var t = document.createElement('textarea');
    document.body.appendChild(t);
    t.value = '["k", "planted"]'; t.focus(); t.select(); document.execCommand('copy');
    location.href = 'brevlan://textSet/';
    setTimeout(function () { location.href = ')" +
                                              localPageUrl() + R"(?check'; }, 500);)"));
  start();
  EXPECT_TRUE(waitForJournal("refused brevlan://textSet/\t" + foreign)) << journal();
  EXPECT_NE(waitForTitle("checked undefined"), 0u) << journal();
  EXPECT_EQ(journal().find("box "), std::string::npos);
}

}  // namespace

namespace {

// The menu's labels name keys ("New Window  Ctrl+D"), but only the log window has shortcuts: the
// keys reach the page, and neither a new window opens nor does the server start.
TEST_F(MainWindow, MenuKeysAreNotShortcuts)
{
  installWithPages();
  setSettings(stoppedServer);
  setLocalPage(pageRunning(R"(
    var keys = [];
    window.addEventListener('focus', function () { document.title = 'focused'; });
    document.addEventListener('keydown', function (event) {
      if (!event.ctrlKey || event.key === 'Control') return;
      keys.push(event.key);
      document.title = 'keys ' + keys.join(',');
    });
    if (document.hasFocus()) document.title = 'focused';)"));
  start();
  unsigned long window = 0;
  ASSERT_TRUE(testsupport::waitUntil(
      [&] {
        window = shelltest::windowTitled(display(), "waiting");
        if (window == 0)
          window = shelltest::windowTitled(display(), "focused");
        return window != 0;
      },
      webPatience));
  shelltest::sendKeys(display(), window, "shift");
  ASSERT_NE(waitForTitle("focused"), 0u);
  shelltest::sendKeys(display(), window, "ctrl+d ctrl+s");
  EXPECT_NE(waitForTitle("keys d,s"), 0u) << journal();
  EXPECT_EQ(journal().find("show frame "), std::string::npos) << journal();
  EXPECT_EQ(journal().find("state 1"), std::string::npos) << journal();
}

}  // namespace

namespace {

// A stored place of the main window, on the test display of 1280 x 800.
struct StoredPlaceCase {
  const char* name;
  int x, y, width, height;
  bool used;  // else the window opens centred
};

// Test listings show the case's name, not its bytes.
void PrintTo(const StoredPlaceCase& c, std::ostream* out)
{
  *out << c.name;
}

class StoredPlaceOfTheMainWindow : public WebWindowFixture, public testing::WithParamInterface<StoredPlaceCase> {};

TEST_P(StoredPlaceOfTheMainWindow, IsUsedOnlyWhenTheWindowCanBeSeen)
{
  const StoredPlaceCase& c = GetParam();
  installWithPages();
  setSettings(stoppedServer + "[Persistent_Options/Window/MainWindow2]\n" + "x=" + std::to_string(c.x) + "\ny=" +
              std::to_string(c.y) + "\nw=" + std::to_string(c.width) + "\nh=" + std::to_string(c.height) + "\n");
  start();
  const unsigned long window = waitForTitle("Brevlan: server stopped");
  ASSERT_NE(window, 0u) << journal();
  const shelltest::Place place = shelltest::windowPlace(display(), window);
  if (c.used) {
    EXPECT_EQ(place.x, c.x);
    EXPECT_EQ(place.y, c.y);
    return;
  }
  EXPECT_NEAR(place.x + place.width / 2, 640, 2) << place.x << "," << place.y;
  EXPECT_NEAR(place.y + place.height / 2, 400, 2) << place.x << "," << place.y;
}

INSTANTIATE_TEST_SUITE_P(Places, StoredPlaceOfTheMainWindow,
                         testing::Values(StoredPlaceCase{"OnTheScreen", 100, 50, 600, 500, true},
                                         StoredPlaceCase{"MostlyOffTheScreen", 1200, 700, 600, 500, false},
                                         StoredPlaceCase{"HugeAtTheCorner", 1200, 800, 40000, 40000, false}),
                         [](const testing::TestParamInfo<StoredPlaceCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
