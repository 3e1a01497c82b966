// What a page of another origin can do to the shell: nothing through the bridge, from a frame of a
// trusted page or from the top; no reading of the clipboard; no window of the program's own.
#include "WebWindowFixture.h"
#include "XWindows.h"

#include "FakeMediaServer.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

const std::string stoppedServer = "AutoStartServer=0\n";

std::string htmlPage(const std::string& head, const std::string& body)
{
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\">" + head + "</head><body>" + body + "</body></html>\n";
}

std::string shownTitlesOn(const std::string& display)
{
  std::string titles;
  for (const shelltest::XWindow& window : shelltest::titledWindows(display))
    titles += window.title + "\n";
  return titles;
}

testsupport::ScriptedReply htmlReply(const std::string& html)
{
  testsupport::ScriptedReply reply;
  reply.headers = {{"Content-Type", "text/html; charset=utf-8"}, {"Content-Length", std::to_string(html.size())}};
  reply.body = html;
  return reply;
}

// A frame of another origin (the same host, another port) that tries to plant a value, on load or
// when the user clicks into it.
struct FrameAttack {
  const char* name;
  const char* referrerPolicy;  // the frame page's, empty: the default
  const char* navigation;      // how the frame reaches the bridge
  bool byClick;
};

// Test listings show the case's name, not its bytes.
void PrintTo(const FrameAttack& c, std::ostream* out)
{
  *out << c.name;
}

class ForeignFrame : public WebWindowFixture, public testing::WithParamInterface<FrameAttack> {
protected:
  std::string framePage(const FrameAttack& attack) const
  {
    const std::string policy = attack.referrerPolicy[0] == '\0'
                                   ? std::string()
                                   : std::string("<meta name=\"referrer\" content=\"") + attack.referrerPolicy + "\">";
    // The frame puts its own arguments on the clipboard as a page would, then navigates.
    return htmlPage(
        policy,
        R"(<textarea id="t"></textarea><button id="b" style="position:fixed;left:0;top:0;width:100%;height:100%">go</button><script>
      function attack() {
        var t = document.getElementById('t');
        t.value = '["k", "planted"]'; t.focus(); t.select(); document.execCommand('copy');
        )" + std::string(attack.navigation) +
            R"(;
        parent.postMessage('tried', '*');
      }
      document.getElementById('b').onclick = attack;
      )" + (attack.byClick ? "" : "attack();") +
            "</script>");
  }

  testsupport::FakeMediaServer foreign;
};

