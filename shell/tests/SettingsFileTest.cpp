// The settings file on disk: what a failed write leaves (nothing), links kept, the mode a write
// gives, the bound on its size, lines that are not UTF-8, the new files of writes cut short, and one
// record per cause.
#include "settings/Settings.h"
#include "settings/SettingsFile.h"

#include "LogCapture.h"
#include "ScopedVariable.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <wx/config.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

class SettingsFile : public testing::Test {
protected:
  SettingsFile() { delete wxConfigBase::Set(nullptr); }
  ~SettingsFile() override { delete wxConfigBase::Set(nullptr); }

  std::string settingsPath() const { return folder / "Brevlan/settings.ini"; }

  // The names in a folder.
  static std::set<std::string> namesIn(const std::string& path)
  {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(path))
      names.insert(entry.path().filename().string());
    return names;
  }

  static std::string settingsRecord(const std::string& path, const std::string& doing, int error)
  {
    return "Settings: " + path + " cannot be " + doing + " (" + std::strerror(error) + ")" +
           (doing == "read" ? "; the defaults are used." : ".");
  }

  testsupport::TempFolder folder;
  const testsupport::ScopedVariable configHome{"XDG_CONFIG_HOME", folder.path().string()};
};

TEST_F(SettingsFile, AFolderInItsPlaceLeavesNothingBehindAndIsReportedOnce)
{
  fs::create_directories(settingsPath());
  const LogCapture log;
  for (int round = 0; round < 5; ++round) {
    setExitMode(round % 3);
    setHideOnStart(round % 2 == 0);
  }
  EXPECT_EQ(getExitMode(), 1);
  EXPECT_TRUE(getHideOnStart());
  closeSettingsStore();
  EXPECT_EQ(namesIn(folder / "Brevlan"), std::set<std::string>{"settings.ini"});
  EXPECT_TRUE(fs::is_empty(settingsPath()));
  // Reading and writing fail alike: one cause, one record.
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records[0].first, wxLOG_Message);
  EXPECT_EQ(log.records[0].second, settingsRecord(settingsPath(), "read", EISDIR));
}

TEST_F(SettingsFile, EachCauseIsReportedOnceWhateverTheWriteIsCalled)
{
  fs::create_directories(settingsPath());
  const LogCapture log;
  setExitMode(1);
  setExitMode(2);
  // Now a link that leads back to itself: a second cause.
  fs::remove(settingsPath());
  fs::create_symlink("settings.ini", settingsPath());
  setExitMode(0);
  setExitMode(1);
  closeSettingsStore();
  ASSERT_EQ(log.records.size(), 2u);
  EXPECT_EQ(log.records[0].second, settingsRecord(settingsPath(), "read", EISDIR));
  EXPECT_EQ(log.records[1].second, settingsRecord(settingsPath(), "written", ELOOP));
  EXPECT_EQ(namesIn(folder / "Brevlan"), std::set<std::string>{"settings.ini"});
}

struct LinkCase {
  const char* name;
  // The link's text, given the folder of the test.
  std::string (*target)(const std::string& folder);
  // Where the values must end up.
  const char* file;
  // ExitMode as read through the link, and the file's text after the writes.
  int exitModeBefore;
  const char* after;
};

void PrintTo(const LinkCase& c, std::ostream* out)
{
  *out << c.name;
}

class LinkedSettings : public SettingsFile, public testing::WithParamInterface<LinkCase> {};

