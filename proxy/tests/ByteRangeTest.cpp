/*
 * Tests ByteRange::fromHeader, which resolves a Range header value against a body size into a kind
 * and, for PARTIAL, inclusive first and last offsets. The parameterized cases check offsets only
 * for PARTIAL results, and a plain test checks that length() counts both ends.
 */
#include "CaseName.h"
#include "replies/ByteRange.h"

#include <gtest/gtest.h>

namespace {

struct RangeCase
{
  const char* value;
  // Body size the header is resolved against; 0 makes every range unsatisfiable.
  Poco::UInt64 size;
  ByteRange::Kind kind;
  // Expected first and last offsets, inclusive; read only when the kind is PARTIAL.
  Poco::UInt64 first;
  Poco::UInt64 last;
};

void PrintTo(const RangeCase& c, std::ostream* out)
{
  *out << '"' << c.value << "\" of " << c.size;
}

class ByteRangeFromHeader : public testing::TestWithParam<RangeCase>
{};

TEST_P(ByteRangeFromHeader, ResolvesAgainstTheSize)
{
  const RangeCase& c = GetParam();
  const ByteRange range = ByteRange::fromHeader(c.value, c.size);
  EXPECT_EQ(range.kind, c.kind) << c.value;
  // Other kinds carry no offsets worth checking.
  if (c.kind != ByteRange::PARTIAL) return;
  EXPECT_EQ(range.first, c.first) << c.value;
  EXPECT_EQ(range.last, c.last) << c.value;
}

// An open or too-large end clamps to size-1 (500-5000 gives 500..999), a last of 0 means the open
// end, only the first of a list is used, and a suffix range, another unit or a leading space is
// NOT_MATCHED; first above last is IGNORED unless the size is 0; any offset past 64 bits is
// UNSATISFIABLE.
INSTANTIATE_TEST_SUITE_P(Cases,
                         ByteRangeFromHeader,
                         testing::Values(RangeCase{"bytes=100-", 1000, ByteRange::PARTIAL, 100, 999},
                                         RangeCase{"bytes=0-1", 1000, ByteRange::PARTIAL, 0, 1},
                                         RangeCase{"bytes=0-0", 1000, ByteRange::PARTIAL, 0, 999},
                                         RangeCase{"bytes=500-5000", 1000, ByteRange::PARTIAL, 500, 999},
                                         RangeCase{"BYTES = 100 - 200", 1000, ByteRange::PARTIAL, 100, 200},
                                         RangeCase{"bytes=100-200,300-400", 1000, ByteRange::PARTIAL, 100, 200},
                                         RangeCase{"bytes=999-999", 1000, ByteRange::PARTIAL, 999, 999},
                                         RangeCase{"bytes=100-0", 1000, ByteRange::PARTIAL, 100, 999},
                                         RangeCase{"bytes=-500", 1000, ByteRange::NOT_MATCHED, 0, 0},
                                         RangeCase{"items=0-10", 1000, ByteRange::NOT_MATCHED, 0, 0},
                                         RangeCase{" bytes=1-2", 1000, ByteRange::NOT_MATCHED, 0, 0},
                                         RangeCase{"bytes=200-100", 1000, ByteRange::IGNORED, 0, 0},
                                         RangeCase{"bytes=1000-", 1000, ByteRange::UNSATISFIABLE, 0, 0},
                                         RangeCase{"bytes=5000-6000", 1000, ByteRange::UNSATISFIABLE, 0, 0},
                                         RangeCase{"bytes=0-", 0, ByteRange::UNSATISFIABLE, 0, 0},
                                         RangeCase{"bytes=5-3", 0, ByteRange::UNSATISFIABLE, 0, 0},
                                         RangeCase{"bytes=18446744073709551615-", 1000, ByteRange::UNSATISFIABLE, 0, 0},
                                         RangeCase{"bytes=18446744073709551616-", 1000, ByteRange::UNSATISFIABLE, 0, 0},
                                         RangeCase{
                                             "bytes=0-99999999999999999999", 1000, ByteRange::UNSATISFIABLE, 0, 0}),
                         testsupport::CaseName());

// length is last-first+1: 100..999 gives 900 and 0..1 gives 2.
TEST(ByteRange, LengthCountsBothEnds)
{
  EXPECT_EQ(ByteRange::fromHeader("bytes=100-", 1000).length(), 900u);
  EXPECT_EQ(ByteRange::fromHeader("bytes=0-1", 1000).length(), 2u);
}

}  // namespace