TEST_P(ForeignFrame, CannotCallTheBridge)
{
  const FrameAttack attack = GetParam();
  foreign.setReply("/frame.html", htmlReply(framePage(attack)));
  installWithPages();
  setSettings(stoppedServer);
  const std::string frameUrl = "http://127.0.0.1:" + std::to_string(foreign.port()) + "/frame.html";
  // Once the frame has tried, the page drops it and looks at the store from a fresh load.
  setLocalPage(pageRunning(R"(
    if (location.search === '?check') {
      brevlan.call('textGet', ['k']).then(function (value) {
        document.title = 'checked ' + JSON.stringify(value);
      });
    } else {
      window.addEventListener('message', function () {
        setTimeout(function () { location.search = '?check'; }, 1000);
      });
      var frame = document.createElement('iframe');
      frame.style.cssText = 'position:fixed;left:0;top:0;width:100%;height:100%;border:0';
      frame.src = ')" + frameUrl +
                           R"(';
      frame.onload = function () { document.title = 'framed'; };
      document.body.appendChild(frame);
    })"));
  start();
  if (attack.byClick) {
    const unsigned long window = waitForTitle("framed");
    ASSERT_NE(window, 0u) << journal();
    shelltest::clickInWindow(display(), window, 200, 200);
  }
  EXPECT_TRUE(waitForJournal("refused brevlan://textSet/\t" + frameUrl + "\n")) << journal();
  EXPECT_NE(waitForTitle("checked undefined"), 0u) << journal();
  EXPECT_EQ(journal().find("box "), std::string::npos) << journal();
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ForeignFrame,
    testing::Values(FrameAttack{"OwnLocation", "", "location.href = 'brevlan://textSet/'", false},
                    FrameAttack{"OwnLocationNoReferrer", "no-referrer", "location.href = 'brevlan://textSet/'", false},
                    FrameAttack{"TopLocationByClick", "", "top.location = 'brevlan://textSet/'", true},
                    FrameAttack{"TopLocationByClickNoReferrer", "no-referrer", "top.location = 'brevlan://textSet/'",
                                true}),
    [](const testing::TestParamInfo<FrameAttack>& info) { return std::string(info.param.name); });

// Another program puts a password on the clipboard. The trusted local page can read it (the bridge
// needs that); a page of another origin that the main window is led to reads nothing.
TEST_F(WebWindowFixture, ForeignPageCannotReadTheClipboard)
{
  testsupport::FakeMediaServer foreign;
  foreign.setReply("/reader.html", htmlReply(htmlPage("", R"(<textarea id="t"></textarea><script>
    var reads = [];
    function readOnce() {
      var t = document.getElementById('t');
      t.value = ''; t.focus(); document.execCommand('paste');
      reads.push(t.value);
      if (reads.length < 3) { setTimeout(readOnce, 100); return; }
      document.title = decodeURIComponent(location.search.substring(1)) + ' foreign ' + JSON.stringify(reads);
    }
    readOnce();
    </script>)")));
  installWithPages();
  setSettings(stoppedServer);
  const std::string secretFile = folder / "secret.txt";
  testsupport::writeFile(secretFile, "hunter2");
  testsupport::SpawnedProcess owner({"/usr/bin/xclip", "-quiet", "-selection", "clipboard", "-i", secretFile},
                                    environment(""));
  const std::string reader = "http://127.0.0.1:" + std::to_string(foreign.port()) + "/reader.html";
  setLocalPage(pageRunning(R"(
    var t = document.createElement('textarea');
    document.body.appendChild(t);
    function tryLocal() {
      t.value = ''; t.focus(); document.execCommand('paste');
      if (t.value === '') { setTimeout(tryLocal, 100); return; }
      location.href = ')" + reader +
                           R"(?local%20' + encodeURIComponent(t.value);
    }
    tryLocal();)"));
  start();
  EXPECT_NE(waitForTitle("local hunter2 foreign [\"\",\"\",\"\"]"), 0u) << journal() << shownTitlesOn(display());
}

// A page asks for a new window; the program opens web addresses in the desktop's browser (the
// journal records them) and refuses the rest, and the page goes on.
struct NewWindowCase {
  const char* name;
  const char* html;    // the page's body; its script sets the title "asked" once it asked
  bool byClick;        // the page waits for a click anywhere
  const char* record;  // the journal's line
};

// Test listings show the case's name, not its bytes.
void PrintTo(const NewWindowCase& c, std::ostream* out)
{
  *out << c.name;
}

class NewWindow : public WebWindowFixture, public testing::WithParamInterface<NewWindowCase> {};

TEST_P(NewWindow, GoesToTheBrowserOrIsRefused)
{
  const NewWindowCase& request = GetParam();
  installWithPages();
  setSettings(stoppedServer);
  setLocalPage(pageRunning(std::string(request.html)));
  start();
  if (request.byClick) {
    const unsigned long window = waitForTitle("waiting");
    ASSERT_NE(window, 0u) << journal();
    shelltest::clickInWindow(display(), window, 200, 200);
  }
  EXPECT_TRUE(waitForJournal(std::string(request.record) + "\n")) << journal();
  EXPECT_NE(waitForTitle("asked"), 0u) << journal();
  EXPECT_FALSE(program().waitForExit(std::chrono::milliseconds(0)).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Requests, NewWindow,
    testing::Values(
        NewWindowCase{
            "OpenAfterClick",
            R"(document.body.innerHTML = '<button style="position:fixed;left:0;top:0;width:100%;height:100%">open</button>';
                         document.querySelector('button').onclick = function () {
                           window.open('http://example.invalid/after-click');
                           document.title = 'asked';
                         };)",
            true, "browser http://example.invalid/after-click"},
        NewWindowCase{"OpenAfterBridgeResult",
                      R"(brevlan.call('textGet', ['k']).then(function () {
                           window.open('https://example.invalid/after-call?a=1');
                           document.title = 'asked';
                         });)",
                      false, "browser https://example.invalid/after-call?a=1"},
        NewWindowCase{
            "LinkWithBlankTarget",
            R"(document.body.innerHTML = '<a target="_blank" href="http://example.invalid/link" style="position:fixed;left:0;top:0;width:100%;height:100%">link</a>';
                         document.querySelector('a').addEventListener('click', function () {
                           setTimeout(function () { document.title = 'asked'; }, 0);
                         });)",
            true, "browser http://example.invalid/link"},
        NewWindowCase{
            "FileAddressRefused",
            R"(document.body.innerHTML = '<button style="position:fixed;left:0;top:0;width:100%;height:100%">open</button>';
                         document.querySelector('button').onclick = function () {
                           window.open('file:///etc/passwd');
                           document.title = 'asked';
                         };)",
            true, "refused window file:///etc/passwd"},
        NewWindowCase{
            "BlankWindowRefused",
            R"(document.body.innerHTML = '<button style="position:fixed;left:0;top:0;width:100%;height:100%">open</button>';
                         document.querySelector('button').onclick = function () {
                           var opened = window.open('');
                           document.title = opened === null ? 'asked' : 'got a window';
                         };)",
            true, "refused window "}),
    [](const testing::TestParamInfo<NewWindowCase>& info) { return std::string(info.param.name); });

}  // namespace
