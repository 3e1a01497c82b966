// The settings file through the real program, on the days a user's file meets: a file the program
// may not read is never replaced, a line that is not UTF-8 changes no other value, and the new files
// of writes cut short (the program killed inside one) are gone at the next start.
#include "SettingsProgramFixture.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// A user who is not the test's, and the owner a file keeps when it is not given to another.
constexpr uid_t otherUser = 65534;
constexpr uid_t sameOwner = static_cast<uid_t>(-1);

// Only root may give a file to another user.
bool canGiveFilesAway()
{
  return ::geteuid() == 0;
}

// The tray menu while the server runs: Advanced (after the first item, the four pages, Check For
// Update and Hide All Windows), then its third item, Auto Start Server, or its fourth, Hide On Start.
const std::vector<std::string> autoStartServerItem = {"Down", "Down", "Down",  "Down", "Down", "Down",
                                                      "Down", "Down", "Right", "Down", "Down", "Return"};
const std::vector<std::string> hideOnStartItem = {"Down", "Down",  "Down", "Down", "Down", "Down",  "Down",
                                                  "Down", "Right", "Down", "Down", "Down", "Return"};

struct FileFacts {
  std::string bytes;
  mode_t mode = 0;
  uid_t owner = 0;
};

bool operator==(const FileFacts& a, const FileFacts& b)
{
  return a.bytes == b.bytes && a.mode == b.mode && a.owner == b.owner;
}

void PrintTo(const FileFacts& facts, std::ostream* out)
{
  *out << "mode " << std::oct << facts.mode << std::dec << ", owner " << facts.owner << ", \"" << facts.bytes << "\"";
}

FileFacts factsOf(const std::string& path)
{
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    return {};
  return {testsupport::readFile(path), info.st_mode & 07777, info.st_uid};
}

// Starts the program without the rights that let root read any file, so that a file's mode and
// owner decide as they would for a user; a user who is not root has none of them anyway.
std::vector<std::string> withoutOverridingRights()
{
  if (::geteuid() != 0)
    return {};
  return {"setpriv", "--bounding-set=-dac_override,-dac_read_search", "--"};
}

class SettingsProgram : public SettingsProgramFixture {
protected:
  std::string record(const std::string& text) const { return "log 3\tSettings: " + settingsPath() + text; }

  // Waits until the journal holds `record` among its log records.
  bool waitForRecord(const std::string& wanted) const
  {
    return testsupport::waitUntil(
        [&] {
          const std::vector<std::string> records = settingsRecords();
          return std::find(records.begin(), records.end(), wanted) != records.end();
        },
        webPatience);
  }

  // The new files of writes next to the settings file.
  std::vector<std::string> writesLeft() const
  {
    std::vector<std::string> names;
    for (const std::string& name : leftovers(settingsFolder()))
      if (name.rfind(".settings.ini.", 0) == 0)
        names.push_back(name);
    return names;
  }
};

struct UnreadableCase {
  const char* name;
  mode_t mode;
  uid_t owner;
  // Whether a setting is changed in the tray menu before the end.
  bool change;
};

void PrintTo(const UnreadableCase& c, std::ostream* out)
{
  *out << c.name;
}

class UnreadableSettings : public SettingsProgram, public testing::WithParamInterface<UnreadableCase> {};

// The values are unknown, so the file stays as it is, mode and owner included; the defaults apply
// (the server starts), and the changes of the run are said not to be saved.
TEST_P(UnreadableSettings, TheFileKeepsItsBytesModeAndOwner)
{
  const UnreadableCase& unreadable = GetParam();
  if (unreadable.owner != sameOwner && !canGiveFilesAway())
    GTEST_SKIP() << "only root can give the file to another user";
  setSettings("AutoStartServer=0\nHideOnStart=0\nExitMode=2\nLastOpenFolder=/srv/media\n");
  ASSERT_EQ(::chown(settingsPath().c_str(), unreadable.owner, static_cast<gid_t>(-1)), 0);
  ASSERT_EQ(::chmod(settingsPath().c_str(), unreadable.mode), 0);
  const FileFacts before = factsOf(settingsPath());
  ASSERT_NO_FATAL_FAILURE(startTray());

  ASSERT_NE(startWithMainWindow({}, withoutOverridingRights()), 0u) << journal() << shellOutput();
  EXPECT_TRUE(waitForRecord(record(" cannot be read (Permission denied); the defaults are used."))) << journal();
  ASSERT_TRUE(waitForJournal("state 2\t")) << journal();
  const std::string notSaved =
      record(" is left as it is because it could not be read: the changes of this run are not saved.");
  if (unreadable.change) {
    ASSERT_NO_FATAL_FAILURE(waitForIcon());
    ASSERT_TRUE(useTrayMenu(autoStartServerItem));
    EXPECT_TRUE(waitForRecord(notSaved)) << journal();
  }
  program().kill(SIGTERM);
  EXPECT_TRUE(endedWithStatusZero()) << shellOutput();

  EXPECT_EQ(factsOf(settingsPath()), before);
  EXPECT_EQ(leftovers(settingsFolder()), std::vector<std::string>{});
  EXPECT_FALSE(anyBox()) << journal();
  // The main window's place, saved at the end, is a change too.
  EXPECT_EQ(settingsRecords(),
            (std::vector<std::string>{record(" cannot be read (Permission denied); the defaults are used."), notSaved}))
      << journal();
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableSettings,
                         testing::Values(UnreadableCase{"ModeZeroNoChange", 0, sameOwner, false},
                                         UnreadableCase{"ModeZeroChanged", 0, sameOwner, true},
                                         UnreadableCase{"OtherOwnerChanged", 0600, otherUser, true}),
                         [](const testing::TestParamInfo<UnreadableCase>& info) {
                           return std::string(info.param.name);
                         });

