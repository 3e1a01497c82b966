// The commands that act on web windows, called for real windows of this process: per-window
// values, the dropped file, resizing, new and named windows, raising a window that shows an
// address, closing.
#include "CommandCall.h"
#include "GuiSession.h"

#include "TempFolder.h"
#include "windows/WebFrame.h"
#include "windows/WindowGeometry.h"

#include <gtest/gtest.h>

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/toplevel.h>

#include <vector>

namespace {

using commandtest::callCommand;
using commandtest::noResult;
using commandtest::noText;

// Frames that are being deleted are skipped: Destroy only queues deletion, so a closed frame can
// stay in wxTopLevelWindows for a while.
std::vector<brevlan::WebFrame*> webWindows()
{
  std::vector<brevlan::WebFrame*> frames;
  for (wxWindow* window : wxTopLevelWindows) {
    auto* frame = dynamic_cast<brevlan::WebFrame*>(window);
    if (frame != nullptr && !frame->IsBeingDeleted())
      frames.push_back(frame);
  }
  return frames;
}

class WindowCommands : public testing::Test {
protected:
  // A page of this test's folder, as the browser reports its address.
  wxString page(const std::string& name)
  {
    // The page's title is its file name. Its address is built with FileNameToURL, so it can be
    // compared with the address the frame reports.
    const std::string path = folder / name;
    testsupport::writeFile(path, "<html><head><title>" + name + "</title></head><body></body></html>");
    return wxFileName::FileNameToURL(wxString::FromUTF8(path));
  }

  brevlan::WebFrame* openShowing(const wxString& url, int width = 700, int height = 500)
  {
    auto* frame = new brevlan::WebFrame(wxFrameNameStr, "Test", url, width, height);
    // EXPECT rather than ASSERT, because ASSERT cannot return a value. A page that never loads
    // still records a failure, and the frame is returned anyway.
    EXPECT_TRUE(guitest::runUntil([&] { return frame->pageUrl() == url; }));
    return frame;
  }

  guitest::GuiSession& session = guitest::GuiSession::get();
  testsupport::TempFolder folder;
};

TEST_F(WindowCommands, WindowValuesBelongToTheirWindow)
{
  auto* first = openShowing(page("a.html"));
  auto* second = openShowing(page("b.html"));
  ASSERT_EQ(callCommand("winPropSet", R"(["k", {"a" : 1}])", first).error, "");
  EXPECT_EQ(callCommand("winPropGet", R"(["k"])", first).result, R"({"a" : 1})");
  EXPECT_EQ(callCommand("winPropGet", R"(["k"])", second).result, noResult);
  // The key is the number 7 here and the string "7" below; both reach the same value, and so does
  // [7] further down.
  ASSERT_EQ(callCommand("winPropSet", R"([7, [1, "x"]])", second).error, "");
  EXPECT_EQ(callCommand("winPropGet", R"(["7"])", second).result, R"([1,"x"])");
  EXPECT_EQ(callCommand("winPropDel", R"(["k"])", first).error, "");
  EXPECT_EQ(callCommand("winPropGet", R"(["k"])", first).result, noResult);
  EXPECT_EQ(callCommand("winPropDel", R"(["k"])", first).error, "");  // absent: no error
  EXPECT_EQ(callCommand("winPropGet", "[7]", second).result, R"([1,"x"])");
}

TEST_F(WindowCommands, TheFirstDroppedFileIsHandedOutOnce)
{
  auto* frame = openShowing(page("drop.html"));
  // The event owns its array of paths, as the toolkit's own drops do.
  auto* files = new wxString[3]{"/tmp/first file.mkv", "/tmp/second.mkv", "/tmp/third.mkv"};
  wxDropFilesEvent drop(wxEVT_DROP_FILES, 3, files);
  frame->ProcessWindowEvent(drop);
  // Only the first of the three paths is answered, and the next call, this time with an empty
  // array, gets nothing.
  EXPECT_EQ(callCommand("dndFiles", noText, frame).result, R"(["/tmp/first file.mkv"])");
  EXPECT_EQ(callCommand("dndFiles", "[]", frame).result, noResult);
}

TEST_F(WindowCommands, ResizeToKeepsTheTopLeftCorner)
{
  auto* frame = openShowing(page("size.html"), 800, 600);
  // The frame must be on screen before its position is read, or the corner compared later would be
  // taken before placement.
  ASSERT_TRUE(guitest::runUntil([&] { return frame->IsShownOnScreen(); }));
  const wxPoint corner = frame->GetPosition();
  ASSERT_EQ(callCommand("resizeTo", "[640, 480]", frame).error, "");
  // Resizing is not immediate, so the size is polled.
  EXPECT_TRUE(guitest::runUntil([&] { return frame->GetSize() == wxSize(640, 480); }))
      << frame->GetSize().x << "x" << frame->GetSize().y;
  EXPECT_EQ(frame->GetPosition(), corner);
}

// A huge size would stall the interface and be stored for every later start.
TEST_F(WindowCommands, ResizeToIsCutToTheWorkArea)
{
  auto* frame = openShowing(page("huge.html"), 800, 600);
  ASSERT_TRUE(guitest::runUntil([&] { return frame->IsShownOnScreen(); }));
  ASSERT_EQ(callCommand("resizeTo", "[40000, 40000]", frame).error, "");
  const wxRect area = brevlan::workAreaOf(frame);
  EXPECT_TRUE(guitest::runUntil([&] { return frame->GetSize() == area.GetSize(); }))
      << frame->GetSize().x << "x" << frame->GetSize().y << " in " << area.width << "x" << area.height;
}

TEST_F(WindowCommands, NewWinOpensAnUnnamedWindowOfTheCallersSize)
{
  auto* caller = openShowing(page("caller.html"), 800, 600);
  const wxString target = page("new.html");
  ASSERT_EQ(callCommand("newWin", ("[\"" + target + "\"]").utf8_str(), caller).error, "");
  const auto frames = webWindows();
  ASSERT_EQ(frames.size(), 2u);
  // Exactly two frames exist, so the one that is not `caller` is the new window.
  brevlan::WebFrame* opened = frames[0] == caller ? frames[1] : frames[0];
  EXPECT_EQ(opened->GetName(), wxFrameNameStr);
  EXPECT_EQ(opened->GetSize(), caller->GetSize());
  EXPECT_TRUE(guitest::runUntil([&] { return opened->pageUrl() == target; }));
}

TEST_F(WindowCommands, OpenWinRaisesTheWindowThatShowsTheAddress)
{
  const wxString shown = page("shown.html");
  auto* frame = openShowing(shown);
  // The frame is hidden first, so IsShown afterwards proves that openWin showed it again.
  frame->Show(false);
  // Name, title and size are not looked at when a window shows the address.
  const wxString args = "[\"\", \"" + shown + "\", \"t\", \"wide\", 1.5]";
  // No window is passed, so the call comes from no frame.
  const auto outcome = callCommand("openWin", args.utf8_str());
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(webWindows().size(), 1u);
  EXPECT_TRUE(frame->IsShown());
}

TEST_F(WindowCommands, OpenWinOpensANamedWindowForANewAddress)
{
  openShowing(page("main.html"));
  const wxString other = page("other.html");
  // The arguments are name, address, title, width and height.
  const wxString args = "[\"Inspector\", \"" + other + "\", \"Inspector\", 520, 410]";
  ASSERT_EQ(callCommand("openWin", args.utf8_str()).error, "");
  brevlan::WebFrame* opened = nullptr;
  for (brevlan::WebFrame* frame : webWindows()) {
    if (frame->GetName() == "Inspector")
      opened = frame;
  }
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->GetSize(), wxSize(520, 410));
  EXPECT_TRUE(guitest::runUntil([&] { return opened->pageUrl() == other; }));
  // A second call for the address raises that window instead of opening one more.
  ASSERT_EQ(callCommand("openWin", args.utf8_str()).error, "");
  // The count stays at two: the main window and Inspector.
  EXPECT_EQ(webWindows().size(), 2u);
}

