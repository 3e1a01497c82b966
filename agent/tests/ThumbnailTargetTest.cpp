// What `scale` does to the file at its target: only regular files are replaced, and an existing
// one keeps its owner and mode, even in a folder that takes no new files.

#include "AgentSession.h"
#include "MediaFixtures.h"
#include "ScaleArgs.h"
#include "TestProcess.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>

using namespace mediatest;

namespace {

// The unprivileged user and group the tests hand files to when they run as root.
constexpr uid_t otherUser = 65534;
constexpr gid_t otherGroup = 65534;

struct stat statusOf(const juce::String& path)
{
  struct stat status {};
  EXPECT_EQ(::lstat(path.toRawUTF8(), &status), 0) << path;
  return status;
}

int temporaryFiles(const TempFolder& folder)
{
  return folderOf(folder).getNumberOfChildFiles(juce::File::findFiles, "*.tmp");
}

class ThumbnailTarget : public ::testing::Test {
protected:
  void SetUp() override
  {
    writeImage(quadrantPicture(16, 16).get(), FIF_PNG, inside(temp, "pic.png"));
    args = {inside(temp, "pic.png"), target};
  }

  TempFolder temp;
  juce::String target = inside(temp, "thumb.jpg");
  ScaleArgs args;
};

// A target of a kind that is not a regular file; false when this user cannot make it.
struct SpecialTarget {
  const char* label;
  std::function<bool(const juce::String&)> make;
  mode_t type;
};

const SpecialTarget specialTargets[] = {
    {"fifo", [](const juce::String& path) { return ::mkfifo(path.toRawUTF8(), 0666) == 0; }, S_IFIFO},
    {"nullDevice",
     [](const juce::String& path) { return ::mknod(path.toRawUTF8(), S_IFCHR | 0666, makedev(1, 3)) == 0; }, S_IFCHR},
    {"socket",
     [](const juce::String& path) {
       const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
       sockaddr_un address{};
       address.sun_family = AF_UNIX;
       path.copyToUTF8(address.sun_path, sizeof address.sun_path);
       const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
       ::close(fd);
       return bound;
     },
     S_IFSOCK},
};

TEST_F(ThumbnailTarget, ThatIsNotARegularFileIsRefusedAndLeftAlone)
{
  for (const SpecialTarget& special : specialTargets) {
    const juce::String path = inside(temp, special.label);
    if (!special.make(path))
      continue;  // a device node needs root
    args.tpath = path;
    EXPECT_EQ(scale(args).outcome.getErrorMessage(), "FreeImage_SaveU() error") << special.label;
    EXPECT_EQ(statusOf(path).st_mode & S_IFMT, special.type) << special.label;
    EXPECT_EQ(temporaryFiles(temp), 0) << special.label;
  }
}

TEST_F(ThumbnailTarget, ExistingFileKeepsItsOwnerAndMode)
{
  writeText(target, "earlier thumbnail");
  ASSERT_EQ(::chmod(target.toRawUTF8(), 0640), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(target.toRawUTF8(), otherUser, otherGroup), 0);
  }

  ASSERT_TRUE(scale(args).outcome.wasOk());
  const struct stat after = statusOf(target);
  EXPECT_TRUE(S_ISREG(after.st_mode));
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(after.st_uid, otherUser);
    EXPECT_EQ(after.st_gid, otherGroup);
  }
  EXPECT_EQ(inspectJpeg(target).width, 16);
  EXPECT_EQ(temporaryFiles(temp), 0);
}

// The file beside a new target, written before it is renamed into place, has a short name of its
// own, so every name the file system takes for the target (up to 255 bytes) can be written.
TEST_F(ThumbnailTarget, NewTargetWithALongNameIsWritten)
{
  for (const size_t nameBytes : {234, 255}) {
    SCOPED_TRACE(nameBytes);
    args.tpath = inside(temp, juce::String(std::string(nameBytes - 4, 'n')) + ".jpg");
    ASSERT_EQ(juce::File(args.tpath).getFileName().getNumBytesAsUTF8(), nameBytes);
    const Reply reply = scale(args);
    ASSERT_TRUE(reply.outcome.wasOk()) << reply.outcome.getErrorMessage();
    EXPECT_EQ(inspectJpeg(args.tpath).width, 16);
    EXPECT_EQ(temporaryFiles(temp), 0);
  }
}

// Runs the request in a child process that, when the tests run as root, gives up root for the
// unprivileged user first (root may create files in any folder); true when it succeeded.
bool scaleWithoutPrivilege(const ScaleArgs& request)
{
  testsupport::TestProcess child([&] {
    if (::geteuid() == 0 &&
        (::setresgid(otherGroup, otherGroup, otherGroup) != 0 || ::setresuid(otherUser, otherUser, otherUser) != 0))
      return 2;
    return scale(request).outcome.wasOk() ? 0 : 1;
  });
  const std::optional<int> status = child.wait(testsupport::deadlineIn(std::chrono::seconds(60)));
  return status && testsupport::exitCodeOf(*status) == 0;
}