// A group name with one Latin-1 byte among UTF-8 values: after a change in the menu every other
// line is the same byte for byte, the line itself too, and the log names it.
TEST_F(SettingsProgram, ALineThatIsNotUtf8ChangesNoOtherValue)
{
  const std::string lines[] = {"AutoStartServer=1\n", "HideOnStart=1\n", "LastOpenFolder=/srv/M\xC3\xBCsik\n",
                               "[caf\xE9]\n",
                               "Name=Gr\xC3\xBC\xC3\x9F"
                               "e\n"};
  std::string text;
  for (const std::string& line : lines)
    text += line;
  setSettings(text);
  ASSERT_NO_FATAL_FAILURE(startTray());
  installWithPages();
  start();
  ASSERT_TRUE(waitForJournal("state 2\t")) << journal();
  ASSERT_NO_FATAL_FAILURE(waitForIcon());
  ASSERT_TRUE(useTrayMenu(hideOnStartItem));
  ASSERT_TRUE(
      testsupport::waitUntil([&] { return settings().find("HideOnStart=0\n") != std::string::npos; }, webPatience))
      << settings();

  EXPECT_EQ(settings(), lines[0] + "HideOnStart=0\n" + lines[2] + lines[3] + lines[4]);
  EXPECT_EQ(settingsRecords(), std::vector<std::string>{record(": line 4 is not UTF-8 text: it is kept as it "
                                                               "stands and not read.")})
      << journal();
}

// Three new files of cut-short writes go; what only looks like one (another program's or a user's
// file of the pattern without the program's mark, another user's, another name) stays.
TEST_F(SettingsProgram, NewFilesOfEarlierWritesAreRemovedAtTheStart)
{
  setSettings("AutoStartServer=0\nHideOnStart=1\n");
  const std::vector<std::string> cutShort = {".settings.ini.brevlan-Ab12Cd", ".settings.ini.brevlan-x9Y8z7",
                                             ".settings.ini.brevlan-QQQQQQ"};
  testsupport::writeFile(settingsFolder() + "/" + cutShort[0], "");
  testsupport::writeFile(settingsFolder() + "/" + cutShort[1], "AutoStartServer=1\nHideOnStart=0\n");
  testsupport::writeFile(settingsFolder() + "/" + cutShort[2], "AutoStartServer=1\n");
  std::vector<std::string> lookAlikes = {".registry.ini.brevlan-Ab12Cd", ".settings.ini.Ab12Cd",
                                         ".settings.ini.brevlan-Ab12C",  ".settings.ini.bak",
                                         ".settings.ini.userbk",         "settings.ini.brevlan-Ab12Cd"};
  for (const std::string& name : lookAlikes)
    testsupport::writeFile(settingsFolder() + "/" + name, "");
  if (canGiveFilesAway()) {
    lookAlikes.push_back(".settings.ini.brevlan-Other1");
    testsupport::writeFile(settingsFolder() + "/" + lookAlikes.back(), "");
    ASSERT_EQ(::chown((settingsFolder() + "/" + lookAlikes.back()).c_str(), otherUser, static_cast<gid_t>(-1)), 0);
  }

  install(installRoot());
  start();
  ASSERT_TRUE(waitForJournal("started")) << journal() << shellOutput();
  std::vector<std::string> left = leftovers(settingsFolder());
  std::sort(left.begin(), left.end());
  std::sort(lookAlikes.begin(), lookAlikes.end());
  EXPECT_EQ(left, lookAlikes);
}

struct LinkEndCase {
  const char* name;
  // What the settings file's link leads to, made at the path given.
  void (*make)(const std::string& path);
};

void PrintTo(const LinkEndCase& c, std::ostream* out)
{
  *out << c.name;
}

class SettingsLinkEnd : public SettingsProgram, public testing::WithParamInterface<LinkEndCase> {};

