// The program-wide text store: values of any kind come back as they went in, keys are the text
// form of the first argument, deletion forgets a key.
#include "CommandCall.h"

#include "cmd/GuiCommands.h"

#include <gtest/gtest.h>

namespace {

using commandtest::callCommand;
using commandtest::noResult;

class TextStore : public testing::Test {
protected:
  // The store is program-wide, so the keys left by one test would otherwise be seen by the next;
  // clearing it in the destructor runs after every test, including one ended by a failed ASSERT.
  ~TextStore() override { brevlan::textStore().clear(); }
};

TEST_F(TextStore, EveryKindOfValueComesBackAsStored)
{
  // Each value is written in the exact form textGet is expected to give back, spaces around the
  // object's colons included, because the check compares text.
  const char* const values[] = {
      R"("text")", "12", "-3.25", "true", "null", R"([1,"two",[3]])", R"({"a" : 1,"b" : {"c" : [true,null]}})"};
  for (const char* value : values) {
    SCOPED_TRACE(value);
    // For "12", the arguments become ["k", 12].
    const std::string args = std::string(R"(["k", )") + value + "]";
    // A failed set ends the test, since the get after it would only read an earlier value.
    ASSERT_EQ(callCommand("textSet", args.c_str()).error, "");
    const auto got = callCommand("textGet", R"(["k"])");
    EXPECT_EQ(got.error, "");
    EXPECT_EQ(got.result, wxString::FromUTF8(value));
  }
}

TEST_F(TextStore, KeysAreTheTextFormOfTheFirstArgument)
{
  // The number 1 and the text "1" name one key, so each value is set through one form and read
  // back through the other.
  callCommand("textSet", R"([1, "number one"])");
  EXPECT_EQ(callCommand("textGet", R"(["1"])").result, R"("number one")");
  callCommand("textSet", R"(["1", "text one"])");
  EXPECT_EQ(callCommand("textGet", "[1]").result, R"("text one")");
  EXPECT_EQ(callCommand("textGet", R"(["K"])").result, noResult);  // letter case counts
  // The text form of null is "null", so it shares a key with the text "null".
  callCommand("textSet", R"([null, "n"])");
  EXPECT_EQ(callCommand("textGet", R"(["null"])").result, R"("n")");
}

TEST_F(TextStore, DeletionForgetsTheKeyAndAnAbsentKeyIsNoError)
{
  callCommand("textSet", R"(["gone", {"x" : 1}])");
  callCommand("textSet", R"(["kept", 2])");
  EXPECT_EQ(callCommand("textDel", R"(["gone"])").error, "");
  EXPECT_EQ(callCommand("textGet", R"(["gone"])").result, noResult);
  EXPECT_EQ(callCommand("textGet", R"(["kept"])").result, "2");
  // Deleting a key that is already gone succeeds and gives no result, not an error.
  const auto again = callCommand("textDel", R"(["gone"])");
  EXPECT_EQ(again.error, "");
  EXPECT_EQ(again.result, noResult);
}

TEST_F(TextStore, SettingAKeyReplacesItsValue)
{
  // The get returns only the new, shorter text, with nothing of the longer array left behind.
  callCommand("textSet", R"(["k", [1, 2, 3]])");
  callCommand("textSet", R"(["k", "short"])");
  EXPECT_EQ(callCommand("textGet", R"(["k"])").result, R"("short")");
}

}  // namespace
