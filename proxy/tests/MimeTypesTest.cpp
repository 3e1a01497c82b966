/*
 * Checks the extension table and the lookup built on it. Each key must be 1 to 11 characters of
 * lower-case letters, digits, "-" or "_", each value must hold a "/", and buildMimeTable must give
 * the same table. A list of paths is then checked against mimeTypeForPath, covering upper-case
 * extensions, backslash paths, and fallbacks to application/octet-stream.
 */
#include "CaseName.h"
#include "replies/MimeTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MimeTypes, KeysAreShortLowerCaseWords)
{
  for (const auto& row : mimeTypes)
  {
    EXPECT_GE(row.first.size(), 1u);
    EXPECT_LE(row.first.size(), 11u);
    // Only lower-case keys are allowed, so a lookup that lowers the extension, as the "MKV" and
    // "JPG" cases need, can always find them.
    EXPECT_EQ(row.first.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz-_"), std::string::npos) << row.first;
    // Every value must have the type/subtype shape.
    EXPECT_NE(row.second.find('/'), std::string::npos) << row.first;
  }
}

TEST(MimeTypes, BuildGivesTheSameTable)
{
  // Relies on the table type supporting ==, so the two must match entry for entry.
  EXPECT_EQ(buildMimeTable(), mimeTypes);
}

// path is the lookup's input, and type is the exact string expected back.
struct PathCase
{
  const char* path;
  const char* type;
};

// Failure messages name the path instead of printing raw struct bytes.
void PrintTo(const PathCase& c, std::ostream* out)
{
  *out << c.path;
}

class MimeTypeForPath : public testing::TestWithParam<PathCase>
{};

TEST_P(MimeTypeForPath, GivesTheExtensionsType)
{
  // The path is streamed again on failure, so each mismatch names its case.
  EXPECT_EQ(mimeTypeForPath(GetParam().path), GetParam().type) << GetParam().path;
}

// Only the last extension counts, as "archive.tar.gz" shows. A dot in a directory name is not an
// extension, as "/old.files/readme" shows. A bare ".mp4" still maps by its extension, while a
// trailing dot or a space before the extension gives application/octet-stream.
INSTANTIATE_TEST_SUITE_P(Cases,
                         MimeTypeForPath,
                         testing::Values(PathCase{"/media/Movie.MKV", "video/x-matroska"},
                                         PathCase{"/media/clip.mp4", "video/mp4"},
                                         PathCase{"song.mp3", "audio/mpeg"},
                                         PathCase{"take.flac", "audio/x-flac"},
                                         PathCase{"old.avi", "video/x-msvideo"},
                                         PathCase{"tv.mpg", "video/mpeg"},
                                         PathCase{"home.mov", "video/quicktime"},
                                         PathCase{"cover.png", "image/png"},
                                         PathCase{"notes.txt", "text/plain"},
                                         PathCase{"page.html", "text/html"},
                                         PathCase{"book.pdf", "application/pdf"},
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
                                         PathCase{"clip. mp4", "application/octet-stream"}),
                         testsupport::CaseName());

}  // namespace