// No write of the program ever went beside a link's end that is not a regular file (every write
// there is refused), so whatever is there belongs to someone else: nothing is removed, neither
// files of another program's pattern nor files that carry the program's mark.
TEST_P(SettingsLinkEnd, NothingBesideItIsRemoved)
{
  const std::string ends = folder / "Documents";
  fs::create_directories(ends);
  const std::string end = ends + "/" + GetParam().name;
  GetParam().make(end);
  const std::string endName = std::string(".") + GetParam().name;
  std::vector<std::string> beside = {endName + ".notes1", endName + ".AB12cd", endName + ".brevlan-AB12cd",
                                     endName + ".brevlan-SAVED1"};
  for (const std::string& name : beside)
    testsupport::writeFile(ends + "/" + name, "a user's file\n");
  fs::create_directories(settingsFolder());
  fs::create_symlink(end, settingsPath());

  install(installRoot());
  start();
  ASSERT_TRUE(waitForJournal("started")) << journal() << shellOutput();
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(ends))
    left.push_back(entry.path().filename().string());
  beside.push_back(GetParam().name);
  std::sort(left.begin(), left.end());
  std::sort(beside.begin(), beside.end());
  EXPECT_EQ(left, beside);
  EXPECT_TRUE(fs::is_symlink(settingsPath()));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, SettingsLinkEnd,
    testing::Values(LinkEndCase{"Folder", [](const std::string& path) { fs::create_directory(path); }},
                    LinkEndCase{"Pipe",
                                [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path; }}),
    [](const testing::TestParamInfo<LinkEndCase>& info) { return std::string(info.param.name); });

// A second start while the running instance's write waits on its sync (the launcher clicked again)
// is refused as always and leaves that write alone: the change reaches the file whole.
TEST_F(SettingsProgram, ASecondStartLeavesTheRunningInstancesWriteAlone)
{
  setSettings("ExitMode=1\n");
  ASSERT_NO_FATAL_FAILURE(startTray());
  // Long enough for the second start to reach its check while the write waits.
  ASSERT_NE(startWithMainWindow({{"BREVLAN_TEST_SETTINGS_SYNC_DELAY_MS", "10000"}}), 0u) << journal();
  ASSERT_TRUE(waitForJournal("state 2\t")) << journal();
  ASSERT_NO_FATAL_FAILURE(waitForIcon());
  ASSERT_TRUE(useTrayMenu(hideOnStartItem));
  ASSERT_TRUE(testsupport::waitUntil([&] { return writesLeft().size() == 1; }, webPatience)) << "no write under way";

  const std::string secondJournal = folder / "second-journal";
  const std::unique_ptr<testsupport::SpawnedProcess> second = runShell(installRoot(), secondJournal);
  ASSERT_TRUE(second->waitForExit(webPatience).has_value());
  EXPECT_EQ(journalLines(secondJournal),
            std::vector<std::string>{"box 2052\tBrevlan Media Server\tProgram is already running. Check system tray "
                                     "for Brevlan menu icon."});

  EXPECT_TRUE(testsupport::waitUntil([&] { return settings() == "ExitMode=1\nHideOnStart=1\n"; }, webPatience))
      << settings();
  EXPECT_EQ(writesLeft(), std::vector<std::string>{});
  EXPECT_EQ(settingsRecords(), std::vector<std::string>{}) << journal();
  // Its end would save each window's place through the slowed writes, one after another.
  program().kill(SIGKILL);
  EXPECT_TRUE(program().waitForExit(webPatience).has_value());
}

// Ended inside a write (between writing the new file and its sync), the program leaves the old file
// whole; the next start removes the new file and runs with the old values.
TEST_F(SettingsProgram, AWriteCutShortLeavesTheOldFileAndNothingAfterTheNextStart)
{
  const std::string old = "AutoStartServer=0\nExitMode=1\n";
  setSettings(old);
  ASSERT_NE(startWithMainWindow({{"BREVLAN_TEST_SETTINGS_SYNC_DELAY_MS", "120000"}}), 0u) << journal();
  // The end saves the main window's place.
  program().kill(SIGTERM);
  ASSERT_TRUE(testsupport::waitUntil(
      [&] {
        const std::vector<std::string> left = writesLeft();
        std::error_code error;
        return left.size() == 1 && fs::file_size(settingsFolder() + "/" + left[0], error) > old.size() && !error;
      },
      webPatience))
      << "no write under way";
  program().kill(SIGKILL);
  ASSERT_TRUE(program().waitForExit(webPatience));
  EXPECT_EQ(settings(), old);

  testsupport::writeFile(journalPath(), "");
  start();
  ASSERT_TRUE(waitForJournal("started")) << journal() << shellOutput();
  EXPECT_EQ(writesLeft(), std::vector<std::string>{});
  EXPECT_EQ(settings(), old);
  // The old values hold: no server is started.
  EXPECT_EQ(journal().find("state 1\t"), std::string::npos) << journal();
}

}  // namespace
