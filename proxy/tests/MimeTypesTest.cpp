#include "CaseName.h"
#include "MimeTypes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

std::string rowsFile()
{
  const std::string source = __FILE__;
  return source.substr(0, source.rfind("/tests/")) + "/tools/mime-rows.in";
}

TEST(MimeTypes, HoldsEveryListedExtensionWithItsFixedType)
{
  std::ifstream rows(rowsFile());
  ASSERT_TRUE(rows) << rowsFile();
  std::size_t listed = 0;
  std::size_t fixed = 0;
  for (std::string line; std::getline(rows, line);)
  {
    if (line.empty() || line[0] == '#') continue;
    ++listed;
    const std::string::size_type tab = line.find('\t');
    const std::string extension = line.substr(0, tab);
    const auto found = mimeTypes.find(extension);
    ASSERT_NE(found, mimeTypes.end()) << extension;
    if (tab == std::string::npos)
    {
      EXPECT_EQ(found->second.compare(0, 12, "application/"), 0) << extension << " " << found->second;
      continue;
    }
    ++fixed;
    EXPECT_EQ(found->second, line.substr(tab + 1)) << extension;
  }
  EXPECT_EQ(listed, 981u);
  EXPECT_EQ(fixed, 342u);
  EXPECT_EQ(mimeTypes.size(), 981u);
}

TEST(MimeTypes, KeysAreShortLowerCaseWords)
{
  for (const auto& row : mimeTypes)
  {
    EXPECT_GE(row.first.size(), 1u);
    EXPECT_LE(row.first.size(), 11u);
    EXPECT_EQ(row.first.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz-_"), std::string::npos) << row.first;
    EXPECT_NE(row.second.find('/'), std::string::npos) << row.first;
  }
}

TEST(MimeTypes, BuildGivesTheSameTable)
{
  EXPECT_EQ(buildMimeTable(), mimeTypes);
}

struct PathCase
{
  const char* path;
  const char* type;
};

void PrintTo(const PathCase& c, std::ostream* out)
{
  *out << c.path;
}

class MimeTypeForPath: public testing::TestWithParam<PathCase>
{
};

TEST_P(MimeTypeForPath, GivesTheExtensionsType)
{
  EXPECT_EQ(mimeTypeForPath(GetParam().path), GetParam().type) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Cases, MimeTypeForPath, testing::Values(
  PathCase{"/media/Movie.MKV", "video/x-matroska"},
  PathCase{"/media/clip.mp4", "video/mp4"},
  PathCase{"show.srt", "application/x-subrip"},
  PathCase{"C:\\lists\\list.m3u8", "application/vnd.apple.mpegurl"},
  PathCase{"a.ts", "application/octet-stream"},
  PathCase{"a.m4a", "application/octet-stream"},
  PathCase{"a.vtt", "application/octet-stream"},
  PathCase{"archive.tar.gz", "application/octet-stream"},
  PathCase{"README", "application/octet-stream"},
  PathCase{"ends.with.dot.", "application/octet-stream"},
  PathCase{"/old.files/readme", "application/octet-stream"},
  PathCase{".mp4", "video/mp4"},
  PathCase{"font.woff", "application/font-woff"},
  PathCase{"a.ttf", "application/x-font-ttf"},
  PathCase{"a.mts", "model/vnd.mts"},
  PathCase{"a.mpc", "application/vnd.mophun.certificate"},
  PathCase{"a.lrf", "application/octet-stream"},
  PathCase{"a.dic", "text/x-c"},
  PathCase{"photo.JPG", "image/jpeg"},
  PathCase{"clip.MP\xC3\x84", "application/octet-stream"},
  PathCase{"clip. mp4", "application/octet-stream"}), testsupport::CaseName());

}  // namespace
