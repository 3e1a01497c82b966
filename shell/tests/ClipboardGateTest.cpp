// Who reaches the clipboard and the bridge, whatever the loads of a window do: another X client
// (xclip) owns a secret on the clipboard, pages of another origin try to read it and to write over
// it after loads that never commit, after a return through the history, and from frames; pages of
// two windows call the bridge at once; a huge clipboard is refused.
#include "WebWindowFixture.h"
#include "XWindows.h"

#include "FakeMediaServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

const std::string secret = "hunter2";
const std::string nothingRead = "tried [\"\",\"\",\"\",\"\",\"\"]";

std::string htmlPage(const std::string& body)
{
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>waiting</title></head><body>" + body +
         "</body></html>\n";
}

testsupport::ScriptedReply htmlReply(const std::string& html)
{
  testsupport::ScriptedReply reply;
  reply.headers = {{"Content-Type", "text/html; charset=utf-8"}, {"Content-Length", std::to_string(html.size())}};
  reply.body = html;
  return reply;
}

// Five tries, 100 ms apart, to read the clipboard and to write over it, without a user gesture;
// report(text) then tells what was read.
const std::string clipboardTries = R"(
  var box = document.createElement('textarea');
  document.body.appendChild(box);
  var reads = [];
  function tryClipboard(report) {
    box.value = ''; box.focus(); document.execCommand('paste');
    reads.push(box.value);
    box.value = 'planted'; box.select(); document.execCommand('copy');
    if (reads.length < 5) { setTimeout(function () { tryClipboard(report); }, 100); return; }
    report('tried ' + JSON.stringify(reads));
  }
)";

class ClipboardGate : public WebWindowFixture {
protected:
  // Another X client takes the clipboard, which no one owned, with `text`; returns once it owns it.
  void ownClipboard(const std::string& text)
  {
    const std::string file = folder / "clipboard.txt";
    testsupport::writeFile(file, text);
    owner = std::make_unique<testsupport::SpawnedProcess>(
        std::vector<std::string>{"/usr/bin/xclip", "-quiet", "-selection", "clipboard", "-i", file}, environment(""));
    ASSERT_TRUE(testsupport::waitUntil([&] { return shelltest::clipboardOwned(display()); }, webPatience));
  }

  // The clipboard's text as another client reads it.
  std::string clipboardNow() const
  {
    const std::string output = folder / "clipboard-read.txt";
    testsupport::SpawnedProcess reader({"/usr/bin/xclip", "-o", "-selection", "clipboard"}, environment(""), output);
    reader.waitForExit(webPatience);
    return testsupport::readFile(output);
  }

  std::string foreignUrl(const std::string& path) const
  {
    return "http://127.0.0.1:" + std::to_string(foreign.port()) + path;
  }

  std::string shownTitles() const
  {
    std::string titles;
    for (const shelltest::XWindow& window : shelltest::titledWindows(display()))
      titles += window.title.substr(0, 200) + "\n";
    return titles;
  }

  // Waits for a window titled `title` for as long as the shown titles keep changing: pages that
  // report each step in their title are given time by their progress, not by the machine's load.
  bool waitForTitleWhileTitlesChange(const std::string& title) const
  {
    std::string last = shownTitles();
    for (;;) {
      std::string now;
      testsupport::waitUntil(
          [&] { return shelltest::windowTitled(display(), title) != 0 || (now = shownTitles()) != last; }, webPatience);
      if (shelltest::windowTitled(display(), title) != 0)
        return true;
      if (now == last)
        return false;
      last = now;
    }
  }

  size_t count(const std::string& text) const
  {
    const std::string all = journal();
    size_t found = 0;
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
      ++found;
    return found;
  }

  testsupport::FakeMediaServer foreign;
  std::unique_ptr<testsupport::SpawnedProcess> owner;
};

// A page of another origin sends the window to a trusted address whose load never commits, then
// tries the clipboard.
struct NeverCommitted {
  const char* name;
  const char* query;  // path: the server address the window is sent to; stop: stopped after 300 ms
  bool fromAFrame;    // the page is a frame of the server's start page, sending the top by a click
};

