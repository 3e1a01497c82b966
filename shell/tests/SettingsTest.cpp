/*
 * Tests the settings store functions inside the test process itself. Each test points
 * XDG_CONFIG_HOME at its own temporary folder and discards the global wxConfigBase before and
 * after it runs, so every getter, setter and settingsFilePath call works against that folder with
 * no store carried over from another test. storedLong opens a second wxFileConfig on the same
 * file, so a check sees what is on disk rather than what the live store holds in memory. Other
 * cases cover how damaged files and an unwritable folder are logged, how a major version is parsed
 * from text, and which browser feature-control values can be read back through RegistryKey at the
 * config folder.
 */
#include "CaseName.h"
#include "platform/RegistryKey.h"
#include "settings/Settings.h"
#include "windows/BrowserControl.h"

#include "TempFolder.h"
#include "TestProcess.h"

#include "CaseLabel.h"
#include "LogCapture.h"
#include "ScopedVariable.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Each test gets its own config folder and a fresh settings store.
class SettingsStore : public testing::Test {
protected:
  // Deleting whatever Set(nullptr) hands back drops a store that an earlier test may have left
  // pointing at its own folder.
  SettingsStore() { delete wxConfigBase::Set(nullptr); }
  // The destructor body runs before configHome and folder are destroyed, so the store goes while
  // its folder still exists.
  ~SettingsStore() override { delete wxConfigBase::Set(nullptr); }

  // What a new program run would read from the file.
  long storedLong(const char* key, long fallback)
  {
    // A second reader bound to the same path sees only what reached the disk; a missing file or
    // key yields `fallback`.
    wxFileConfig file("Brevlan", "Brevlan", settingsFilePath(), wxString(), wxCONFIG_USE_LOCAL_FILE);
    return file.ReadLong(key, fallback);
  }

  // Declared before configHome so the folder exists when the variable is set; members are
  // destroyed in reverse order, so the variable is restored before the folder is removed.
  testsupport::TempFolder folder;
  const testsupport::ScopedVariable configHome{"XDG_CONFIG_HOME", folder.path().string()};
};

TEST_F(SettingsStore, AbsentKeysReadAsDefaultsAndWriteNothing)
{
  EXPECT_FALSE(getShowLogOnStart());
  EXPECT_FALSE(getHideOnStart());
  EXPECT_TRUE(getAutoStartServer());
  EXPECT_EQ(getExitMode(), 0);
  // Reading defaults alone must not create the file.
  EXPECT_FALSE(wxFileExists(settingsFilePath()));
}

TEST_F(SettingsStore, SettingsLiveInTheXdgConfigFolder)
{
  EXPECT_EQ(settingsFilePath(), wxString::FromUTF8(folder / "Brevlan/settings.ini"));
}

TEST_F(SettingsStore, EveryWriteReachesTheFileAtOnce)
{
  // Each setter is checked through a fresh reader right after it, so a value held in memory until
  // a later flush would fail here.
  setExitMode(2);
  EXPECT_EQ(storedLong("ExitMode", -1), 2);
  setExitMode(0);
  EXPECT_EQ(storedLong("ExitMode", -1), 0);
  setHideOnStart(true);
  setAutoStartServer(false);
  setShowLogOnStart(true);
  EXPECT_EQ(storedLong("HideOnStart", -1), 1);
  EXPECT_EQ(storedLong("AutoStartServer", -1), 0);
  EXPECT_EQ(storedLong("ShowLogOnStart", -1), 1);
  EXPECT_TRUE(getHideOnStart());
  EXPECT_FALSE(getAutoStartServer());
}

TEST_F(SettingsStore, AWriteSurvivesTheProcessBeingKilledRightAfterIt)
{
  // The child writes two values and then takes SIGKILL, so no destructor or exit-time flush runs;
  // only what each setter wrote before returning can survive.
  testsupport::TestProcess child([] {
    setExitMode(2);
    setHideOnStart(true);
    ::raise(SIGKILL);
    return 0;
  });
  const std::optional<int> status = child.wait(testsupport::deadlineIn(std::chrono::seconds(30)));
  ASSERT_TRUE(status);
  // Confirms the child died from the signal rather than returning 0, which would mean raise did
  // not kill it.
  ASSERT_TRUE(WIFSIGNALED(*status));
  EXPECT_EQ(getExitMode(), 2);
  EXPECT_TRUE(getHideOnStart());
}

// Records that would reach the user as a message box (fatal, error, warning).
size_t boxRecords(const LogCapture& log)
{
  size_t count = 0;
  for (const auto& record : log.records)
    count += record.first <= wxLOG_Warning ? 1 : 0;
  return count;
}

TEST_F(SettingsStore, AFolderThatCannotBeWrittenGivesOneRecordAndKeepsTheValuesInMemory)
{
  // A file where the folder belongs fails every write, also for a user who may write anywhere.
  testsupport::writeFile(folder / "Brevlan", "not a folder");
  // Three writes that all fail must still produce exactly one record.
  const LogCapture log;
  setHideOnStart(true);
  setExitMode(2);
  setHideOnStart(false);
  EXPECT_FALSE(getHideOnStart());
  EXPECT_EQ(getExitMode(), 2);
  // The store retries the write at its end.
  delete wxConfigBase::Set(nullptr);
  ASSERT_EQ(log.records.size(), 1u);
  // Message level, so the failure is logged but never reaches the user as a box.
  EXPECT_EQ(log.records[0].first, wxLOG_Message);
  EXPECT_EQ(log.records[0].second,
            "Settings: " + folder / "Brevlan/settings.ini" + " cannot be written (" + std::strerror(ENOTDIR) + ").");
}

struct DamagedCase {
  const char* name;
  const char* file;
};

