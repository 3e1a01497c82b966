// A server page speaks the bridge protocol from its first inline script, without asking for a
// turn and without waiting: clipboard, navigation to "brevlan://", the return event, clipboard. It
// works right after the main window goes from the local page to the server's page, and as the
// first page of a window opened with openWin; a trusted page that the server sends on to another
// origin gets no clipboard there.
#include "WebWindowFixture.h"

#include "FakeMediaServer.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// textSet, textGet and startPageURL, one after another, each result read as the return event comes.
const std::string protocolPage = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>waiting</title></head>
<body><textarea id="box"></textarea><script>
  var box = document.getElementById('box');
  function call(name, args, next) {
    window.addEventListener('brevlanreturn', function done() {
      window.removeEventListener('brevlanreturn', done);
      box.value = ''; box.focus(); document.execCommand('paste');
      next(box.value);
    });
    box.value = args; box.focus(); box.select(); document.execCommand('copy');
    location.href = 'brevlan://' + name + '/';
  }
  call('textSet', '["k","good"]', function (stored) {
    call('textGet', '["k"]', function (read) {
      call('startPageURL', '[]', function (start) {
        var expected = JSON.stringify(location.origin + '/face/index.html');
        document.title = 'results ' + JSON.stringify([stored, read, start === expected ? 'start page' : start]);
      });
    });
  });
</script></body></html>
)";

const std::string rightResults = "results [\"\",\"\\\"good\\\"\",\"start page\"]";

struct FirstPage {
  const char* name;
  bool byOpenWin;  // else the main window's first server page, right after the local page
};

// Test listings show the case's name, not its bytes.
void PrintTo(const FirstPage& c, std::ostream* out)
{
  *out << c.name;
}

class FirstScript : public WebWindowFixture, public testing::WithParamInterface<FirstPage> {};

TEST_P(FirstScript, ReachesTheBridgeWithoutATurn)
{
  if (GetParam().byOpenWin) {
    installWithPages();
    setServerPage("face/index.html", pageRunning(R"(
      brevlan.call('openWin', ['First', location.origin + '/face/first.html', 'first', 500, 500]);)"));
    setServerPage("face/first.html", protocolPage);
  } else {
    // Long enough for the local page to load first on a busy machine.
    installWithPages({"--ready-delay=8000"});
    setServerPage("face/index.html", protocolPage);
  }
  start();
  if (!GetParam().byOpenWin) {
    EXPECT_TRUE(waitForJournal("loaded " + localPageUrl() + "?busy\n")) << journal();
  }
  EXPECT_NE(waitForTitle(rightResults), 0u) << journal();
  EXPECT_EQ(journal().find("box "), std::string::npos) << journal();
}

INSTANTIATE_TEST_SUITE_P(Pages, FirstScript,
                         testing::Values(FirstPage{"AfterTheLocalPage", false}, FirstPage{"FirstPageOfOpenWin", true}),
                         [](const testing::TestParamInfo<FirstPage>& info) { return std::string(info.param.name); });

// Another program's secret is on the clipboard. The server sends a trusted page's load on to a
// page of another origin, whose first script pastes at once: it reads nothing.
TEST_F(WebWindowFixture, ServerRedirectToAnotherOriginGetsNoClipboard)
{
  testsupport::FakeMediaServer foreign;
  const std::string reader = R"(<!DOCTYPE html><html><head><meta charset="utf-8"></head><body>
<textarea id="t"></textarea><script>
  var t = document.getElementById('t');
  t.focus(); document.execCommand('paste');
  document.title = 'foreign read [' + t.value + ']';
</script></body></html>
)";
  testsupport::ScriptedReply reply;
  reply.headers = {{"Content-Type", "text/html; charset=utf-8"}, {"Content-Length", std::to_string(reader.size())}};
  reply.body = reader;
  foreign.setReply("/reader.html", reply);
  installWithPages();
  const std::string target = "http://127.0.0.1:" + std::to_string(foreign.port()) + "/reader.html";
  // The trusted page reads the secret first, so the clipboard is known to be open to it.
  setServerPage("face/index.html", pageRunning(R"(
    var t = document.createElement('textarea');
    document.body.appendChild(t);
    function tryTrusted() {
      t.value = ''; t.focus(); document.execCommand('paste');
      if (t.value === '') { setTimeout(tryTrusted, 100); return; }
      location.href = '/redirect?to=)" + target +
                                               R"(';
    }
    tryTrusted();)"));
  const std::string secretFile = folder / "secret.txt";
  testsupport::writeFile(secretFile, "hunter2");
  testsupport::SpawnedProcess owner({"/usr/bin/xclip", "-quiet", "-selection", "clipboard", "-i", secretFile},
                                    environment(""));
  start();
  EXPECT_NE(waitForTitle("foreign read []"), 0u) << journal();
}

}  // namespace