// As dotfile managers make them: the link stays, its target gets the new values, written next to
// the target.
TEST_P(LinkedSettings, WritesGoToTheTargetAndTheLinkStays)
{
  fs::create_directories(folder / "Brevlan");
  fs::create_directories(folder / "dotfiles/brevlan");
  testsupport::writeFile(folder / "dotfiles/brevlan/settings.ini", "ExitMode=1\n");
  ::chmod((folder / "dotfiles/brevlan/settings.ini").c_str(), 0644);
  fs::create_symlink(GetParam().target(folder.path().string()), settingsPath());
  EXPECT_EQ(getExitMode(), GetParam().exitModeBefore);
  setHideOnStart(true);
  setExitMode(2);
  closeSettingsStore();

  EXPECT_TRUE(fs::is_symlink(settingsPath()));
  EXPECT_EQ(fs::read_symlink(settingsPath()).string(), GetParam().target(folder.path().string()));
  EXPECT_EQ(testsupport::readFile(folder / GetParam().file), GetParam().after);
  EXPECT_EQ(namesIn(folder / "Brevlan"), std::set<std::string>{"settings.ini"});
  EXPECT_EQ(namesIn(folder / "dotfiles/brevlan").count("settings.ini"), 1u);
  EXPECT_EQ(namesIn(folder / "dotfiles/brevlan").size(),
            GetParam().file == std::string("dotfiles/brevlan/settings.ini") ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkedSettings,
    testing::Values(LinkCase{"Absolute", [](const std::string& f) { return f + "/dotfiles/brevlan/settings.ini"; },
                             "dotfiles/brevlan/settings.ini", 1, "ExitMode=2\nHideOnStart=1\n"},
                    LinkCase{"Relative",
                             [](const std::string&) { return std::string("../dotfiles/brevlan/settings.ini"); },
                             "dotfiles/brevlan/settings.ini", 1, "ExitMode=2\nHideOnStart=1\n"},
                    // A link to a file not made yet: the file is made where the link points.
                    LinkCase{"Dangling", [](const std::string&) { return std::string("../dotfiles/brevlan/new.ini"); },
                             "dotfiles/brevlan/new.ini", 0, "HideOnStart=1\nExitMode=2\n"}),
    [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsFile, ALinkChainIsFollowedToItsEnd)
{
  fs::create_directories(folder / "Brevlan");
  fs::create_directories(folder / "a");
  fs::create_symlink("../a/one.ini", settingsPath());
  fs::create_symlink("two.ini", folder / "a/one.ini");
  setExitMode(2);
  closeSettingsStore();
  EXPECT_TRUE(fs::is_symlink(settingsPath()));
  EXPECT_TRUE(fs::is_symlink(folder / "a/one.ini"));
  EXPECT_EQ(testsupport::readFile(folder / "a/two.ini"), "ExitMode=2\n");
}

TEST_F(SettingsFile, ModeOfAnExistingFileIsKeptAndANewFileIsPrivate)
{
  setExitMode(2);
  struct stat info {};
  ASSERT_EQ(::stat(settingsPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  ::chmod(settingsPath().c_str(), 0640);
  setExitMode(1);
  ASSERT_EQ(::stat(settingsPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

struct ModeCase {
  const char* name;
  mode_t before;
  mode_t after;
};

void PrintTo(const ModeCase& c, std::ostream* out)
{
  *out << c.name;
}

class ReplacedFileMode : public SettingsFile, public testing::WithParamInterface<ModeCase> {};

// A mode that keeps its owner from reading or writing the file would make the next start fail the
// same way: the new file is private instead.
TEST_P(ReplacedFileMode, IsKeptOnlyWhenTheOwnerCanReadAndWrite)
{
  testsupport::writeFile(settingsPath(), "ExitMode=1\n");
  ASSERT_EQ(::chmod(settingsPath().c_str(), GetParam().before), 0);
  ASSERT_EQ(writeSettingsFile(settingsPath(), "ExitMode=2\n"), 0);
  struct stat info {};
  ASSERT_EQ(::stat(settingsPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, GetParam().after);
  EXPECT_EQ(testsupport::readFile(settingsPath()), "ExitMode=2\n");
}

INSTANTIATE_TEST_SUITE_P(Modes, ReplacedFileMode,
                         testing::Values(ModeCase{"OwnerOnly", 0600, 0600}, ModeCase{"GroupReads", 0640, 0640},
                                         ModeCase{"AllRead", 0644, 0644}, ModeCase{"OwnerRunsToo", 0700, 0700},
                                         ModeCase{"Nobody", 0, 0600}, ModeCase{"OwnerReadsOnly", 0400, 0600},
                                         ModeCase{"OwnerWritesOnly", 0200, 0600}, ModeCase{"AllReadOnly", 0444, 0600},
                                         ModeCase{"OthersOnly", 0066, 0600}),
                         [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsFile, APipeInItsPlaceNeitherHoldsTheStartNorIsReplaced)
{
  fs::create_directories(folder / "Brevlan");
  ASSERT_EQ(::mkfifo(settingsPath().c_str(), 0600), 0);
  const LogCapture log;
  EXPECT_TRUE(getAutoStartServer());
  setExitMode(2);
  closeSettingsStore();
  EXPECT_TRUE(fs::is_fifo(settingsPath()));
  EXPECT_EQ(namesIn(folder / "Brevlan"), std::set<std::string>{"settings.ini"});
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records[0].second,
            "Settings: " + settingsPath() + " cannot be read (it is not a regular file); the defaults are used.");
}

// A user who wants no settings kept links the file to /dev/null: what the link leads to is never
// replaced, and nothing is made next to it (a pipe stands in for the device in a folder of the
// test's; the real /dev/null is only written through the file layer, which refuses it first).
TEST_F(SettingsFile, ALinkToADeviceKeepsTheDevice)
{
  fs::create_directories(folder / "Brevlan");
  fs::create_directories(folder / "dev");
  ASSERT_EQ(::mkfifo((folder / "dev/null").c_str(), 0600), 0);
  fs::create_symlink(folder / "dev/null", settingsPath());
  fs::create_symlink("/dev/null", folder / "Brevlan/other.ini");
  EXPECT_EQ(getExitMode(), 0);
  setExitMode(2);
  closeSettingsStore();
  EXPECT_TRUE(fs::is_symlink(settingsPath()));
  EXPECT_TRUE(fs::is_fifo(folder / "dev/null"));
  EXPECT_EQ(namesIn(folder / "dev"), std::set<std::string>{"null"});
  EXPECT_EQ(writeSettingsFile(folder / "Brevlan/other.ini", "ExitMode=1\n"), notARegularFile);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A settings file of `size` bytes that sets ExitMode to 2, padded with comment lines.
std::string paddedSettings(std::size_t size)
{
  std::string text = "ExitMode=2\n";
  const std::string comment = "; padding padding padding padding padding padding padding padding padding\n";
  while (text.size() + comment.size() <= size)
    text += comment;
  text += std::string(size - text.size() - 1, ';') + "\n";
  return text;
}

TEST_F(SettingsFile, AFileAtTheBoundIsReadAndOneByteMoreIsNot)
{
  testsupport::writeFile(settingsPath(), paddedSettings(settingsFileLimit));
  ASSERT_EQ(fs::file_size(settingsPath()), settingsFileLimit);
  EXPECT_EQ(getExitMode(), 2);
  delete wxConfigBase::Set(nullptr);
  testsupport::writeFile(settingsPath(), paddedSettings(settingsFileLimit + 1));
  EXPECT_EQ(getExitMode(), 0);
}

// Past the bound the file is damaged: defaults, one record, and the file stays as it is until a
// setting is changed. Window positions alone do not replace it.
TEST_F(SettingsFile, AFileBeyondTheBoundIsKeptUntilASettingChanges)
{
  const std::string large = paddedSettings(2 * 1024 * 1024);
  testsupport::writeFile(settingsPath(), large);
  const LogCapture log;
  EXPECT_EQ(getExitMode(), 0);
  settingsStore().Write("Persistent_Options/Window/MainWindow2/x", 10L);
  settingsStore().Write("/Persistent_Options/Window/MainWindow2/y", 20L);
  EXPECT_EQ(testsupport::readFile(settingsPath()), large);
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records[0].second,
            "Settings: " + settingsPath() +
                " is larger than 1048576 bytes and is read as "
                "damaged: the defaults are used, and the file stays as it is until a setting is changed.");

  setHideOnStart(true);
  const std::string written = testsupport::readFile(settingsPath());
  EXPECT_NE(written.find("HideOnStart=1\n"), std::string::npos) << written;
  EXPECT_NE(written.find("[Persistent_Options/Window/MainWindow2]\nx=10\ny=20\n"), std::string::npos) << written;
  EXPECT_EQ(namesIn(folder / "Brevlan"), std::set<std::string>{"settings.ini"});
}

using namespace std::string_literals;

struct LinesCase {
  const char* name;
  std::string file;
  // ExitMode and LastOpenFolder (UTF-8) as read.
  int exitMode;
  std::string folder;
  // What the record says after "Settings: <file>: "; empty for no record.
  std::string record;
  // The file after ExitMode is set to 2.
  std::string after;
};

void PrintTo(const LinesCase& c, std::ostream* out)
{
  *out << c.name;
}

class SettingsLines : public SettingsFile, public testing::WithParamInterface<LinesCase> {};

// The file is read as UTF-8 line by line: a line that is not UTF-8 text holds no value, is named in
// one record and is written back as it stands; every other value reads, and stays, as it was.
TEST_P(SettingsLines, ALineThatIsNotUtf8ChangesNoOtherValue)
{
  const LinesCase& lines = GetParam();
  testsupport::writeFile(settingsPath(), lines.file);
  const LogCapture log;
  EXPECT_EQ(getExitMode(), lines.exitMode);
  EXPECT_EQ(std::string(settingsStore().Read("LastOpenFolder", wxString()).utf8_str()), lines.folder);
  setExitMode(2);
  EXPECT_EQ(testsupport::readFile(settingsPath()), lines.after);
  std::vector<std::string> expected;
  if (!lines.record.empty())
    expected.push_back("Settings: " + settingsPath() + ": " + lines.record);
  std::vector<std::string> records;
  for (const auto& record : log.records)
    records.push_back(record.second);
  EXPECT_EQ(records, expected);

  // The next run reads the same.
  closeSettingsStore();
  EXPECT_EQ(getExitMode(), 2);
  EXPECT_EQ(std::string(settingsStore().Read("LastOpenFolder", wxString()).utf8_str()), lines.folder);
}

const std::string folderInUtf8 = "/srv/M\xC3\xBCsik";
const std::string oneLine = " is not UTF-8 text: it is kept as it stands and not read.";

std::string manyBadLines()
{
  std::string text;
  for (int line = 0; line < 12; ++line)
    text += "x\xFF\n";
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsLines,
    testing::Values(
        // The lines under a group header with a bad byte stay in that group, as they were.
        LinesCase{"LatinOneGroupName", "LastOpenFolder=" + folderInUtf8 + "\n[caf\xE9]\nExitMode=1\n", 0, folderInUtf8,
                  "line 2" + oneLine, "LastOpenFolder=" + folderInUtf8 + "\nExitMode=2\n[caf\xE9]\nExitMode=1\n"},
        LinesCase{"LatinOneValue", "ExitMode=1\nLastOpenFolder=/srv/M\xFCsik\n", 1, "", "line 2" + oneLine,
                  "ExitMode=2\nLastOpenFolder=/srv/M\xFCsik\n"},
        LinesCase{"CrLfAndCrEnds", "ExitMode=1\r\nbad \xFF\rLastOpenFolder=" + folderInUtf8, 1, folderInUtf8,
                  "line 2" + oneLine, "ExitMode=2\nbad \xFF\nLastOpenFolder=" + folderInUtf8 + "\n"},
        LinesCase{"Overlong",
                  "LastOpenFolder=/srv/\xC0\xAF"
                  "etc\nExitMode=1\n",
                  1, "", "line 1" + oneLine,
                  "LastOpenFolder=/srv/\xC0\xAF"
                  "etc\nExitMode=2\n"},
        LinesCase{"Surrogate", "LastOpenFolder=/srv/\xED\xA0\x80\nExitMode=1\n", 1, "", "line 1" + oneLine,
                  "LastOpenFolder=/srv/\xED\xA0\x80\nExitMode=2\n"},
        LinesCase{"BeyondUnicode", "LastOpenFolder=/srv/\xF4\x90\x80\x80\nExitMode=1\n", 1, "", "line 1" + oneLine,
                  "LastOpenFolder=/srv/\xF4\x90\x80\x80\nExitMode=2\n"},
        // The store would cut the line at the NUL when it writes it.
        LinesCase{"NulByte", "ExitMode=1\0junk\nLastOpenFolder="s + folderInUtf8 + "\n", 0, folderInUtf8,
                  "line 1" + oneLine, "ExitMode=1\0junk\nLastOpenFolder="s + folderInUtf8 + "\nExitMode=2\n"},
        LinesCase{"CutShortAtTheEnd", "ExitMode=1\nLastOpenFolder=/srv/caf\xC3", 1, "", "line 2" + oneLine,
                  "ExitMode=2\nLastOpenFolder=/srv/caf\xC3\n"},
        LinesCase{"HeaderWithEscapedBracket", "LastOpenFolder=" + folderInUtf8 + "\n[a\\]\xE9]\nExitMode=1\n", 0,
                  folderInUtf8, "line 2" + oneLine,
                  "LastOpenFolder=" + folderInUtf8 + "\nExitMode=2\n[a\\]\xE9]\nExitMode=1\n"},
        // Not a header, so the lines under it stay in the group above.
        LinesCase{"UnclosedHeader", "[caf\xE9\nExitMode=1\n", 1, "", "line 1" + oneLine, "[caf\xE9\nExitMode=2\n"},
        LinesCase{"LooksLikeTheStandIn",
                  ";\x01"
                  "2\nbad\xFF\nExitMode=1\n",
                  1, "", "line 2" + oneLine,
                  ";\x01"
                  "2\nbad\xFF\nExitMode=2\n"},
        LinesCase{"ByteOrderMark",
                  "\xEF\xBB\xBF"
                  "ExitMode=1\nLastOpenFolder=" +
                      folderInUtf8 + "\n",
                  1, folderInUtf8, "", "ExitMode=2\nLastOpenFolder=" + folderInUtf8 + "\n"},
        LinesCase{"TwelveBadLines", manyBadLines() + "ExitMode=1\n", 1, "",
                  "lines 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 2 more are not UTF-8 text: they are kept as they stand "
                  "and not read.",
                  manyBadLines() + "ExitMode=2\n"}),
    [](const testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

// Sets a file's last change an hour back, before this run started.
void makeOld(const std::string& path)
{
  struct timespec times[2]{};
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 3600;
  times[1] = times[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Only the new files of earlier writes go: named as a write names them, with the program's mark,
// next to the file, regular, the user's own and older than this run.
TEST_F(SettingsFile, NewFilesOfWritesCutShortGoAndLookAlikesStay)
{
  if (::geteuid() != 0)
    GTEST_SKIP() << "only root can give a look-alike to another user";
  testsupport::writeFile(settingsPath(), "ExitMode=1\n");
  const std::string brevlan = folder / "Brevlan";
  for (const char* name :
       {".settings.ini.brevlan-Ab12Cd", ".settings.ini.brevlan-000000", ".settings.ini.brevlan-zZzZzZ"}) {
    testsupport::writeFile(brevlan + "/" + name, "ExitMode=2\n");
    makeOld(brevlan + "/" + name);
  }
  const std::set<std::string> stay = {"settings.ini",
                                      ".settings.ini.brevlan-Other1",
                                      ".settings.ini.brevlan-Ab12C",
                                      ".settings.ini.brevlan-Ab12Cd7",
                                      ".settings.ini.brevlan-Ab-2Cd",
                                      ".settings.ini.Ab12Cd",
                                      ".settings.ini.userbk",
                                      "settings.ini.brevlan-Ab12Cd",
                                      ".registry.ini.brevlan-Ab12Cd",
                                      ".settings.ini.brevlan-Fresh1",
                                      ".settings.ini.brevlan-Link01",
                                      ".settings.ini.brevlan-Fold01"};
  for (const std::string& name : stay) {
    const std::string path = brevlan + "/" + name;
    if (name == ".settings.ini.brevlan-Link01")
      fs::create_symlink("settings.ini", path);
    else if (name == ".settings.ini.brevlan-Fold01")
      fs::create_directory(path);
    else if (name != "settings.ini")
      testsupport::writeFile(path, "");
    if (name != ".settings.ini.brevlan-Fresh1")
      makeOld(path);
  }
  ASSERT_EQ(::lchown((brevlan + "/.settings.ini.brevlan-Other1").c_str(), 65534, static_cast<gid_t>(-1)), 0);

  removeCutShortSettingsWrites();
  EXPECT_EQ(getExitMode(), 1);
  EXPECT_EQ(namesIn(brevlan), stay);
}

// Writes go next to the end of a link, so their new files are looked for there.
TEST_F(SettingsFile, NewFilesOfWritesCutShortGoNextToTheLinksTarget)
{
  fs::create_directories(folder / "Brevlan");
  testsupport::writeFile(folder / "dotfiles/brevlan.ini", "ExitMode=1\n");
  testsupport::writeFile(folder / "dotfiles/.brevlan.ini.brevlan-Ab12Cd", "");
  makeOld(folder / "dotfiles/.brevlan.ini.brevlan-Ab12Cd");
  fs::create_symlink("../dotfiles/brevlan.ini", settingsPath());
  removeCutShortSettingsWrites();
  EXPECT_EQ(getExitMode(), 1);
  EXPECT_EQ(namesIn(folder / "dotfiles"), std::set<std::string>{"brevlan.ini"});
}

// Making the store only reads: the new files of earlier writes stay until start-up, as this
// instance, the user's only one, removes them.
TEST_F(SettingsFile, MakingTheStoreRemovesNothing)
{
  testsupport::writeFile(settingsPath(), "ExitMode=1\n");
  testsupport::writeFile(folder / "Brevlan/.settings.ini.brevlan-Ab12Cd", "");
  makeOld(folder / "Brevlan/.settings.ini.brevlan-Ab12Cd");
  EXPECT_EQ(getExitMode(), 1);
  EXPECT_EQ(namesIn(folder / "Brevlan"), (std::set<std::string>{".settings.ini.brevlan-Ab12Cd", "settings.ini"}));
}

}  // namespace
