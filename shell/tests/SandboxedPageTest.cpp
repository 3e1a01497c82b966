// A server page whose response puts it in a sandbox without "allow-same-origin" has an opaque
// origin: in the main frame it counts as another origin, so from its first script it can neither
// copy nor paste and its bridge call is refused; the same page sent without the sandbox calls from
// its first script.
#include "WebWindowFixture.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct SandboxCase {
  const char* name;
  const char* headers;  // the extra header lines of the server page; empty: none
  const char* checked;  // what the page tried and found stored afterwards
  bool refused;
};

// Test listings show the case's name, not its bytes.
void PrintTo(const SandboxCase& c, std::ostream* out)
{
  *out << c.name;
}

class SandboxedServerPage : public WebWindowFixture, public testing::WithParamInterface<SandboxCase> {};

// The page tries the clipboard and stores a value from its first script, then shows what it tried
// on a page that reads the store: once its call returned, or (refused, no return comes) on a click.
TEST_P(SandboxedServerPage, IsForeignInTheMainFrame)
{
  const SandboxCase& c = GetParam();
  installWithPages();
  setServerPage("face/index.html", pageRunning(R"(
    var box = document.createElement('textarea');
    document.body.appendChild(box);
    box.value = '["k", "from the page"]'; box.focus(); box.select();
    var copied = document.execCommand('copy');
    box.value = ''; box.focus();
    var pasted = document.execCommand('paste');
    var tried = 'copy ' + copied + ', paste ' + pasted;
    function check() { location.href = '/face/check.html?' + encodeURIComponent(tried); }
    window.addEventListener('brevlanreturn', check);
    document.body.innerHTML += '<button style="position:fixed;left:0;top:0;width:100%;height:100%">check</button>';
    document.querySelector('button').onclick = check;
    document.title = 'tried';
    location.href = 'brevlan://textSet/';)"));
  if (c.headers[0] != '\0')
    setServerPage("face/index.html.headers", c.headers);
  setServerPage("face/check.html", pageRunning(R"(
    brevlan.call('textGet', ['k']).then(function (value) {
      document.title = decodeURIComponent(location.search.substring(1)) + ', stored ' + JSON.stringify(value);
    });)"));
  start();
  if (c.refused) {
    EXPECT_TRUE(waitForJournal("refused brevlan://textSet/\thttp://127.0.0.1:")) << journal();
    const unsigned long window = waitForTitle("tried");
    ASSERT_NE(window, 0u) << journal();
    shelltest::clickInWindow(display(), window, 200, 200);
  }
  EXPECT_NE(waitForTitle(c.checked), 0u) << journal();
  EXPECT_EQ(journal().find("refused ") != std::string::npos, c.refused) << journal();
  EXPECT_EQ(journal().find("box "), std::string::npos) << journal();
}

INSTANTIATE_TEST_SUITE_P(
    Pages, SandboxedServerPage,
    testing::Values(SandboxCase{"SandboxAllowingScripts", "Content-Security-Policy: sandbox allow-scripts\n",
                                "copy false, paste false, stored undefined", true},
                    SandboxCase{"SandboxInASecondPolicy",
                                "Content-Security-Policy: default-src 'self' 'unsafe-inline'\n"
                                "Content-Security-Policy: script-src 'self' 'unsafe-inline'; SANDBOX Allow-Scripts\n",
                                "copy false, paste false, stored undefined", true},
                    SandboxCase{"NoSandbox", "", "copy true, paste true, stored \"from the page\"", false}),
    [](const testing::TestParamInfo<SandboxCase>& info) { return std::string(info.param.name); });

}  // namespace