void PrintTo(const DamagedCase& c, std::ostream* out)
{
  *out << c.name;
}

class DamagedSettings : public SettingsStore, public testing::WithParamInterface<DamagedCase> {};

// Every key reads as its default, each problem is recorded once, and nothing asks for a box.
TEST_P(DamagedSettings, ReadAsDefaultsWithoutABox)
{
  testsupport::writeFile(folder / "Brevlan/settings.ini", GetParam().file);
  const LogCapture log;
  // The second pass reads the same damaged file again and must add no records.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_FALSE(getShowLogOnStart());
    EXPECT_FALSE(getHideOnStart());
    EXPECT_TRUE(getAutoStartServer());
    EXPECT_EQ(getExitMode(), 0);
  }
  EXPECT_EQ(boxRecords(log), 0u);
  const size_t records = log.records.size();
  EXPECT_GE(records, 1u);
  EXPECT_FALSE(getShowLogOnStart());
  // One more read after the count is taken must leave the count unchanged.
  EXPECT_EQ(log.records.size(), records) << "a problem was recorded twice";
  for (const auto& record : log.records)
    EXPECT_EQ(record.second.rfind("Settings: ", 0), 0u) << record.second;
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedSettings,
                         testing::Values(DamagedCase{"InvalidBooleans",
                                                     "ShowLogOnStart=2\nHideOnStart=yes\nAutoStartServer=-1\n"},
                                         DamagedCase{"InvalidNumber", "ExitMode=two\nShowLogOnStart=0x1\n"},
                                         DamagedCase{"UnparsableLine", "[Unclosed\nExitMode=0\n"},
                                         DamagedCase{"LineWithoutKey", "=1\nHideOnStart\n"}),
                         [](const testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

struct VersionCase {
  const char* text;
  int major;
};

void PrintTo(const VersionCase& c, std::ostream* out)
{
  printCaseLabel(c.text, out);
}

class MajorVersion : public testing::TestWithParam<VersionCase> {};

TEST_P(MajorVersion, IsTheNumberBeforeTheFirstDot)
{
  EXPECT_EQ(parseMajorVersion(GetParam().text), GetParam().major) << GetParam().text;
}

// "11" has no dot and ".0" has nothing before it, so both give -1, as do "x.1" and the empty text.
INSTANTIATE_TEST_SUITE_P(Texts, MajorVersion,
                         testing::Values(VersionCase{"11.0.9600.17843", 11}, VersionCase{"9.11.9600.17843", 9},
                                         VersionCase{"8.0.7601.17514", 8}, VersionCase{"11", -1}, VersionCase{".0", -1},
                                         VersionCase{"x.1", -1}, VersionCase{"", -1}),
                         testsupport::CaseName());

TEST_F(SettingsStore, BrowserVersionFromTheStandInFirst)
{
  // svcVersion is tried first: 11.0.9600.17843 gives 11 even though Version says 9.
  testsupport::writeFile(folder / "Brevlan/registry.ini",
                         "[HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Internet Explorer]\n"
                         "svcVersion=11.0.9600.17843\nVersion=9.11.9600.17843\n");
  EXPECT_EQ(getIeMajorVersion(), 11);
  testsupport::writeFile(folder / "Brevlan/registry.ini",
                         "[HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Internet Explorer]\nsvcVersion=11\nVersion=7.0.1\n");
  // svcVersion "11" parses to -1, so Version 7.0.1 is used and gives 7.
  EXPECT_EQ(getIeMajorVersion(), 7);
}

TEST_F(SettingsStore, WithoutStoredVersionTheWebKitEngineCountsAsEleven)
{
  EXPECT_EQ(getIeMajorVersion(), 11);
}

TEST_F(SettingsStore, FeatureControlsAreWrittenForThisExecutable)
{
  // Values are stored under the test executable's own file name.
  const wxString name = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetFullName();
  const wxString features = "HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\";
  // With 8, emulation is 8000 and navigation sounds are disabled; no GPU value is written and GPU
  // rendering stays on.
  applyIeFeatureControls(8);
  wxString value;
  EXPECT_TRUE(RegistryKey(configFolder(), features + "FEATURE_BROWSER_EMULATION").queryValue(name, value));
  EXPECT_EQ(value, "8000");
  EXPECT_TRUE(RegistryKey(configFolder(), features + "FEATURE_DISABLE_NAVIGATION_SOUNDS").queryValue(name, value));
  EXPECT_EQ(value, "1");
  EXPECT_FALSE(RegistryKey(configFolder(), features + "FEATURE_GPU_RENDERING").hasValue(name));
  EXPECT_FALSE(isGpuRenderingOff());

  // With 11, emulation becomes 11000, the GPU value 0 turns rendering off, and the WebKit
  // compositing variable is set in this process.
  applyIeFeatureControls(11);
  EXPECT_TRUE(RegistryKey(configFolder(), features + "FEATURE_BROWSER_EMULATION").queryValue(name, value));
  EXPECT_EQ(value, "11000");
  EXPECT_TRUE(RegistryKey(configFolder(), features + "FEATURE_GPU_RENDERING").queryValue(name, value));
  EXPECT_EQ(value, "0");
  EXPECT_TRUE(isGpuRenderingOff());
  EXPECT_STREQ(std::getenv("WEBKIT_DISABLE_COMPOSITING_MODE"), "1");

  // A value of another executable name stays.
  writeRegistryDword(features + "FEATURE_BROWSER_EMULATION", "Old", 9000);
  applyIeFeatureControls(11);
  EXPECT_TRUE(RegistryKey(configFolder(), features + "FEATURE_BROWSER_EMULATION").queryValue("Old", value));
  EXPECT_EQ(value, "9000");
}

}  // namespace
