// A trusted page follows a link to another origin, and that load never commits: it is stopped, or
// its response becomes a download. The page stays shown, so it has its clipboard access and its
// turns back: its next bridge call answers within a second.
#include "WebWindowFixture.h"

#include "FakeMediaServer.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct AbandonedLoad {
  const char* name;
  bool stop;  // the page stops the load, whose reply never ends its head; else the reply is a download
};

// Test listings show the case's name.
void PrintTo(const AbandonedLoad& c, std::ostream* out)
{
  *out << c.name;
}

testsupport::ScriptedReply awayReply(bool stop)
{
  testsupport::ScriptedReply reply;
  if (stop) {
    reply.raw = "H";
    reply.holdOpen = true;
    return reply;
  }
  reply.body = "not a page: the browser saves it";
  reply.headers = {{"Content-Type", "application/octet-stream"},
                   {"Content-Disposition", "attachment; filename=\"clip.bin\""},
                   {"Content-Length", std::to_string(reply.body.size())}};
  return reply;
}

class LoadNeverCommitted : public WebWindowFixture, public testing::WithParamInterface<AbandonedLoad> {
protected:
  testsupport::FakeMediaServer foreign;
};

// The page calls once and follows the link; 300 ms later it stops the load if the case says so and
// calls again. (A page that fetches a word from the test while such a load is under way stalls in
// this WebKit, so the page keeps to its timer, as the clipboard gate's stopped load does.)
TEST_P(LoadNeverCommitted, GivesThePageItsBridgeBack)
{
  const AbandonedLoad& c = GetParam();
  foreign.setReply("/away", awayReply(c.stop));
  installWithPages();
  setServerPage("face/index.html", pageRunning(R"(
    function callAgain() {
      if ()" + std::string(c.stop ? "true" : "false") +
                                               R"() window.stop();
      var started = Date.now();
      brevlan.call('startPageURL').then(function (value) {
        var took = Date.now() - started;
        document.title = 'answered ' + (value === location.origin + '/face/index.html') +
                         (took < 1000 ? ' within a second' : ' after ' + took + ' ms');
      });
    }
    brevlan.call('textGet', ['k']).then(function () {
      var link = document.createElement('a');
      link.href = 'http://127.0.0.1:)" + std::to_string(foreign.port()) +
                                               R"(/away';
      document.body.appendChild(link);
      link.click();
      setTimeout(callAgain, 300);
    });)"));
  start();
  EXPECT_NE(waitForTitle("answered true within a second"), 0u) << journal();
  EXPECT_EQ(foreign.requests().size(), 1u);
  EXPECT_EQ(journal().find("box "), std::string::npos) << journal();
}

INSTANTIATE_TEST_SUITE_P(Loads, LoadNeverCommitted,
                         testing::Values(AbandonedLoad{"Stopped", true}, AbandonedLoad{"Download", false}),
                         [](const testing::TestParamInfo<AbandonedLoad>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
