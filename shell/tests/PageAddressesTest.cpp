// The addresses of the main window for each server state, and which pages may use the bridge.
#include "CaseName.h"
#include "windows/PageAddresses.h"

#include <gtest/gtest.h>

namespace brevlan {
namespace {

const wxString localPage = "file:///opt/Brevlan/gui/index.html";

TEST(StateUrlTest, FollowsTheServerState)
{
  EXPECT_EQ(stateUrl({ServerStopped, localPage, 8080, 1, "old"}), localPage);
  EXPECT_EQ(stateUrl({ServerStarting, localPage, 0, 1, ""}), localPage + "?busy");
  EXPECT_EQ(stateUrl({ServerRunning, localPage, 8080, 0, ""}), "http://127.0.0.1:8080/face/index.html");
  EXPECT_EQ(stateUrl({ServerRunning, localPage, 8080, 1, ""}), "http://127.0.0.1:8080/face/prefs.html");
  EXPECT_EQ(stateUrl({ServerRunning, localPage, 9, 3, ""}), "http://127.0.0.1:9/face/about.html");
  EXPECT_EQ(stateUrl({ServerFailed, localPage, 0, 0, "Server PID file not found"}),
            localPage + "?!Server%20PID%20file%20not%20found");
  EXPECT_EQ(stateUrl({static_cast<ServerState>(7), localPage, 0, 0, ""}), localPage);
}

// The whole error text reaches the page: nothing in it can end the query or start a fragment.
TEST(StateUrlTest, FailureTextIsFullyEncoded)
{
  EXPECT_EQ(percentEncoded("a#b?c&d=e/f%g+h\ni"), "a%23b%3Fc%26d%3De%2Ff%25g%2Bh%0Ai");
  EXPECT_EQ(percentEncoded(wxString::FromUTF8("caf\xc3\xa9 ~-._")), "caf%C3%A9%20~-._");
  EXPECT_EQ(percentEncoded(wxString::FromUTF8("caf\xc3\xa9")), "caf%C3%A9");
}

TEST(FileUrlTest, EscapesWhatAPathMayHold)
{
  EXPECT_EQ(fileUrl("/opt/Brevlan/gui/index.html"), localPage);
  EXPECT_EQ(fileUrl("/home/u/My Apps/#1/gui/index.html"), "file:///home/u/My%20Apps/%231/gui/index.html");
}

struct TrustCase {
  const char* pageUrl;
  long port;
  bool trusted;
};

void PrintTo(const TrustCase& c, std::ostream* out)
{
  *out << testsupport::caseLabel(c.pageUrl) << " port " << c.port;
}

class TrustedPageTest : public testing::TestWithParam<TrustCase> {};

TEST_P(TrustedPageTest, OnlyOurOwnPagesReachTheBridge)
{
  EXPECT_EQ(isTrustedPage(GetParam().pageUrl, localPage, GetParam().port), GetParam().trusted)
      << GetParam().pageUrl << " port " << GetParam().port;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, TrustedPageTest,
    testing::Values(
        TrustCase{"file:///opt/Brevlan/gui/index.html", 0, true},
        TrustCase{"file:///opt/Brevlan/gui/index.html?busy", 0, true},
        TrustCase{"file:///opt/Brevlan/gui/index.html?!Server%20failed%23x", 8080, true},
        TrustCase{"file:///opt/Brevlan/gui/index.html#top", 0, true},
        TrustCase{"file:///opt/Brevlan/gui/%69ndex.html", 0, true},
        TrustCase{"file:///opt/Brevlan/gui/other.html", 0, false}, TrustCase{"file:///tmp/index.html", 0, false},
        TrustCase{"file:///opt/Brevlan/gui/index.html.evil", 0, false},
        TrustCase{"http://127.0.0.1:8080/face/index.html", 8080, true}, TrustCase{"http://127.0.0.1:8080/", 8080, true},
        TrustCase{"http://127.0.0.1:8080", 8080, true}, TrustCase{"http://127.0.0.1:8080?x", 8080, true},
        TrustCase{"http://127.0.0.1:8080/face/index.html", 0, false},
        TrustCase{"http://127.0.0.1:8080/face/index.html", 8081, false},
        TrustCase{"http://127.0.0.1:80800/face/index.html", 8080, false},
        TrustCase{"http://127.0.0.1:8080.evil.example/", 8080, false},
        TrustCase{"http://127.0.0.1:8080@evil.example/", 8080, false},
        TrustCase{"http://localhost:8080/face/index.html", 8080, false},
        TrustCase{"https://127.0.0.1:8080/face/index.html", 8080, false}, TrustCase{"http://example.com/", 8080, false},
        TrustCase{"about:blank", 8080, false}, TrustCase{"", 8080, false}),
    testsupport::CaseName());

TEST(TrustedPageTest, NoLocalPageTrustsNoFile)
{
  EXPECT_FALSE(isTrustedPage("file:///opt/Brevlan/gui/index.html", "", 0));
}

// Only these addresses go to the desktop's browser when a page asks for a new window.
TEST(WebAddressTest, HttpAndHttpsInAnyCase)
{
  for (const char* url : {"http://example.org/", "https://example.org/a?b#c", "HTTP://x", "hTtPs:x"})
    EXPECT_TRUE(isWebAddress(url)) << url;
  for (const char* url : {"", "http", "https//x", "file:///etc/passwd", "javascript:alert(1)", "about:blank",
                          "data:text/html,x", "httpx://x", " http://x", "brevlan://log/"})
    EXPECT_FALSE(isWebAddress(url)) << url;
}

}  // namespace
}  // namespace brevlan
