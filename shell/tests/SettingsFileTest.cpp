// The settings file on disk: what a failed write leaves (nothing), links kept, the bound on its
// size, and one record per cause.
#include "settings/Settings.h"
#include "settings/SettingsFile.h"

#include "LogCapture.h"
#include "ScopedVariable.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <wx/config.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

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

}  // namespace
