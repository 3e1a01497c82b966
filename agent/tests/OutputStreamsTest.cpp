// The buffered stream's boundaries and the descriptor stream's complete writes.

#include "protocol/BufferedOutputStream.h"
#include "protocol/HandleOutputStream.h"

#include "CaseNames.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <csignal>
#include <thread>
#include <vector>

namespace {

// Records each call the buffered stream makes on its target.
class RecordingStream : public juce::OutputStream {
public:
  // Sizes of the target's writes, in order; bytes holds their joined contents.
  std::vector<size_t> writes;
  std::string bytes;
  int flushes = 0;
  juce::int64 position = 0;

  void flush() override { ++flushes; }
  // The position is only stored, so a test can see that the buffered stream forwards it.
  bool setPosition(juce::int64 newPosition) override
  {
    position = newPosition;
    return true;
  }
  juce::int64 getPosition() override { return position; }
  bool write(const void* data, size_t size) override
  {
    writes.push_back(size);
    bytes.append(static_cast<const char*>(data), size);
    return true;
  }
};

std::string filler(size_t size, char c = 'x')
{
  return std::string(size, c);
}

struct BoundaryCase {
  const char* label;
  size_t buffered;                   // bytes written first (and kept) before the write under test
  size_t written;                    // size of the write under test
  std::vector<size_t> targetWrites;  // what the target has received afterwards
  // bufferedSize() expected after the write under test.
  size_t bufferedAfter;
};

// gtest prints a parameter through this in failure messages.
void PrintTo(const BoundaryCase& c, std::ostream* out)
{
  *out << agenttest::plainName(c.label);
}

class BufferedStreamBoundaries : public testing::TestWithParam<BoundaryCase> {};

// The first write must stay buffered, which the assertion checks. After the flush the target must
// hold first then second, in order, and must have been flushed once.
TEST_P(BufferedStreamBoundaries, PassesOnOnlyWhatNoLongerFits)
{
  const BoundaryCase& c = GetParam();
  RecordingStream target;
  brevlan::io::BufferedOutputStream stream(target);
  const std::string first = filler(c.buffered, 'a');
  const std::string second = filler(c.written, 'b');
  stream.write(first.data(), first.size());
  ASSERT_TRUE(target.writes.empty());

  EXPECT_TRUE(stream.write(second.data(), second.size()));
  EXPECT_EQ(target.writes, c.targetWrites);
  EXPECT_EQ(stream.bufferedSize(), c.bufferedAfter);

  stream.flush();
  EXPECT_EQ(target.bytes, first + second);
  EXPECT_EQ(target.flushes, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, BufferedStreamBoundaries,
    testing::Values(BoundaryCase{"exactly4095StaysBuffered", 0, 4095, {}, 4095},
                    BoundaryCase{"write4096GoesStraightThrough", 0, 4096, {4096}, 0},
                    BoundaryCase{"fullBufferPassedOnBeforeTheNewBytes", 4000, 100, {4000}, 100},
                    BoundaryCase{"fitsExactly", 4000, 95, {}, 4095},
                    BoundaryCase{"bufferedBytesGoFirstBeforeALargeWrite", 10, 5000, {10, 5000}, 0}),
    [](const testing::TestParamInfo<BoundaryCase>& info) { return std::string(info.param.label); });

TEST(BufferedOutputStream, OneMoreByteAfter4095PassesThemOnFirst)
{
  RecordingStream target;
  brevlan::io::BufferedOutputStream stream(target);
  const std::string full = filler(4095);
  stream.write(full.data(), full.size());
  // The 4096th byte no longer fits, so the 4095 buffered bytes go to the target first and only 'y'
  // stays.
  stream.writeByte('y');
  EXPECT_EQ(target.writes, std::vector<size_t>{4095});
  EXPECT_EQ(stream.bufferedSize(), 1u);
}

TEST(BufferedOutputStream, RepeatedBytesGoThroughTheBufferOneByOne)
{
  RecordingStream target;
  brevlan::io::BufferedOutputStream stream(target);
  // Writing byte by byte, the 4096th byte pushes out the first 4095, leaving 5000 - 4095 = 905
  // buffered.
  stream.writeRepeatedByte(' ', 5000);
  EXPECT_EQ(target.writes, std::vector<size_t>{4095});
  EXPECT_EQ(stream.bufferedSize(), 905u);
}

TEST(BufferedOutputStream, FlushOfAnEmptyBufferOnlyFlushesTheTarget)
{
  RecordingStream target;
  brevlan::io::BufferedOutputStream stream(target);
  stream.flush();
  EXPECT_TRUE(target.writes.empty());
  EXPECT_EQ(target.flushes, 1);
}

TEST(BufferedOutputStream, PositionsAreTheTargetsWithoutTheBuffer)
{
  RecordingStream target;
  brevlan::io::BufferedOutputStream stream(target);
  // The byte stays buffered through setPosition, and getPosition reports the target's 42 without
  // counting it.
  stream.writeByte('z');
  EXPECT_TRUE(stream.setPosition(42));
  EXPECT_EQ(target.position, 42);
  EXPECT_EQ(stream.getPosition(), 42);
  EXPECT_TRUE(target.writes.empty());
}

// A pipe whose write end does not block takes only part of a large write at a time.
TEST(HandleOutputStream, WritesEveryByteThroughAPipeThatTakesPartialWrites)
{
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  // A non-blocking write end accepts only part of a write larger than the pipe's free space, so
  // every byte arrives only if the stream keeps writing.
  ASSERT_EQ(::fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
  std::string expected;
  // About 1 MiB of "0,1,2,..." text, so a dropped or repeated chunk changes the content and not
  // just the length.
  for (int i = 0; expected.size() < (1u << 20); ++i)
    expected += std::to_string(i) + ",";

  std::string received;
  std::thread reader([&] {
    char buffer[1000];
    ssize_t count;
    // read returns 0 once the write end is closed, which ends the thread.
    while ((count = ::read(ends[0], buffer, sizeof buffer)) > 0)
      received.append(buffer, static_cast<size_t>(count));
  });
  {
    brevlan::io::HandleOutputStream stream(ends[1]);
    EXPECT_TRUE(stream.write(expected.data(), expected.size()));
    // The descriptor stream reports position 0 and refuses to seek.
    EXPECT_EQ(stream.getPosition(), 0);
    EXPECT_FALSE(stream.setPosition(1));
  }
  ::close(ends[1]);
  reader.join();
  ::close(ends[0]);
  EXPECT_EQ(received.size(), expected.size());
  // EXPECT_TRUE keeps a mismatch from printing two megabyte strings.
  EXPECT_TRUE(received == expected);
}

TEST(HandleOutputStream, ReportsAFailedWrite)
{
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  ::close(ends[0]);
  // With SIGPIPE ignored, writing to a pipe whose read end is closed fails with EPIPE instead of
  // killing the test process.
  std::signal(SIGPIPE, SIG_IGN);
  brevlan::io::HandleOutputStream stream(ends[1]);
  EXPECT_FALSE(stream.write("x", 1));
  ::close(ends[1]);
}

}  // namespace
