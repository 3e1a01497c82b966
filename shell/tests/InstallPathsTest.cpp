/*
 * Checks the path helpers that place and start the media server against real files in temporary
 * folders. It covers the upward file search, the argument-file text and reader, the server command
 * line, the data folder and its privacy check, and the detection of desktop network mounts.
 */
#include "CaseName.h"
#include "app/NetworkPath.h"
#include "platform/PrivateFolder.h"
#include "server/DataFolder.h"
#include "server/ServerCommandLine.h"
#include "settings/InstallPaths.h"

#include "TempFolder.h"

#include "CaseLabel.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::TempFolder;
using testsupport::writeFile;

// find starts at a folder given relative to the fixture's temporary folder, and path gives the
// absolute path that the result is compared with.
class UpwardSearch : public testing::Test {
protected:
  wxString find(const std::string& start, const char* relative)
  {
    return findFileUpwardFrom(wxString::FromUTF8(folder / start), relative);
  }
  std::string path(const std::string& relative) { return folder / relative; }

  TempFolder folder;
};

// From A/B the search tries A/B/app/run.js, then A/app/run.js, then finds app/run.js in the
// temporary folder itself.
TEST_F(UpwardSearch, TriesTheStartFolderThenEachParent)
{
  writeFile(path("app/run.js"), "");
  std::filesystem::create_directories(path("A/B"));
  EXPECT_EQ(find("A/B", "app/run.js"), wxString::FromUTF8(path("app/run.js")));
}

// Both copies exist, and the one in A wins because A is tried before its parent.
TEST_F(UpwardSearch, NearestFileWins)
{
  writeFile(path("gui/index.html"), "");
  writeFile(path("A/gui/index.html"), "");
  EXPECT_EQ(find("A", "gui/index.html"), wxString::FromUTF8(path("A/gui/index.html")));
}

// The search passes over A/BrevlanServer because it is a folder, and goes on to the file of that
// name one level up.
TEST_F(UpwardSearch, AFolderWithTheNameDoesNotCount)
{
  writeFile(path("BrevlanServer"), "");
  std::filesystem::create_directories(path("A/BrevlanServer"));
  EXPECT_EQ(find("A", "BrevlanServer"), wxString::FromUTF8(path("BrevlanServer")));
}

// A failed search gives an empty text, also when it starts at the root, which has no parent.
TEST_F(UpwardSearch, NothingFoundUpToTheRootGivesEmptyText)
{
  std::filesystem::create_directories(path("A"));
  EXPECT_EQ(find("A", "no-such-file-anywhere.brevlan"), "");
  EXPECT_EQ(findFileUpwardFrom("/", "no-such-file-anywhere.brevlan"), "");
}

// An empty start means the temporary folder itself, and the search climbs to / and finds
// /etc/hostname there. This needs that file on the machine.
TEST_F(UpwardSearch, TheRootIsTried)
{
  EXPECT_EQ(find("", "etc/hostname"), wxString("/etc/hostname"));
}

struct ArgsCase {
  const char* text;
  const char* joined;
};

void PrintTo(const ArgsCase& c, std::ostream* out)
{
  printCaseLabel(c.text, out);
}

class ServerArgLines : public testing::TestWithParam<ArgsCase> {};

TEST_P(ServerArgLines, AreTrimmedFilteredAndJoined)
{
  EXPECT_EQ(joinServerArgLines(wxString::FromUTF8(GetParam().text)), wxString::FromUTF8(GetParam().joined));
}

// Each line is trimmed, and empty lines and lines whose first non-blank text is // are dropped. A
// // later in a line stays. CR, LF and CRLF all end a line, and the lines left are joined by
// single spaces, so "  alpha beta\n// comment\n\ngamma  " gives "alpha beta gamma".
INSTANTIATE_TEST_SUITE_P(Format, ServerArgLines,
                         testing::Values(ArgsCase{"  alpha beta\n// comment\n\ngamma  ", "alpha beta gamma"},
                                         ArgsCase{"\n  \n// a\n//b\n\t// c\n", ""}, ArgsCase{"a // b", "a // b"},
                                         ArgsCase{"\t//x\n", ""}, ArgsCase{"a\nb\nc", "a b c"},
                                         ArgsCase{"a\r\nb\rc\r\n", "a b c"},
                                         ArgsCase{"--name=\"x y\"\n", "--name=\"x y\""},
                                         ArgsCase{"caf\xC3\xA9", "caf\xC3\xA9"}),
                         testsupport::CaseName());

TEST(ServerCommandLineText, QuotesThePathsAndInsertsTheArgumentsUnchanged)
{
  // The extra arguments go in unchanged between the two quoted paths, so empty ones leave two
  // spaces, and -trace stays unquoted.
  EXPECT_EQ(buildServerCommand("/opt/a b/BrevlanServer", "", "/opt/a b/app/run.js", "-trace").line(),
            "\"/opt/a b/BrevlanServer\"  \"/opt/a b/app/run.js\" -trace");
  EXPECT_EQ(buildServerCommand("/s", "--x \"y z\"", "/r.js", "-trace").line(), "\"/s\" --x \"y z\" \"/r.js\" -trace");
}

