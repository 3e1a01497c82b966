// Another X client owns the clipboard and answers the program's conversion badly or slowly (the
// test program clipboard_owner): every such answer is refused as an unreadable clipboard would be,
// within one deadline for the whole read, while the program's windows keep answering; a client that
// names a window of the program as the owner is read like any other.
#include "WebWindowFixture.h"
#include "XWindows.h"

#include "TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <thread>

namespace {

const std::string stoppedServer = "AutoStartServer=0\n";
const std::string noArguments = "textSet command requires two arguments";

// The page calls textSet with whatever the clipboard holds (the protocol without a turn), then
// tells how the call went: the value stored, and whether the call ended within 8 s.
const std::string directCall = R"(
  function callTextSet() {
    var started = Date.now();
    window.addEventListener('brevlanreturn', function first() {
      window.removeEventListener('brevlanreturn', first);
      var took = Date.now() - started;
      brevlan.call('textGet', ['k']).then(function (value) {
        document.title = 'answered ' + JSON.stringify(value) + (took < 8000 ? ' in time' : ' after ' + took + ' ms');
      });
    });
    document.title = 'calling';
    location.href = 'brevlan://textSet/';
  })";

class ClipboardOwner : public WebWindowFixture {
protected:
  // The owner takes the clipboard (naming `window` as the owner when not 0); returns once it owns it.
  void ownClipboard(const std::string& mode, unsigned long window = 0)
  {
    std::vector<std::string> arguments = {testsupport::programPath("clipboard_owner"), mode};
    if (window != 0)
      arguments.push_back(std::to_string(window));
    const std::string output = folder / "owner.txt";
    owner = std::make_unique<testsupport::SpawnedProcess>(arguments, environment(""), output);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return testsupport::readFile(output).find("owning") != std::string::npos; }, webPatience));
  }

  std::string boxLine(const std::string& text) const { return "box 261\tBrevlan Media Server\t" + text + "\n"; }

  std::unique_ptr<testsupport::SpawnedProcess> owner;
};

struct BadAnswer {
  const char* name;
  const char* mode;
};

// Test listings show the case's name, not its bytes.
void PrintTo(const BadAnswer& c, std::ostream* out)
{
  *out << c.name;
}

class MalformedAnswer : public ClipboardOwner, public testing::WithParamInterface<BadAnswer> {};

TEST_P(MalformedAnswer, IsRefusedLikeAnUnreadableClipboard)
{
  installWithPages();
  setSettings(stoppedServer);
  setLocalPage(pageRunning(directCall + "\ncallTextSet();"));
  ownClipboard(GetParam().mode);
  start();
  EXPECT_NE(waitForTitle("answered undefined in time"), 0u) << journal();
  EXPECT_NE(journal().find(boxLine(noArguments)), std::string::npos) << journal();
  EXPECT_FALSE(program().waitForExit(std::chrono::milliseconds(0)).has_value());
}

INSTANTIATE_TEST_SUITE_P(Answers, MalformedAnswer,
                         testing::Values(BadAnswer{"IncrementalSizeNotANumber", "incr-size=zz"},
                                         // A size that holds the text's length, but not as a 32-bit item.
                                         BadAnswer{"IncrementalSizeOfFormat8", "incr-size-format=8"},
                                         BadAnswer{"IncrementalSizeOfFormat16", "incr-size-format=16"},
                                         BadAnswer{"WrongType", "type-string"}, BadAnswer{"WrongFormat", "format16"},
                                         BadAnswer{"PropertyNeverWritten", "no-property"},
                                         BadAnswer{"PieceGone", "piece-gone"}, BadAnswer{"NoAnswer", "silent"}),
                         [](const testing::TestParamInfo<BadAnswer>& info) { return std::string(info.param.name); });

// An owner that sends its text one byte a piece, well within the length bound but in more pieces
// than a transfer may take: refused once the pieces pass the bound. The read's deadline is
// lengthened, so that the bound ends it, not the deadline, however slow the machine passes pieces.
TEST_F(ClipboardOwner, MorePiecesThanTheBoundAreRefused)
{
  installWithPages();
  setSettings(stoppedServer);
  setLocalPage(pageRunning(directCall + "\ncallTextSet();"));
  ownClipboard("incr-bytewise=16385");
  start({{"BREVLAN_TEST_SELECTION_READ_MS", "120000"}});
  EXPECT_NE(waitForTitlePrefix("answered undefined"), 0u) << journal();
  EXPECT_NE(journal().find(boxLine(noArguments)), std::string::npos) << journal();
}

