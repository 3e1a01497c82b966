/*
 * Checks parseAppcast on RSS feeds built from a fixed head and tail around each case's items. The
 * table covers where a version may stand (an enclosure attribute or a sparkle:version element),
 * that the highest version wins wherever its item is, that a short version string becomes the
 * display version, and which link becomes the page URL. A feed without any version gives one fixed
 * error. Text that does not parse gives an error with a fixed prefix followed by a reason.
 */
#include "update/Appcast.h"

#include <gtest/gtest.h>

namespace {

using brevlan::update::parseAppcast;

const std::string feedHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
    "<channel><title>Brevlan</title>";
const std::string feedTail = "</channel></rss>";

struct FeedCase {
  const char* name;
  std::string items;
  const char* version;  // expected newest version; null when an error is expected
  // The expected display version and page URL; unused in rows whose version is null.
  const char* displayVersion;
  const char* pageUrl;
};

void PrintTo(const FeedCase& c, std::ostream* out)
{
  *out << c.name;
}

class AppcastTest : public testing::TestWithParam<FeedCase> {};

// When no version is expected only the error text is compared; otherwise the error must be empty
// before the newest item's fields are checked.
TEST_P(AppcastTest, PicksTheNewestItem)
{
  const FeedCase& c = GetParam();
  const auto result = parseAppcast(feedHead + c.items + feedTail);
  if (!c.version) {
    EXPECT_EQ(result.error, "The update feed lists no version.");
    return;
  }
  ASSERT_EQ(result.error, "");
  EXPECT_EQ(result.newest.version, c.version);
  EXPECT_EQ(result.newest.displayVersion, c.displayVersion);
  EXPECT_EQ(result.newest.pageUrl, c.pageUrl);
}

// 2.10 is picked over 2.9 and 2.1, so version parts compare as numbers, not text. Blanks around an
// attribute value are dropped (" 2.5.1 " gives 2.5.1). A file: or javascript: link leaves the page
// URL empty, and a CDATA link keeps its & as it stands.
INSTANTIATE_TEST_SUITE_P(
    Table, AppcastTest,
    testing::Values(FeedCase{"EnclosureAttribute",
                             "<item><link>https://example.test/2.3</link>"
                             "<enclosure url=\"https://example.test/s.exe\" sparkle:version=\"2.3.0\"/></item>",
                             "2.3.0", "2.3.0", "https://example.test/2.3"},
                    FeedCase{"NewestIsNotFirst",
                             "<item><enclosure sparkle:version=\"2.1\"/></item>"
                             "<item><link>https://example.test/new</link><enclosure sparkle:version=\"2.10\"/></item>"
                             "<item><enclosure sparkle:version=\"2.9\"/></item>",
                             "2.10", "2.10", "https://example.test/new"},
                    FeedCase{"VersionElementAndShortVersion",
                             "<item><sparkle:version>1234</sparkle:version>"
                             "<sparkle:shortVersionString>2.4.0</sparkle:shortVersionString>"
                             "<sparkle:releaseNotesLink>https://example.test/notes</sparkle:releaseNotesLink>"
                             "</item>",
                             "1234", "2.4.0", "https://example.test/notes"},
                    FeedCase{"ShortVersionAttribute",
                             "<item><enclosure sparkle:version=\" 2.5.1 \" sparkle:shortVersionString=\"2.5\"/>"
                             "</item>",
                             "2.5.1", "2.5", ""},
                    FeedCase{"LocalOrOddLinksAreNotOffered",
                             "<item><link>file:///etc/passwd</link>"
                             "<sparkle:releaseNotesLink>javascript:alert(1)</sparkle:releaseNotesLink>"
                             "<enclosure sparkle:version=\"3.0\"/></item>",
                             "3.0", "3.0", ""},
                    FeedCase{"CdataLink",
                             "<item><link><![CDATA[https://example.test/a?b=1&c=2]]></link>"
                             "<enclosure sparkle:version=\"3.1\"/></item>",
                             "3.1", "3.1", "https://example.test/a?b=1&c=2"},
                    FeedCase{"ItemsWithoutVersion", "<item><title>x</title><enclosure url=\"u\"/></item>", nullptr,
                             nullptr, nullptr},
                    FeedCase{"NoItems", "", nullptr, nullptr, nullptr}),
    [](const testing::TestParamInfo<FeedCase>& info) { return info.param.name; });

TEST(AppcastErrors, TextThatIsNotXmlIsRefusedWithItsReason)
{
  // Empty text, plain words, an enclosure left open, a feed cut off after channel, and text led by
  // two stray bytes.
  for (const std::string& text :
       {std::string(), std::string("hello"), feedHead + "<item><enclosure sparkle:version=\"2\"></item>",
        std::string("<rss><channel>"), std::string("\xff\xfe<rss/>")}) {
    const auto result = parseAppcast(text);
    // rfind from position 0 returns 0 only when the error starts with the prefix. 34 is the
    // prefix's length, so the next check demands some reason after it.
    EXPECT_EQ(result.error.rfind("The update feed is not valid XML: ", 0), 0u) << text;
    EXPECT_GT(result.error.size(), 34u) << text;
  }
}

}  // namespace