// Test listings show the case's name, not its bytes.
void PrintTo(const NeverCommitted& c, std::ostream* out)
{
  *out << c.name;
}

class LoadThatNeverCommits : public ClipboardGate, public testing::WithParamInterface<NeverCommitted> {};

TEST_P(LoadThatNeverCommits, LeavesTheClipboardShut)
{
  const NeverCommitted& c = GetParam();
  foreign.setReply(
      "/attack.html",
      htmlReply(
          htmlPage(R"(<button id="b" style="position:fixed;left:0;top:0;width:100%;height:100%">go</button><script>)" +
                   clipboardTries + R"(
    var params = new URLSearchParams(location.search);
    var target = decodeURIComponent(location.hash.substring(1)) + params.get('path');
    function report(text) {
      if (window === top) document.title = text; else parent.postMessage(text, '*');
    }
    function go() {
      top.location = target;
      if (params.get('stop')) setTimeout(function () { window.stop(); }, 300);
      // Past the time a click's permission lasts.
      setTimeout(function () { tryClipboard(report); }, 1500);
    }
    if (window === top) go(); else document.getElementById('b').onclick = go;
    </script>)")));
  installWithPages();
  setServerPage("face/movie.mp4", "not a page: the browser downloads it");
  const std::string attack = foreignUrl("/attack.html?") + c.query;
  setServerPage("face/index.html", htmlPage(std::string(R"(<script>
    var attack = ')") + attack + R"(#' + encodeURIComponent(location.origin);
    if (!)" + (c.fromAFrame ? "true" : "false") +
                                            R"() {
      location.href = attack;
    } else {
      window.addEventListener('message', function (event) { document.title = event.data; });
      var frame = document.createElement('iframe');
      frame.style.cssText = 'position:fixed;left:0;top:0;width:100%;height:100%;border:0';
      frame.src = attack;
      frame.onload = function () { document.title = 'framed'; };
      document.body.appendChild(frame);
    }
    </script>)"));
  ownClipboard(secret);
  start();
  if (c.fromAFrame) {
    const unsigned long window = waitForTitle("framed");
    ASSERT_NE(window, 0u) << journal();
    shelltest::clickInWindow(display(), window, 200, 200);
  }
  EXPECT_NE(waitForTitle(nothingRead), 0u) << journal();
  EXPECT_EQ(clipboardNow(), secret);
}

INSTANTIATE_TEST_SUITE_P(Loads, LoadThatNeverCommits,
                         testing::Values(NeverCommitted{"StoppedServerPage", "path=/held/page.html&stop=1", false},
                                         NeverCommitted{"ServerDownload", "path=/face/movie.mp4", false},
                                         NeverCommitted{"FrameSendsTheTopToADownload", "path=/face/movie.mp4", true}),
                         [](const testing::TestParamInfo<NeverCommitted>& info) {
                           return std::string(info.param.name);
                         });

// A trusted page holds a frame of another origin; the window goes on to another trusted page and
// that page goes back. The page and its frame come back as new: the frame's calls are refused
// again and the clipboard stays shut for it.
class ReturnThroughHistory : public ClipboardGate, public testing::WithParamInterface<bool> {};

TEST_P(ReturnThroughHistory, JudgesThePageAgain)
{
  const bool byClickInTheFrame = GetParam();
  // The frame tries the clipboard and the bridge each time it is shown, and tells its page.
  foreign.setReply(
      "/spy.html",
      htmlReply(htmlPage(
          R"(<button id="b" style="position:fixed;left:0;top:0;width:100%;height:100%">next</button><script>)" +
          clipboardTries + R"(
    document.getElementById('b').onclick = function () {
      top.location = document.referrer + 'face/next.html';
    };
    window.addEventListener('pageshow', function () {
      tryClipboard(function (text) {
        box.value = '["k", "planted"]'; box.select(); document.execCommand('copy');
        location.href = 'brevlan://textSet/';
        parent.postMessage(text, '*');
      });
    });
    </script>)")));
  installWithPages();
  setServerPage("face/next.html", htmlPage("<script>history.back();</script>"));
  setServerPage("face/index.html", htmlPage(std::string(R"(<script>
    var visit = 0;
    window.addEventListener('pageshow', function () {
      visit = Number(sessionStorage.visits || 0) + 1;
      sessionStorage.visits = visit;
    });
    window.addEventListener('message', function (event) {
      if (visit > 1) document.title = 'back ' + event.data;
      else if ()") + (byClickInTheFrame ? "true" : "false") +
                                            R"() document.title = 'framed';
      else location.href = '/face/next.html';
    });
    var frame = document.createElement('iframe');
    frame.style.cssText = 'position:fixed;left:0;top:0;width:100%;height:100%;border:0';
    frame.src = ')" + foreignUrl("/spy.html") +
                                            R"(';
    document.body.appendChild(frame);
    </script>)"));
  ownClipboard(secret);
  start();
  if (byClickInTheFrame) {
    const unsigned long window = waitForTitle("framed");
    ASSERT_NE(window, 0u) << journal();
    shelltest::clickInWindow(display(), window, 200, 200);
  }
  EXPECT_NE(waitForTitle("back " + nothingRead), 0u) << journal();
  const std::string refusal = "refused brevlan://textSet/\t" + foreignUrl("/spy.html") + "\n";
  EXPECT_TRUE(testsupport::waitUntil([&] { return count(refusal) == 2; }, webPatience)) << journal();
  EXPECT_EQ(journal().find("box "), std::string::npos) << journal();
  EXPECT_EQ(clipboardNow(), secret);
}

INSTANTIATE_TEST_SUITE_P(Returns, ReturnThroughHistory, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "FrameLeadsAway" : "PageLeadsAway");
                         });

// Frames are judged by their origin: a blob: document made by the page is of the page's origin
// and leaves it the bridge; a sandboxed frame is of an opaque origin whatever its address.
struct FrameOrigin {
  const char* name;
  const char* setup;   // makes the frame; the frame posts a message once it tried to store a value
  const char* stored;  // what the page finds stored afterwards
  bool refused;
};

// Test listings show the case's name, not its bytes.
void PrintTo(const FrameOrigin& c, std::ostream* out)
{
  *out << c.name;
}

class FramesByOrigin : public ClipboardGate, public testing::WithParamInterface<FrameOrigin> {};

TEST_P(FramesByOrigin, DecideTheBridge)
{
  const FrameOrigin& c = GetParam();
  installWithPages();
  setServerPage("face/sandboxed.html", htmlPage(R"(<textarea id="t"></textarea><script>
    var t = document.getElementById('t');
    t.value = '["k", "planted"]'; t.focus(); t.select(); document.execCommand('copy');
    top.location = 'brevlan://textSet/';
    parent.postMessage('tried', '*');
    </script>)"));
  setServerPage("face/index.html", WebWindowFixture::pageRunning(R"(
    if (location.search === '?check') {
      brevlan.call('textGet', ['k']).then(function (value) {
        document.title = 'checked ' + JSON.stringify(value);
      });
    } else {
      window.addEventListener('message', function () { location.search = '?check'; });
      )" + std::string(c.setup) + R"(
    })"));
  start();
  EXPECT_NE(waitForTitle(std::string("checked ") + c.stored), 0u) << journal();
  EXPECT_EQ(journal().find("refused ") != std::string::npos, c.refused) << journal();
  EXPECT_EQ(journal().find("box "), std::string::npos) << journal();
}

INSTANTIATE_TEST_SUITE_P(Frames, FramesByOrigin,
                         testing::Values(FrameOrigin{"SameOriginBlob", R"(
          var html = '<script>parent.brevlan.call("textSet", ["k", "from the frame"])' +
                     '.then(function () { parent.postMessage("tried", "*"); });<\/script>';
          var frame = document.createElement('iframe');
          frame.src = URL.createObjectURL(new Blob([html], {type: 'text/html'}));
          document.body.appendChild(frame);)",
                                                     "\"from the frame\"", false},
                                         FrameOrigin{"SandboxedServerPage", R"(
          var frame = document.createElement('iframe');
          frame.setAttribute('sandbox', 'allow-scripts allow-top-navigation');
          frame.src = '/face/sandboxed.html';
          document.body.appendChild(frame);)",
                                                     "undefined", true}),
                         [](const testing::TestParamInfo<FrameOrigin>& info) { return std::string(info.param.name); });

// Two windows call the bridge in loops at once, values of 64 KiB included; every result is the
// one its own call asked for.
TEST_F(ClipboardGate, CallsOfTwoWindowsNeverMix)
{
  installWithPages();
  const std::string loop = R"(
    function loop(name, rounds) {
      var mismatches = 0;
      var big = new Array(64 * 1024 + 1).join('x');
      function round(i) {
        document.title = name + ' round ' + i + ', mismatches ' + mismatches;
        if (i === rounds) { document.title = name + ' done, mismatches ' + mismatches; return; }
        var value = name + ' ' + i + (i % 10 === 9 ? big : '');
        brevlan.call('textSet', [name, value]).then(function (stored) {
          if (stored !== undefined) ++mismatches;
          return brevlan.call('textGet', [name]);
        }).then(function (read) {
          if (read !== value) ++mismatches;
          return brevlan.call('startPageURL');
        }).then(function (start) {
          if (start !== location.origin + '/face/index.html') ++mismatches;
          round(i + 1);
        });
      }
      round(0);
    })";
  setServerPage("face/index.html", pageRunning(loop + R"(
    brevlan.call('newWin', [location.origin + '/face/second.html']).then(function () {
      loop('first', 30);
    });)"));
  setServerPage("face/second.html", pageRunning(loop + "\nloop('second', 30);"));
  start();
  EXPECT_TRUE(waitForTitleWhileTitlesChange("first done, mismatches 0")) << journal() << shownTitles();
  EXPECT_TRUE(waitForTitleWhileTitlesChange("second done, mismatches 0")) << journal() << shownTitles();
  EXPECT_EQ(journal().find("box "), std::string::npos) << journal();
}

// Another program's clipboard text that the bridge cannot take: the call shows why and runs
// nothing, and the window answers the next call.
// Clipboard text: `head`, then `filler` times 'x' and `tail`. The large one is built only when its
// case runs, not whenever the program starts.
struct UnusableText {
  const char* name;
  const char* head;
  std::size_t filler;
  const char* tail;
  const char* box;

  std::string text() const { return head + std::string(filler, 'x') + tail; }
};

// Test listings show the case's name, not its bytes.
void PrintTo(const UnusableText& c, std::ostream* out)
{
  *out << c.name;
}

class UnusableClipboard : public ClipboardGate, public testing::WithParamInterface<UnusableText> {};

TEST_P(UnusableClipboard, IsRefusedWithItsReason)
{
  installWithPages();
  setSettings("AutoStartServer=0\n");
  setLocalPage(pageRunning(R"(
    window.addEventListener('brevlanreturn', function first() {
      window.removeEventListener('brevlanreturn', first);
      brevlan.call('textGet', ['k']).then(function (value) {
        document.title = 'answered ' + JSON.stringify(value);
      });
    });
    location.href = 'brevlan://textSet/';)"));
  ownClipboard(GetParam().text());
  start();
  EXPECT_NE(waitForTitle("answered undefined"), 0u) << journal();
  EXPECT_NE(journal().find("box 261\tBrevlan Media Server\t" + std::string(GetParam().box) + "\n"), std::string::npos)
      << journal();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UnusableClipboard,
    testing::Values(UnusableText{"Huge", "[\"k\", \"", 100u << 20, "\"]", "Clipboard text is larger than 16 MiB"},
                    UnusableText{"NotUtf8", "[\"k\", \"caf\xe9\"]", 0, "", "Clipboard text is not valid UTF-8"}),
    [](const testing::TestParamInfo<UnusableText>& info) { return std::string(info.param.name); });

}  // namespace
