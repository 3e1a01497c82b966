// The bridge commands' argument checks: counts, kinds and the exact texts, and
// the commands that need a web window's own data when another window calls them.
#include "CommandCall.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using commandtest::callCommand;
using commandtest::noResult;
using commandtest::noText;

// One bridge call and what it must give back: the command name, its arguments as the JSON text a
// page would put on the clipboard, and the expected error text, empty when the call must succeed.
struct ArgumentCase {
  const char* command;
  const char* args;  // JSON text on the clipboard, or noText
  // Compared character for character with what the command returns, so any change to a command's
  // message has to be made in these tables too.
  const char* error;
};

// Every failing call: the count check first, then the kinds; no result is ever written.
const ArgumentCase argumentCases[] = {
    {"log", noText, "Missing log message"},
    {"log", "[]", "Missing log message"},
    {"log", R"(["a", "b"])", "Missing log message"},
    {"revealFile", noText, "Missing path argument"},
    {"revealFile", R"(["/a", "/b"])", "Missing path argument"},
    {"openURL", noText, "Missing URL argument"},
    {"openURL", "[]", "Missing URL argument"},
    {"resizeTo", noText, "Invalid number of arguments"},
    {"resizeTo", "[640]", "Invalid number of arguments"},
    {"resizeTo", "[640, 480, 1]", "Invalid number of arguments"},
    {"resizeTo", R"([640, "480"])", "Integers expected for width and height"},
    {"resizeTo", "[640.0, 480]", "Integers expected for width and height"},
    {"resizeTo", "[640, 4294967296]", "Integers expected for width and height"},
    {"resizeTo", "[true, 480]", "Integers expected for width and height"},
    {"newWin", noText, "Invalid number of arguments for newWin() command"},
    {"newWin", "[]", "Invalid number of arguments for newWin() command"},
    {"newWin", R"(["http://127.0.0.1/", 1])", "Invalid number of arguments for newWin() command"},
    {"openWin", noText, "Invalid number of arguments for openWin() command"},
    {"openWin", R"(["n", "http://127.0.0.1:1/none", "t", 500])", "Invalid number of arguments for openWin() command"},
    {"openWin", R"(["n", "http://127.0.0.1:1/none", "t", 500, 400, 1])",
     "Invalid number of arguments for openWin() command"},
    {"openWin", R"(["n", "http://127.0.0.1:1/none", "t", "500", 400])", "Width and hieght should be integers"},
    {"openWin", R"(["n", "http://127.0.0.1:1/none", "t", 500, 400.5])", "Width and hieght should be integers"},
    {"openWin", R"(["", "http://127.0.0.1:1/none", "t", 500, 400])", "Window name is required"},
    {"openWin", R"(["", "http://127.0.0.1:1/none", "t", "500", 400])", "Width and hieght should be integers"},
    {"setUpdateInterval", noText, "Invalid update interval"},
    {"setUpdateInterval", "[]", "Invalid update interval"},
    {"setUpdateInterval", "[3600, 1]", "Invalid update interval"},
    {"setUpdateInterval", "[3600.5]", "Invalid update interval"},
    {"setUpdateInterval", R"(["3600"])", "Invalid update interval"},
    {"setUpdateInterval", "[2147483648]", "Invalid update interval"},
    {"setUpdateInterval", "[1e3]", "Invalid update interval"},
    {"setUpdateInterval", "[false]", "Invalid update interval"},
    {"alert", noText, "Alert command requires one argument"},
    {"alert", R"(["a", "b"])", "Alert command requires one argument"},
    {"confirm", noText, "Confirm command requires one argument"},
    {"confirm", R"(["a", "b"])", "Confirm command requires one argument"},
    {"prompt", noText, "Prompt command requires one argument"},
    {"prompt", "[]", "Prompt command requires one argument"},
    {"textGet", noText, "textGet command requires one argument"},
    {"textGet", R"(["k", 1])", "textGet command requires one argument"},
    {"textSet", noText, "textSet command requires two arguments"},
    {"textSet", R"(["k"])", "textSet command requires two arguments"},
    {"textSet", R"(["k", 1, 2])", "textSet command requires two arguments"},
    {"textDel", noText, "textDel command requires one argument"},
    {"textDel", "[]", "textDel command requires one argument"},
    {"winPropGet", noText, "winPropGet command requires one argument"},
    {"winPropGet", R"(["k", 1])", "winPropGet command requires one argument"},
    {"winPropSet", noText, "winPropSet command requires two arguments"},
    {"winPropSet", R"(["k"])", "winPropSet command requires two arguments"},
    {"winPropDel", noText, "winPropDel command requires one argument"},
    {"winPropDel", R"(["a", "b"])", "winPropDel command requires one argument"},
};

// Each case is run with no caller window; besides the exact error text, the call must leave the
// result untouched, so callCommand reports noResult.
TEST(CommandArguments, WrongCountsAndKindsGiveTheCommandsTexts)
{
  for (const ArgumentCase& test : argumentCases) {
    // A null args pointer cannot be appended to a std::string, so noText is shown as "(no text)"
    // in the trace that labels a failing case.
    SCOPED_TRACE(std::string(test.command) + " " + (test.args != noText ? test.args : "(no text)"));
    // Throws std::invalid_argument if a case's JSON does not parse, so a mistyped table entry
    // fails loudly instead of testing the wrong thing.
    const auto outcome = callCommand(test.command, test.args);
    EXPECT_EQ(outcome.error, test.error);
    // A failed check must not leave a partial result behind for the page to read.
    EXPECT_EQ(outcome.result, noResult);
  }
}

// A window that is not a web window has no per-window data: these calls do nothing and succeed.
TEST(CommandArguments, WebWindowCommandsFromAnotherWindowSucceedWithoutResult)
{
  // Arguments that pass the count checks (dndFiles takes any or no text), sent with no caller
  // window, so each command reaches the case where the window has no per-window data to read or
  // change.
  const ArgumentCase quietCalls[] = {
      {"winPropSet", R"(["k", {"a": 1}])", ""},
      {"winPropGet", R"(["k"])", ""},
      {"winPropDel", R"(["k"])", ""},
      {"dndFiles", noText, ""},
      {"dndFiles", "[1, 2, 3]", ""},
  };
  for (const ArgumentCase& test : quietCalls) {
    SCOPED_TRACE(test.command);
    // The default caller is nullptr, which is the "another window" these calls come from.
    const auto outcome = callCommand(test.command, test.args);
    // Success here is an empty error text; a quiet call that reported an error would fail this
    // line.
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.result, noResult);
  }
}

}  // namespace