TEST(DataFolderPlace, RuntimeFolderElseTmpWithTheUserId)
{
  // A runtime folder gives <runtime>/Brevlan. An empty one falls back to /tmp/Brevlan-<uid>.
  EXPECT_EQ(dataFolderFor("/run/user/1000", 1000), "/run/user/1000/Brevlan");
  EXPECT_EQ(dataFolderFor("", 1000), "/tmp/Brevlan-1000");
}

TEST(DataFolderPlace, PrivateFolderIsMadeWithMode0700AndForeignOnesAreRefused)
{
  const TempFolder folder;
  const std::string made = folder / "x/Brevlan";
  // The missing parent x is made as well, and the new folder's mode is checked to be exactly 0700.
  ASSERT_TRUE(makePrivateFolder(wxString::FromUTF8(made)));
  struct stat info {};
  ASSERT_EQ(::stat(made.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  const std::string shared = folder / "shared";
  std::filesystem::create_directories(shared);
  ::chmod(shared.c_str(), 0777);
  // An existing folder that others may write to is refused.
  EXPECT_FALSE(makePrivateFolder(wxString::FromUTF8(shared)));

  const std::string link = folder / "link";
  std::filesystem::create_directory_symlink(made, link);
  // A link to a valid private folder is still refused.
  EXPECT_FALSE(isOwnPrivateFolder(wxString::FromUTF8(link)));

  // Only root can give a folder a different owner, so this case runs only as root.
  if (::getuid() == 0) {
    const std::string foreign = folder / "foreign";
    std::filesystem::create_directories(foreign);
    ::chmod(foreign.c_str(), 0700);
    ASSERT_EQ(::chown(foreign.c_str(), 4242, 4242), 0);
    EXPECT_FALSE(makePrivateFolder(wxString::FromUTF8(foreign)));
  }
}

struct NetworkCase {
  const char* folder;
  bool network;
};

void PrintTo(const NetworkCase& c, std::ostream* out)
{
  printCaseLabel(c.folder, out);
}

class NetworkMount : public testing::TestWithParam<NetworkCase> {};

TEST_P(NetworkMount, OnlyDesktopNetworkMountsCount)
{
  // Only paths under <runtime>/gvfs/ count. The look-alike gvfsx, the runtime folder itself and
  // ordinary mount places like /mnt and /media do not.
  EXPECT_EQ(isNetworkMountPath(GetParam().folder, "/run/user/1000", 1000), GetParam().network) << GetParam().folder;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, NetworkMount,
    testing::Values(NetworkCase{"/run/user/1000/gvfs/smb-share:server=nas,share=media/Brevlan", true},
                    NetworkCase{"/run/user/1000/gvfs/sftp:host=box/opt", true},
                    NetworkCase{"/run/user/1000/gvfsx/opt", false}, NetworkCase{"/run/user/1000/Brevlan", false},
                    NetworkCase{"/mnt/nas/Brevlan", false}, NetworkCase{"/media/share/Brevlan", false},
                    NetworkCase{"/opt/Brevlan", false}),
    testsupport::CaseName());

TEST(NetworkMountRuntime, TheSessionsOwnRuntimeFolderCounts)
{
  // The gvfs folder is looked for under the runtime folder that is passed in, so an empty runtime
  // folder matches nothing.
  EXPECT_TRUE(isNetworkMountPath("/tmp/rt/gvfs/dav:host=x/app", "/tmp/rt", 1000));
  EXPECT_FALSE(isNetworkMountPath("/tmp/rt/gvfs/dav:host=x/app", "", 1000));
}

}  // namespace

namespace {

// Each read goes to the file again, drops a leading UTF-8 byte-order mark and comment lines, and
// keeps giving empty text once a read has failed, even after the file comes back.
TEST(ServerArgsFileReading, IsReadAnewAndForgottenAfterAFailedRead)
{
  const TempFolder folder;
  const std::string path = folder / "app/srv.arg";
  writeFile(path, "\xEF\xBB\xBF--one\n");
  ServerArgsFile file(wxString::FromUTF8(path));
  EXPECT_EQ(file.read(), "--one");
  writeFile(path, "--two\n// --three\n");
  EXPECT_EQ(file.read(), "--two");
  std::filesystem::remove(path);
  EXPECT_EQ(file.read(), "");
  writeFile(path, "--back\n");
  EXPECT_EQ(file.read(), "");
}

TEST(ServerArgsFileReading, TextThatIsNotUtf8GivesEmptyArgumentsForTheRestOfTheRun)
{
  const TempFolder folder;
  const std::string path = folder / "srv.arg";
  // The lone byte E9 is not valid UTF-8, so the read fails and later reads stay empty.
  writeFile(path, "--caf\xE9\n");
  ServerArgsFile file(wxString::FromUTF8(path));
  EXPECT_EQ(file.read(), "");
  writeFile(path, "--fine\n");
  EXPECT_EQ(file.read(), "");
}

TEST(ServerArgsFileReading, NoFileGivesEmptyArguments)
{
  ServerArgsFile file("");
  EXPECT_EQ(file.read(), "");
}

}  // namespace