// Names that would climb out of their settings group or into another one keep a group of their own.
TEST_F(WindowCommands, OpenWinNamesStayInGroupsOfTheirOwn)
{
  const wxString climbing = "../..";
  const wxString nested = "a/b";
  for (const wxString& name : {climbing, nested}) {
    const wxString args =
        "[\"" + name + "\", \"" + page(name == climbing ? "up.html" : "ab.html") + "\", \"t\", 400000, 400]";
    ASSERT_EQ(callCommand("openWin", args.utf8_str()).error, "");
  }
  for (brevlan::WebFrame* frame : webWindows()) {
    EXPECT_LE(frame->GetSize().x, brevlan::workAreaOf(frame).width);
    // The settings are read only after the windows are gone, and by then each window's place has
    // been stored under its name.
    frame->Destroy();
  }
  ASSERT_TRUE(guitest::runUntil([] { return webWindows().empty(); }));
  wxConfigBase* settings = wxConfigBase::Get();
  // None of these entries may exist: the root, Persistent_Options itself, or a nested group "a".
  EXPECT_FALSE(settings->HasEntry("/w"));
  EXPECT_FALSE(settings->HasEntry("/Persistent_Options/w"));
  EXPECT_FALSE(settings->HasEntry("/Persistent_Options/Window/a/w"));
  // "../.." is stored as "%2E.%2F..": the leading "." becomes %2E and "/" becomes %2F. Likewise
  // "a/b" becomes "a%2Fb".
  EXPECT_TRUE(settings->HasEntry("/Persistent_Options/Window/%2E.%2F../w"));
  EXPECT_TRUE(settings->HasEntry("/Persistent_Options/Window/a%2Fb/w"));
}

TEST_F(WindowCommands, CloseWinClosesAWebWindow)
{
  auto* frame = openShowing(page("close.html"));
  // Closing only queues deletion, so the test waits until the frame drops out of webWindows.
  ASSERT_EQ(callCommand("closeWin", noText, frame).error, "");
  EXPECT_TRUE(guitest::runUntil([] { return webWindows().empty(); }));
}

}  // namespace
