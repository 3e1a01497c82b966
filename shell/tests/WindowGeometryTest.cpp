// Window names as settings groups, and sizes and places against the screens.
#include "windows/WindowGeometry.h"

#include <gtest/gtest.h>

#include <ostream>

#include <set>

namespace {

using brevlan::settingsGroupName;

// One row of the escaping table: a test label, the window name given to settingsGroupName and the
// group it must produce, both read as UTF-8.
struct GroupCase {
  const char* name;
  const char* windowName;
  const char* group;
};

// Test listings show the case's name, not its bytes.
void PrintTo(const GroupCase& c, std::ostream* out)
{
  *out << c.name;
}

class GroupName : public testing::TestWithParam<GroupCase> {};

TEST_P(GroupName, EscapesWhatWouldChangeThePath)
{
  // Both sides go through FromUTF8, so the non-ASCII row compares the same characters whatever the
  // locale.
  EXPECT_EQ(settingsGroupName(wxString::FromUTF8(GetParam().windowName)), wxString::FromUTF8(GetParam().group));
}

// In these rows a slash is escaped wherever it stands, a dot only as the first character ("../.."
// becomes "%2E.%2F.."), a percent sign itself becomes %25, control characters become two uppercase
// hex digits, and non-ASCII text passes unchanged; the last argument names each instance by its
// label.
INSTANTIATE_TEST_SUITE_P(
    Names, GroupName,
    testing::Values(GroupCase{"Plain", "MainWindow2", "MainWindow2"}, GroupCase{"Climbing", "../..", "%2E.%2F.."},
                    GroupCase{"Slashes", "/a/b/", "%2Fa%2Fb%2F"}, GroupCase{"InnerDot", "a.b", "a.b"},
                    GroupCase{"LeadingDot", ".hidden", "%2Ehidden"}, GroupCase{"Percent", "100%", "100%25"},
                    GroupCase{"ControlCharacters", "a\tb\nc\x7f", "a%09b%0Ac%7F"},
                    GroupCase{"NonAscii", "caf\xc3\xa9", "caf\xc3\xa9"}),
    [](const testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

// An escape sequence typed as a name stays apart from the name it stands for.
TEST(GroupNameTest, TwoNamesStayTwoGroups)
{
  // Each name sits beside the text another's escaped form would have, e.g. "a/b" with "a%2Fb" and
  // that with "a%252Fb", plus the empty name and a lone percent sign.
  const std::vector<wxString> names = {"a/b", "a%2Fb", "a%252Fb", ".x", "%2Ex", "x", "", "%"};
  std::set<wxString> groups;
  for (const wxString& name : names)
    groups.insert(settingsGroupName(name));
  // Eight names must give eight groups; two names mapping to one group would shrink the set.
  EXPECT_EQ(groups.size(), names.size());
}

// One clampSize row: a label, the size asked for and the size expected back.
struct ClampCase {
  const char* name;
  wxSize asked;
  wxSize given;
};

// Test listings show the case's name, not its bytes.
void PrintTo(const ClampCase& c, std::ostream* out)
{
  *out << c.name;
}

class ClampedSize : public testing::TestWithParam<ClampCase> {};

TEST_P(ClampedSize, StaysWithinTheWorkArea)
{
  // Every row clamps against the same 1024 by 741 work area, whose top edge sits at y 27 rather
  // than 0.
  EXPECT_EQ(brevlan::clampSize(GetParam().asked, wxRect(0, 27, 1024, 741)), GetParam().given);
}

// Each dimension is capped on its own: 4000 wide becomes 1024 while 300 high stays, and an unset
// width of -1 is kept while its height of 90000 still drops to 741.
INSTANTIATE_TEST_SUITE_P(Sizes, ClampedSize,
                         testing::Values(ClampCase{"Fits", {800, 600}, {800, 600}},
                                         ClampCase{"Huge", {40000, 40000}, {1024, 741}},
                                         ClampCase{"TooWide", {4000, 300}, {1024, 300}},
                                         ClampCase{"Unset", {-1, 90000}, {-1, 741}}),
                         [](const testing::TestParamInfo<ClampCase>& info) { return std::string(info.param.name); });

// One placeIsUsable row: a label, the stored window rectangle and whether it should be accepted.
struct PlaceCase {
  const char* name;
  wxRect window;
  bool usable;
};

// Test listings show the case's name, not its bytes.
void PrintTo(const PlaceCase& c, std::ostream* out)
{
  *out << c.name;
}

class StoredPlace : public testing::TestWithParam<PlaceCase> {};

// Two screens side by side, the second lower than the first.
TEST_P(StoredPlace, IsUsedOnlyWhereTheUserCanSeeAndGrabIt)
{
  // Screen one covers x 0 to 1919 and y 0 to 1079; screen two covers x 1920 to 3199 but only y 0
  // to 1023.
  const std::vector<wxRect> screens = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  EXPECT_EQ(brevlan::placeIsUsable(GetParam().window, screens), GetParam().usable);
}

// Rows sit on thresholds: at x -250, half of the 500-wide window stays visible and passes, while
// at -260 it fails; a top edge one pixel above the screen fails; at y 1050 only 30 rows show and
// it fails; a 40-high window at y 1030 on the second screen lies below its 1024 rows; a zero-size
// window fails even inside a screen.
INSTANTIATE_TEST_SUITE_P(Places, StoredPlace,
                         testing::Values(PlaceCase{"Inside", {100, 100, 500, 400}, true},
                                         PlaceCase{"OnTheSecondScreen", {2500, 500, 500, 400}, true},
                                         PlaceCase{"AcrossBothScreens", {1700, 100, 500, 400}, true},
                                         PlaceCase{"HalfOffTheLeft", {-250, 100, 500, 400}, true},
                                         PlaceCase{"MostlyOffTheLeft", {-260, 100, 500, 400}, false},
                                         PlaceCase{"TitleBarAboveTheTop", {100, -1, 500, 400}, false},
                                         PlaceCase{"OnlyTheTitleBarShown", {100, 1050, 500, 400}, false},
                                         PlaceCase{"HugeAtTheCorner", {1200, 800, 1280, 900}, false},
                                         PlaceCase{"BelowTheShorterScreen", {3000, 1030, 150, 40}, false},
                                         PlaceCase{"OffEveryScreen", {50000, 50000, 32767, 32767}, false},
                                         PlaceCase{"Empty", {100, 100, 0, 0}, false}),
                         [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

}  // namespace