TEST_F(ThumbnailTarget, WritableFileInAFolderThatTakesNoNewFilesIsWrittenInPlace)
{
  writeText(target, "earlier thumbnail");
  const juce::String fresh = inside(temp, "fresh.jpg");
  const uid_t owner = ::geteuid() == 0 ? otherUser : ::geteuid();
  const gid_t group = ::geteuid() == 0 ? otherGroup : ::getegid();
  ASSERT_EQ(::chown(target.toRawUTF8(), owner, group), 0);
  ASSERT_EQ(::chmod(target.toRawUTF8(), 0600), 0);
  ASSERT_EQ(::chmod(folderOf(temp).getFullPathName().toRawUTF8(), 0555), 0);

  EXPECT_TRUE(scaleWithoutPrivilege(args));
  ScaleArgs toFresh = args;
  toFresh.tpath = fresh;
  EXPECT_FALSE(scaleWithoutPrivilege(toFresh));

  ASSERT_EQ(::chmod(folderOf(temp).getFullPathName().toRawUTF8(), 0755), 0);
  EXPECT_EQ(inspectJpeg(target).width, 16);
  EXPECT_EQ(statusOf(target).st_mode & 07777, 0600u);
  EXPECT_FALSE(juce::File(fresh).exists());
  EXPECT_EQ(temporaryFiles(temp), 0);
}

// The bytes of a file, to see that it was left as it was.
std::string contentOf(const juce::String& path)
{
  std::ifstream in(path.toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each maker with its source and the error it gives when it cannot write the thumbnail.
struct SourceMaker {
  const char* label;
  int mtype;
  const char* file;
  const char* saveError;
};

const SourceMaker sourceMakers[] = {
    {"image", 1, "pic.png", "FreeImage_SaveU() error"},
    {"pdf", 8, "doc.pdf", "saveBitmapJPEG() error"},
    {"icon", 0, "pic.png", "Error saveImageJPEG()"},
};

// Ways a request can name its source as its target: the source's path, or a link to it (either
// side), or another name of the same file.
struct SameFileNaming {
  const char* label;
  // Makes what is needed in the folder and gives the request's source and target paths.
  std::function<std::pair<juce::String, juce::String>(const TempFolder&, const juce::String& source)> name;
};

const SameFileNaming sameFileNamings[] = {
    {"samePath", [](const TempFolder&, const juce::String& source) { return std::make_pair(source, source); }},
    {"targetLinksToSource",
     [](const TempFolder& temp, const juce::String& source) {
       const juce::String link = inside(temp, "link.jpg");
       EXPECT_EQ(::symlink(source.toRawUTF8(), link.toRawUTF8()), 0);
       return std::make_pair(source, link);
     }},
    {"sourceLinksToTarget",
     [](const TempFolder& temp, const juce::String& source) {
       const juce::String link = inside(temp, "link.src");
       EXPECT_EQ(::symlink(source.toRawUTF8(), link.toRawUTF8()), 0);
       return std::make_pair(link, source);
     }},
    {"hardLink",
     [](const TempFolder& temp, const juce::String& source) {
       const juce::String other = inside(temp, "other.jpg");
       EXPECT_EQ(::link(source.toRawUTF8(), other.toRawUTF8()), 0);
       return std::make_pair(source, other);
     }},
};

TEST(ThumbnailOverItsSource, IsRefusedWithTheSaveErrorAndTheSourceIsLeftAlone)
{
  systest::AgentSession agent;
  for (const SourceMaker& maker : sourceMakers) {
    for (const SameFileNaming& naming : sameFileNamings) {
      const TempFolder temp;
      const juce::String source = inside(temp, maker.file);
      if (maker.mtype == 8)
        writeText(source, threePagePdf());
      else
        writeImage(quadrantPicture(64, 64).get(), FIF_PNG, source);
      const std::string before = contentOf(source);
      const auto [spath, tpath] = naming.name(temp, source);
      ScaleArgs args{spath, tpath};
      args.mtype = maker.mtype;
      const systest::Reply reply = agent.request("scale", args.toVar());
      EXPECT_FALSE(reply.ok) << maker.label << ", " << naming.label;
      EXPECT_EQ(reply.error, maker.saveError) << maker.label << ", " << naming.label;
      EXPECT_TRUE(contentOf(source) == before) << maker.label << ", " << naming.label;
      EXPECT_EQ(temporaryFiles(temp), 0) << maker.label << ", " << naming.label;
      // A link named as the target is still a link to the source.
      EXPECT_TRUE(contentOf(tpath) == before) << maker.label << ", " << naming.label;
    }
  }
}

}  // namespace
