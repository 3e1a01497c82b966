// The program's end on a desktop with a tray, whatever the disk under its settings does: a
// settings file it cannot write (a folder in its place, a disk that fills up after start) never
// holds the end with a box, leaves nothing behind and is reported once; every termination request
// saves the windows' geometry; a linked settings file stays linked; a damaged (oversized) settings
// file stays as it is.
#include "SettingsProgramFixture.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// A small disk of its own (tmpfs) mounted on a folder for the test's life.
class SmallDisk {
public:
  explicit SmallDisk(const std::string& path) : path(path)
  {
    fs::create_directories(path);
    mounted = ::mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0700") == 0;
    error = mounted ? 0 : errno;
  }
  ~SmallDisk()
  {
    if (mounted)
      ::umount2(path.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool isMounted() const { return mounted; }
  std::string whyNot() const { return std::strerror(error); }

  // Takes every block that is left.
  void fill() const
  {
    const int fd = ::open((path + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC);
    ::close(fd);
  }

private:
  std::string path;
  bool mounted = false;
  int error = 0;
};

// How the program is asked to end.
enum class Ending { TrayExit, Terminate };

class ShellExit : public SettingsProgramFixture {
protected:
  void end(Ending ending)
  {
    if (ending == Ending::Terminate) {
      program().kill(SIGTERM);
      return;
    }
    // Exit is the menu's last item.
    ASSERT_TRUE(useTrayMenu({"Up", "Return"}));
  }
};

struct BrokenDiskCase {
  const char* name;
  Ending ending;
  // True: the disk fills up after start; false: a folder stands in the settings file's place.
  bool diskFills;
};

void PrintTo(const BrokenDiskCase& c, std::ostream* out)
{
  *out << c.name;
}

class UnwritableSettings : public ShellExit, public testing::WithParamInterface<BrokenDiskCase> {
protected:
  // Mounted (when the test may mount) before the program starts; unmounted after it has ended.
  std::unique_ptr<SmallDisk> disk;
};

TEST_P(UnwritableSettings, TheEndNeverWaitsOnABoxAndLeavesNothingBehind)
{
  const BrokenDiskCase& broken = GetParam();
  if (broken.diskFills) {
    disk = std::make_unique<SmallDisk>(settingsFolder());
    if (!disk->isMounted())
      GTEST_SKIP() << "a small disk cannot be mounted here: " << disk->whyNot();
    setSettings("AutoStartServer=0\n");
  } else {
    // The defaults apply then: the server starts.
    fs::create_directories(settingsPath());
  }
  ASSERT_NO_FATAL_FAILURE(startTray());
  const unsigned long window = startWithMainWindow();
  ASSERT_NE(window, 0u) << journal();
  ASSERT_NO_FATAL_FAILURE(waitForIcon());
  // A new size for the main window, which it saves on the way out.
  shelltest::resizeWindow(display(), window, 640, 620);
  if (broken.diskFills)
    disk->fill();

  end(broken.ending);
  EXPECT_TRUE(endedWithStatusZero()) << shellOutput();
  EXPECT_FALSE(anyBox()) << journal();
  EXPECT_EQ(leftovers(settingsFolder()), std::vector<std::string>{});
  const std::string expected =
      broken.diskFills
          ? "log 3\tSettings: " + settingsPath() + " cannot be written (No space left on device)."
          : "log 3\tSettings: " + settingsPath() + " cannot be read (Is a directory); the defaults are used.";
  EXPECT_EQ(settingsRecords(), std::vector<std::string>{expected}) << journal();
}

INSTANTIATE_TEST_SUITE_P(Disks, UnwritableSettings,
                         testing::Values(BrokenDiskCase{"FolderInItsPlaceTrayExit", Ending::TrayExit, false},
                                         BrokenDiskCase{"FolderInItsPlaceTerminated", Ending::Terminate, false},
                                         BrokenDiskCase{"DiskFillsUpTrayExit", Ending::TrayExit, true},
                                         BrokenDiskCase{"DiskFillsUpTerminated", Ending::Terminate, true}),
                         [](const testing::TestParamInfo<BrokenDiskCase>& info) {
                           return std::string(info.param.name);
                         });

struct SignalCase {
  const char* name;
  int signal;
};

void PrintTo(const SignalCase& c, std::ostream* out)
{
  *out << c.name;
}

class TerminationRequest : public ShellExit, public testing::WithParamInterface<SignalCase> {};

// A closed terminal or a desktop's log-out (hang-up), a session's end (terminate) and Ctrl-C
// (interrupt) all take the exit steps: the main window's geometry is saved, the status is 0.
TEST_P(TerminationRequest, SavesTheGeometryAndEndsWithStatusZero)
{
  setSettings("AutoStartServer=0\n");
  const unsigned long window = startWithMainWindow();
  ASSERT_NE(window, 0u) << journal();
  shelltest::resizeWindow(display(), window, 640, 620);
  ASSERT_TRUE(
      testsupport::waitUntil([&] { return shelltest::windowSize(display(), window).width == 640; }, webPatience));
  program().kill(GetParam().signal);
  EXPECT_TRUE(endedWithStatusZero()) << shellOutput();
  EXPECT_NE(settings().find("[Persistent_Options/Window/MainWindow2]\n"), std::string::npos) << settings();
  EXPECT_NE(settings().find("\nw=640\n"), std::string::npos) << settings();
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationRequest,
                         testing::Values(SignalCase{"HangUp", SIGHUP}, SignalCase{"Terminate", SIGTERM},
                                         SignalCase{"Interrupt", SIGINT}),
                         [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

TEST_F(ShellExit, ALinkedSettingsFileStaysALinkAndItsTargetGetsTheValues)
{
  const std::string target = folder / "dotfiles/brevlan.ini";
  testsupport::writeFile(target, "AutoStartServer=0\n");
  fs::create_directories(settingsFolder());
  fs::create_symlink(target, settingsPath());
  const unsigned long window = startWithMainWindow();
  ASSERT_NE(window, 0u) << journal();
  program().kill(SIGTERM);
  EXPECT_TRUE(endedWithStatusZero()) << shellOutput();
  EXPECT_TRUE(fs::is_symlink(settingsPath()));
  EXPECT_EQ(fs::read_symlink(settingsPath()).string(), target);
  const std::string text = testsupport::readFile(target);
  EXPECT_EQ(text.rfind("AutoStartServer=0\n", 0), 0u) << text;
  EXPECT_NE(text.find("[Persistent_Options/Window/MainWindow2]\n"), std::string::npos) << text;
  EXPECT_EQ(leftovers(settingsFolder()), std::vector<std::string>{});
  EXPECT_EQ(leftovers(folder / "dotfiles"), std::vector<std::string>{"brevlan.ini"});
}

// Read as damaged: the defaults apply (the server starts, the main window shows), the record says
// so, and the file is the same byte for byte after a run that changed no setting.
TEST_F(ShellExit, ASettingsFileBeyondTheBoundIsReadAsDamagedAndKept)
{
  std::string large = "AutoStartServer=0\nHideOnStart=1\n";
  while (large.size() < 2 * 1024 * 1024)
    large += "; a line of a settings file that has grown far beyond what settings need\n";
  setSettings(large);
  ASSERT_NE(startWithMainWindow(), 0u) << journal();
  ASSERT_TRUE(waitForJournal("state 2\t")) << journal();
  program().kill(SIGTERM);
  EXPECT_TRUE(endedWithStatusZero()) << shellOutput();
  EXPECT_TRUE(settings() == large) << "the damaged file was replaced";
  EXPECT_EQ(settingsRecords(),
            std::vector<std::string>{"log 3\tSettings: " + settingsPath() +
                                     " is larger than 1048576 bytes and is read as damaged: the defaults are used, "
                                     "and the file stays as it is until a setting is changed."});
}

}  // namespace
