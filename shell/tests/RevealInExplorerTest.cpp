// revealInExplorer against a file manager on a private session bus (python3-dbusmock standing in
// for org.freedesktop.FileManager1): the item is handed over as a file address, a path that does
// not exist is refused without a call.
#include "platform/RevealInExplorer.h"

#include "ScopedVariable.h"
#include "SpawnedProcess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using testsupport::SpawnedProcess;

// A private dbus-daemon listens on the socket folder/bus, and a dbusmock object serves the file
// manager name on it. Members are built in declaration order, so address exists before bus and
// fileManager use it. sessionBus is set last, which points the code under test at this private
// bus.
class RevealInExplorer : public testing::Test {
protected:
  RevealInExplorer()
      : address("unix:path=" + (folder / "bus")),
        bus({"/usr/bin/dbus-daemon", "--session", "--nofork", "--address=" + address}, {}),
        fileManager({"/usr/bin/python3", "-m", "dbusmock", "--session", "org.freedesktop.FileManager1",
                     "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1"},
                    {{"DBUS_SESSION_BUS_ADDRESS", address}})
  {
    // Retries for up to 30 s, because AddMethod only succeeds once both the daemon and the mock
    // are on the bus. It adds ShowItems taking an array of strings and a string, with no output
    // and no code.
    const bool added = testsupport::waitUntil(
        [&] {
          return mock({"org.freedesktop.DBus.Mock.AddMethod", "org.freedesktop.FileManager1", "ShowItems", "ass", "",
                       ""}) == 0;
        },
        std::chrono::seconds(30));
    // Throwing from the fixture constructor fails the test before its body runs.
    if (!added)
      throw std::runtime_error("the file manager stand-in did not come up");
  }

  // Calls a method on the stand-in's object with gdbus; its exit code, its output in calls.txt.
  int mock(const std::vector<std::string>& methodAndArgs)
  {
    std::vector<std::string> command = {"/usr/bin/gdbus",
                                        "call",
                                        "--session",
                                        "--dest",
                                        "org.freedesktop.FileManager1",
                                        "--object-path",
                                        "/org/freedesktop/FileManager1",
                                        "--method"};
    command.insert(command.end(), methodAndArgs.begin(), methodAndArgs.end());
    SpawnedProcess gdbus(command, {{"DBUS_SESSION_BUS_ADDRESS", address}}, folder / "calls.txt");
    const auto status = gdbus.waitForExit(std::chrono::seconds(20));
    // -1 stands for a gdbus call that gave no exit status within 20 s.
    return status ? *status : -1;
  }

  std::string recordedCalls()
  {
    // GetCalls lists the calls the mock has recorded; its reply goes to calls.txt and is read
    // back.
    mock({"org.freedesktop.DBus.Mock.GetCalls"});
    return testsupport::readFile(folder / "calls.txt");
  }

  testsupport::TempFolder folder;
  const std::string address;
  SpawnedProcess bus;
  SpawnedProcess fileManager;
  const testsupport::ScopedVariable sessionBus{"DBUS_SESSION_BUS_ADDRESS", address};
};

TEST_F(RevealInExplorer, HandsTheFileToTheFileManager)
{
  // The space in the folder name has to appear as %20 in the file address checked below.
  const std::string file = folder / "my clips/clip.mkv";
  testsupport::writeFile(file, "x");
  EXPECT_TRUE(brevlan::revealInExplorer(wxString::FromUTF8(file)));
  const std::string calls = recordedCalls();
  EXPECT_NE(calls.find("'ShowItems'"), std::string::npos) << calls;
  EXPECT_NE(calls.find("file://" + (folder / "my%20clips/clip.mkv")), std::string::npos) << calls;
}

TEST_F(RevealInExplorer, APathThatDoesNotExistIsRefusedWithoutACall)
{
  EXPECT_FALSE(brevlan::revealInExplorer(wxString::FromUTF8(folder / "missing.mkv")));
  // An empty path is refused in the same way as a missing file.
  EXPECT_FALSE(brevlan::revealInExplorer(wxString()));
  // Neither refused call reached the mock.
  EXPECT_EQ(recordedCalls().find("ShowItems"), std::string::npos);
}

}  // namespace