// An owner that sends a byte every 500 ms for 30 s: the read ends at its deadline, and the window
// answers a ping every 100 ms meanwhile.
TEST_F(ClipboardOwner, SlowTransferEndsAtTheDeadlineWhileTheWindowAnswers)
{
  installWithPages();
  setSettings(stoppedServer);
  setLocalPage(pageRunning(directCall + "\ncallTextSet();"));
  ownClipboard("slow-incr");
  start();
  const unsigned long window = waitForTitle("calling");
  ASSERT_NE(window, 0u) << journal();
  long slowest = 0;
  int pings = 0;
  bool unanswered = false;
  while (shelltest::windowTitleStartingWith(display(), "answered") == 0 && pings < 100 && !unanswered) {
    const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    const long took = shelltest::pingWindow(display(), window, 5000);
    unanswered = took < 0;
    slowest = std::max(slowest, took);
    ++pings;
    std::this_thread::sleep_until(next);
  }
  EXPECT_NE(waitForTitle("answered undefined in time"), 0u) << journal();
  EXPECT_FALSE(unanswered) << "a ping was never answered";
  EXPECT_LT(slowest, 1000) << "the window stopped answering for " << slowest << " ms";
  EXPECT_GE(pings, 10) << "the read ended before its deadline";
  EXPECT_NE(journal().find(boxLine(noArguments)), std::string::npos) << journal();
}

// A client names the window that the program owned the clipboard with as the owner (any client may
// name any window); its answers are read like any other client's, with the same bounds.
struct NamedOwnerCase {
  const char* name;
  const char* content;  // what the owner offers, written to a file first
  std::size_t filler;   // then this many "x"
  bool incremental;
  const char* box;
};

// Test listings show the case's name, not its bytes.
void PrintTo(const NamedOwnerCase& c, std::ostream* out)
{
  *out << c.name;
}

class OwnerNamingTheProgramsWindow : public ClipboardOwner, public testing::WithParamInterface<NamedOwnerCase> {};

TEST_P(OwnerNamingTheProgramsWindow, IsReadLikeAnyOtherClient)
{
  const NamedOwnerCase& c = GetParam();
  installWithPages();
  setSettings(stoppedServer);
  // One call through the bridge script leaves the clipboard owned by the program; a click then
  // makes the call the owner answers.
  setLocalPage(pageRunning(directCall + R"(
    document.body.innerHTML +=
        '<button style="position:fixed;left:0;top:0;width:100%;height:100%">call</button>';
    document.querySelector('button').onclick = callTextSet;
    brevlan.call('textDel', ['k']).then(function () { document.title = 'ready'; });)"));
  start();
  const unsigned long window = waitForTitle("ready");
  ASSERT_NE(window, 0u) << journal();
  const unsigned long programs = shelltest::clipboardOwnerWindow(display());
  ASSERT_NE(programs, 0u);
  const std::string file = folder / "offered.txt";
  testsupport::writeFile(file, c.content + std::string(c.filler, 'x'));
  if (c.filler == 0 && c.content[0] == '\0')
    ownClipboard("silent", programs);
  else
    ownClipboard(std::string(c.incremental ? "incr-text=" : "text=") + file, programs);
  shelltest::clickInWindow(display(), window, 200, 200);
  EXPECT_NE(waitForTitle("answered undefined in time"), 0u) << journal();
  EXPECT_NE(journal().find(boxLine(c.box)), std::string::npos) << journal();
}

INSTANTIATE_TEST_SUITE_P(
    Owners, OwnerNamingTheProgramsWindow,
    testing::Values(NamedOwnerCase{"Huge", "", 17u << 20, true, "Clipboard text is larger than 16 MiB"},
                    NamedOwnerCase{"NotUtf8", "[\"k\", \"caf\xe9\"]", 0, false, "Clipboard text is not valid UTF-8"},
                    NamedOwnerCase{"Silent", "", 0, false, "textSet command requires two arguments"}),
    [](const testing::TestParamInfo<NamedOwnerCase>& info) { return std::string(info.param.name); });

}  // namespace
