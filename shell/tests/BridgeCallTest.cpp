// The bridge as a table: addresses, clipboard contents, what the user is shown and what the page
// finds on the clipboard afterwards, with the clipboard and the message box replaced by a recorder.
#include "CaseName.h"
#include "cmd/GuiCommandTable.h"
#include "cmd/GuiCommands.h"
#include "windows/BridgeCall.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace brevlan {
namespace {

class RecordingPort : public BridgePort {
public:
  explicit RecordingPort(std::optional<wxString> clipboard) : clipboard(std::move(clipboard)) {}

  ClipboardText readClipboardText() override { return ClipboardText{clipboard.value_or(wxString()), problem}; }
  void setClipboardText(const wxString& text) override { clipboard = text; }
  void showError(const wxString& text) override { boxes.push_back(text); }

  std::optional<wxString> clipboard;  // nullopt: the clipboard offers no text at all
  wxString problem;                   // why the clipboard's text cannot be used
  std::vector<wxString> boxes;
};

// What the test commands saw when they ran.
struct Observed {
  int runs = 0;
  wxString argsAsWritten;
  wxString clipboardDuringRun;
  RecordingPort* port = nullptr;
} observed;

wxString written(const JsonValue& value)
{
  if (!value.IsValid())
    return "<invalid>";
  if (value.IsNull())
    return "null";
  return wxString::Format("%s %d", value.AsString(), value.Size());
}

void noteRun(JsonValue& args)
{
  ++observed.runs;
  observed.argsAsWritten = written(args);
  observed.clipboardDuringRun = observed.port->clipboard.value_or("<none>");
}

wxString testEcho(wxWindow*, JsonValue& args, JsonValue& result)
{
  noteRun(args);
  result = args;
  return wxString();
}

wxString testQuiet(wxWindow*, JsonValue& args, JsonValue&)
{
  noteRun(args);
  return wxString();
}

wxString testFails(wxWindow*, JsonValue& args, JsonValue& result)
{
  noteRun(args);
  result = JsonValue("ignored");
  return "Something went wrong";
}

wxString testFirst(wxWindow*, JsonValue&, JsonValue& result)
{
  result = JsonValue("first");
  return wxString();
}

wxString testSecond(wxWindow*, JsonValue&, JsonValue& result)
{
  result = JsonValue("second");
  return wxString();
}

// The test's commands ahead of the program's, so that one table serves both kinds of case.
const std::vector<GuiCommand> commandsWithTestOnes = [] {
  std::vector<GuiCommand> commands = {{"testEcho", testEcho},
                                      {"testQuiet", testQuiet},
                                      {"testFails", testFails},
                                      {"testTwice", testFirst},
                                      {"testTwice", testSecond}};
  commands.insert(commands.end(), guiCommands().begin(), guiCommands().end());
  return commands;
}();

// The table above as the bridge is handed its commands.
wxString runWithTestOnes(const char* name, wxWindow* caller, JsonValue& args, JsonValue& result)
{
  return runGuiCommand(name, caller, args, result,
                       {commandsWithTestOnes.data(), commandsWithTestOnes.data() + commandsWithTestOnes.size()});
}

// The program's own commands only.
wxString runProgramCommand(const char* name, wxWindow* caller, JsonValue& args, JsonValue& result)
{
  return runGuiCommand(name, caller, args, result);
}

struct CallCase {
  const char* url;
  std::optional<const char*> clipboard;
  int runs;
  const char* argsSeen;  // as `written` shows them, when the command ran
  std::vector<const char*> boxes;
  const char* clipboardAfter;
};

void PrintTo(const CallCase& c, std::ostream* os)
{
  *os << c.url << " with " << (c.clipboard ? *c.clipboard : "<no text>");
}

class BridgeDispatchTest : public testing::TestWithParam<CallCase> {};

TEST_P(BridgeDispatchTest, RunsReportsAndAnswers)
{
  const CallCase& c = GetParam();
  RecordingPort port(c.clipboard ? std::optional<wxString>(wxString::FromUTF8(*c.clipboard)) : std::nullopt);
  observed = Observed{};
  observed.port = &port;

  runBridgeCall(c.url, nullptr, port, runWithTestOnes);

  EXPECT_EQ(observed.runs, c.runs);
  if (c.runs > 0) {
    EXPECT_EQ(observed.argsAsWritten, c.argsSeen);
    EXPECT_EQ(observed.clipboardDuringRun, "") << "the clipboard is emptied before the command runs";
  }
  ASSERT_EQ(port.boxes.size(), c.boxes.size());
  for (size_t i = 0; i < c.boxes.size(); ++i)
    EXPECT_EQ(port.boxes[i], wxString::FromUTF8(c.boxes[i]));
  ASSERT_TRUE(port.clipboard.has_value());
  EXPECT_EQ(*port.clipboard, wxString::FromUTF8(c.clipboardAfter));
}

const char* const fiveErrors =
    "Error: line 1, col 2 - Invalid value 'a' (a text needs double quotes)\n"
    "Error: line 1, col 4 - Invalid value 'b' (a text needs double quotes)\n"
    "Error: line 1, col 6 - Invalid value 'c' (a text needs double quotes)\n"
    "Error: line 1, col 8 - Invalid value 'd' (a text needs double quotes)\n"
    "ERROR: too many error messages - ignoring further errors";

INSTANTIATE_TEST_SUITE_P(
    Calls, BridgeDispatchTest,
    testing::Values(
        // Command names from addresses: the last character is dropped whatever it is.
        CallCase{"brevlan://testEcho/", "[1,\"a\"]", 1, "[2] 2", {}, "[1,\"a\"]"},
        CallCase{"brevlan://testEchoX", "[]", 1, "[0] 0", {}, "[]"},
        CallCase{"brevlan://", "[]", 0, "", {"Command not found: "}, ""},
        CallCase{"brevlan://x", "[]", 0, "", {"Command not found: "}, ""},
        CallCase{"brevlan://TestEcho/", "[]", 0, "", {"Command not found: TestEcho"}, ""},
        CallCase{"brevlan://nope/", std::nullopt, 0, "", {"Command not found: nope"}, ""},
        // What the clipboard holds.
        CallCase{"brevlan://testEcho/", std::nullopt, 1, "null", {}, "null"},
        CallCase{"brevlan://testEcho/", "", 1, "null", {}, "null"},
        CallCase{"brevlan://testEcho/", "{}", 0, "", {"Expecting Array for command argument(s)"}, ""},
        CallCase{"brevlan://testEcho/", "{\"a\":[1]}", 0, "", {"Expecting Array for command argument(s)"}, ""},
        CallCase{"brevlan://testEcho/",
                 "hello",
                 0,
                 "",
                 {"Error: line 1, col 6 - Cannot find a start object/array character"},
                 ""},
        CallCase{"brevlan://testEcho/", "x[1]y", 1, "[1] 1", {}, "[1]"},
        CallCase{"brevlan://testEcho/", "[a,b,c,d,e,f]", 0, "", {fiveErrors}, ""},
        CallCase{"brevlan://testEcho/",
                 "[\"caf\xc3\xa9\", {\"k\":true}]",
                 1,
                 "[2] 2",
                 {},
                 "[\"caf\xc3\xa9\",{\"k\" : true}]"},
        // Outcomes of the command.
        CallCase{"brevlan://testQuiet/", "[1]", 1, "[1] 1", {}, ""},
        CallCase{"brevlan://testFails/", "[1]", 1, "[1] 1", {"Something went wrong"}, ""},
        CallCase{"brevlan://testTwice/", "[]", 0, "", {}, "\"first\""},
        // Registered commands.
        CallCase{"brevlan://log/", "[\"a\",\"b\"]", 0, "", {"Missing log message"}, ""},
        CallCase{"brevlan://log/", std::nullopt, 0, "", {"Missing log message"}, ""},
        CallCase{"brevlan://textSet/", "[\"k\"]", 0, "", {"textSet command requires two arguments"}, ""},
        CallCase{"brevlan://textGet/", "[]", 0, "", {"textGet command requires one argument"}, ""},
        CallCase{"brevlan://textGet/", "[\"absent\"]", 0, "", {}, ""}),
    testsupport::CaseName());

// Text the clipboard reader turned down (too large, not UTF-8) is named in the box; nothing runs.
TEST(BridgeClipboardTest, UnusableTextIsReportedAndNothingRuns)
{
  RecordingPort port(wxString("[\"k\", 1]"));
  port.problem = "Clipboard text is not valid UTF-8";
  observed = Observed{};
  observed.port = &port;
  runBridgeCall("brevlan://testEcho/", nullptr, port, runWithTestOnes);
  EXPECT_EQ(observed.runs, 0);
  EXPECT_EQ(port.boxes, std::vector<wxString>{"Clipboard text is not valid UTF-8"});
  EXPECT_EQ(port.clipboard, wxString());
}

TEST(BridgeUrlTest, ThePrefixAndTheCommandName)
{
  EXPECT_TRUE(isBridgeUrl("brevlan://log/"));
  EXPECT_TRUE(isBridgeUrl("brevlan://"));
  EXPECT_FALSE(isBridgeUrl("brevlan:/log/"));
  EXPECT_FALSE(isBridgeUrl("http://127.0.0.1:8080/brevlan://log/"));
  EXPECT_EQ(bridgeCommandName("brevlan://revealFile/"), "revealFile");
  EXPECT_EQ(bridgeCommandName("brevlan://revealFileX"), "revealFile");
  EXPECT_EQ(bridgeCommandName("brevlan://x"), "");
  EXPECT_EQ(bridgeCommandName("brevlan://"), "");
}

// Values stored by one call come back from another, whatever the key's JSON type.
TEST(BridgeTextStoreTest, TextSetThenTextGet)
{
  const auto call = [](const char* url, const char* clipboard) {
    RecordingPort port(wxString::FromUTF8(clipboard));
    runBridgeCall(url, nullptr, port, runProgramCommand);
    EXPECT_TRUE(port.boxes.empty()) << url;
    return *port.clipboard;
  };
  EXPECT_EQ(call("brevlan://textSet/", "[\"k\", {\"a\": 1}]"), "");
  EXPECT_EQ(call("brevlan://textGet/", "[\"k\"]"), "{\"a\" : 1}");
  EXPECT_EQ(call("brevlan://textSet/", "[1, [true, null]]"), "");
  EXPECT_EQ(call("brevlan://textGet/", "[\"1\"]"), "[true,null]");
  EXPECT_EQ(call("brevlan://textSet/", "[\"1\", \"replaced\"]"), "");
  EXPECT_EQ(call("brevlan://textGet/", "[1]"), "\"replaced\"");
}

}  // namespace
}  // namespace brevlan
