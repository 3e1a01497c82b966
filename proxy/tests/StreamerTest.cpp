/*
 * Tests that DirectStreamer starts a fake transcoder from a JSON argument list, copies its
 * standard output into a given stream in blocks, echoes its error lines and ends the child on
 * every path. The fixture sends std::cerr into one string and ErrorEcho into another, then
 * restores both in TearDown. Every run checks afterwards that ChildTable is empty, so no child
 * stays registered once stream returns. RecordingBuf stands in for a client: it records each
 * write's size and can start refusing writes after a byte count, which models a client that goes
 * away. The failure cases are parameterized by argument list and by the exact text expected on
 * standard error.
 */
#include "replies/DirectStreamer.h"
#include "replies/ErrorEcho.h"
#include "platform/ChildTable.h"

#include "FakeTranscoder.h"
#include "TestPaths.h"

#include <Poco/File.h>
#include <Poco/Path.h>
#include <Poco/TemporaryFile.h>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// Records every piece written to it; fails every write once failAfter bytes have been taken.
class RecordingBuf : public std::streambuf
{
public:
  // The default of npos means the buffer never fails.
  explicit RecordingBuf(std::size_t failAfter = std::string::npos) : _failAfter(failAfter) {}

  std::string bytes;
  std::vector<std::size_t> writes;

protected:
  std::streamsize xsputn(const char* data, std::streamsize size) override
  {
    // The check comes before the append, so the write that crosses failAfter is still taken whole
    // and only the writes after it fail. For example, with failAfter 100000 and 4096-byte writes,
    // 24 writes reach 98304, the 25th is taken and reaches 102400, and the 26th returns 0.
    if (bytes.size() >= _failAfter) return 0;
    bytes.append(data, static_cast<std::size_t>(size));
    writes.push_back(static_cast<std::size_t>(size));
    return size;
  }

  // No put area is ever set, so every single-character put lands here. It goes through xsputn so
  // that it is recorded and fails in the same way. An eof argument answers not_eof, so a call
  // without a character succeeds.
  int_type overflow(int_type c) override
  {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }

private:
  std::size_t _failAfter;
};

// Captures what the streamer writes to standard error and what it echoes.
class StreamerTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // tempName only yields an unused path; createDirectories makes the folder.
    _folder = Poco::TemporaryFile::tempName();
    Poco::File(_folder).createDirectories();
    // The old buffer is kept so TearDown can restore it; without that, std::cerr would go on
    // pointing into this fixture's stream after the fixture is destroyed.
    _oldErr = std::cerr.rdbuf(errors.rdbuf());
    ErrorEcho::setOutput(echoed);
  }

  void TearDown() override
  {
    ErrorEcho::setOutput(std::cout);
    std::cerr.rdbuf(_oldErr);
    Poco::File(_folder).remove(true);
  }

  std::string path(const std::string& name) const { return _folder + "/" + name; }

  // Elements may be numbers, booleans or null, so that the streamer's conversion of non-string
  // arguments can be tested.
  static Json::Value arguments(std::initializer_list<Json::Value> elements)
  {
    Json::Value array(Json::arrayValue);
    for (const Json::Value& element : elements)
      array.append(element);
    return array;
  }

  static Json::Value fake() { return testsupport::programPath("fake_transcoder"); }

  // The ChildTable check runs after stream returns, so each test also proves the streamer ended
  // and unregistered every child it started.
  void run(const Json::Value& args, std::size_t blockSize, std::ostream& out)
  {
    DirectStreamer streamer;
    streamer.stream(args, blockSize, out);
    EXPECT_EQ(ChildTable::instance().size(), 0u);
  }

  testsupport::FakeTranscoderReport report(const std::string& name)
  {
    testsupport::FakeTranscoderReport result;
    EXPECT_TRUE(testsupport::readFakeTranscoderReport(path(name), result));
    return result;
  }

  std::ostringstream errors;
  std::ostringstream echoed;

private:
  std::string _folder;
  std::streambuf* _oldErr = nullptr;
};

TEST_F(StreamerTest, CopiesTheOutputByteForByteInWholeBlocks)
{
  RecordingBuf buf;
  std::ostream out(&buf);
  run(arguments({fake(), "report=" + path("r"), "out=10000"}), 4096, out);

  EXPECT_EQ(buf.bytes, testsupport::fakeTranscoderPattern(10000));
  // Many whole blocks may leave in one write; only the last write holds less than a block.
  ASSERT_GE(buf.writes.size(), 2u);
  // There are 10000 bytes in 4096-byte blocks: two whole blocks take 8192, which leaves 1808 for
  // the last write.
  EXPECT_EQ(buf.writes.back(), 1808u);
  // Every write before the last is a multiple of the block size, though one write may carry
  // several blocks.
  for (std::size_t i = 0; i + 1 < buf.writes.size(); ++i)
    EXPECT_EQ(buf.writes[i] % 4096, 0u) << i;
  EXPECT_FALSE(testsupport::processExists(report("r").pid));
  EXPECT_EQ(errors.str(), "");
}

TEST_F(StreamerTest, LargeOutputWithABlockOfOneByteAndOfAMegabyte)
{
  // A 1 MiB block is larger than the whole 300000-byte output, so the only block is a partial one.
  for (const std::size_t blockSize : {std::size_t(1), std::size_t(1) << 20})
  {
    std::ostringstream out;
    run(arguments({fake(), "out=300000"}), blockSize, out);
    EXPECT_EQ(out.str(), testsupport::fakeTranscoderPattern(300000)) << blockSize;
  }
}

TEST_F(StreamerTest, ChildGetsTheSplitCommandLineAndOnlyItsThreeStreams)
{
  std::ostringstream out;
  // The expected argv shows how each element is handled. The number and the boolean become "5" and
  // "true", null is dropped, "a b" is split at the blank, and the quoted "c d" stays one argument
  // with its quotes removed. fds {0,1,2} means the child holds only its three standard
  // descriptors.
  run(arguments({fake(), "report=" + path("r"), 5, true, Json::Value(), "a b", "\"c d\""}), 4096, out);

  const testsupport::FakeTranscoderReport r = report("r");
  EXPECT_EQ(r.argv, (std::vector<std::string>{fake().asString(), "report=" + path("r"), "5", "true", "a", "b", "c d"}));
  EXPECT_EQ(r.fds, (std::vector<int>{0, 1, 2}));
}

TEST_F(StreamerTest, QuotedProgramPathWithBlanks)
{
  const std::string folder = path("my tools");
  Poco::File(folder).createDirectories();
  Poco::File(fake().asString()).copyTo(folder + "/fake transcoder");
  std::ostringstream out;
  // The quotes make the path with blanks a single program path rather than three words.
  run(arguments({"\"" + folder + "/fake transcoder\"", "out=5"}), 4096, out);

  EXPECT_EQ(out.str(), testsupport::fakeTranscoderPattern(5));
  EXPECT_EQ(errors.str(), "");
}

// args builds the argument list from the fake's path; error is the exact text expected on standard
// error.
struct FailureCase
{
  const char* name;
  std::function<Json::Value(const std::string& fake)> args;
  std::string error;
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
  *out << c.name;
}

class StreamerFailure : public StreamerTest, public testing::WithParamInterface<FailureCase>
{};

TEST_P(StreamerFailure, IsWrittenToStandardErrorAndStartsNothing)
{
  std::ostringstream out;
  run(GetParam().args(fake().asString()), 4096, out);
  EXPECT_EQ(errors.str(), GetParam().error);
  // A failed start must leave the output untouched.
  EXPECT_EQ(out.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         StreamerFailure,
                         testing::Values(FailureCase{"MissingProgram",
                                                     [](const std::string&) {
                                                       Json::Value a(Json::arrayValue);
                                                       a.append("/no/such/program");
                                                       a.append("-x");
                                                       return a;
                                                     },
                                                     "System exception: Cannot launch process: /no/such/program\n"},
                                         FailureCase{"EmptyArray",
                                                     [](const std::string&) { return Json::Value(Json::arrayValue); },
                                                     "System exception: Cannot launch process\n"},
                                         FailureCase{"ArrayElement",
                                                     [](const std::string& fake) {
                                                       Json::Value a(Json::arrayValue);
                                                       a.append(fake);
                                                       // A nested array cannot become an argument; the text
                                                       // expected is the JSON library's conversion error.
                                                       a.append(Json::Value(Json::arrayValue));
                                                       return a;
                                                     },
                                                     "Type is not convertible to string\n"},
                                         FailureCase{"Folder",
                                                     [](const std::string&) {
                                                       Json::Value a(Json::arrayValue);
                                                       // A folder exists but cannot be launched, so the
                                                       // error is the same one a missing program gives.
                                                       a.append("/tmp");
                                                       return a;
                                                     },
                                                     "System exception: Cannot launch process: /tmp\n"}),
                         [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(StreamerTest, ClientThatGoesAwayEndsAChildThatKeepsWriting)
{
  // The child floods its output without end; once writes fail past 100000 bytes, the streamer has
  // to stop copying and end the child.
  RecordingBuf buf(100000);
  std::ostream out(&buf);
  run(arguments({fake(), "report=" + path("r"), "flood"}), 4096, out);

  // Whatever was taken must be an unbroken prefix of the pattern.
  EXPECT_EQ(buf.bytes, testsupport::fakeTranscoderPattern(buf.bytes.size()));
  EXPECT_FALSE(testsupport::processExists(report("r").pid));
  EXPECT_EQ(errors.str(), "");
}

TEST_F(StreamerTest, ChildThatClosesItsOutputButRunsIsEnded)
{
  std::ostringstream out;
  // The child closes its output after 10 bytes but keeps running, so reaching end of output alone
  // does not end it.
  run(arguments({fake(), "report=" + path("r"), "out=10", "closeout", "hang"}), 4096, out);

  EXPECT_EQ(out.str(), testsupport::fakeTranscoderPattern(10));
  EXPECT_FALSE(testsupport::processExists(report("r").pid));
}

TEST_F(StreamerTest, EchoesErrorLinesExceptNoise)
{
  std::ostringstream out;
  run(arguments({fake(),
                 "\"err=frame= 10 fps=25\"",
                 "\"err=av_interleaved_write_frame(): Broken pipe\"",
                 "\"err=broken pipe\"",
                 "err=",
                 "\"errraw=with carriage\r\n\"",
                 "\"errraw=last without feed\""}),
      4096,
      out);

  // The lowercase "broken pipe" line and the frame line pass, while the av_interleaved_write_frame
  // line is dropped, and the empty line gives nothing. A CR before the LF is kept, and a last line
  // without a feed gets one.
  EXPECT_EQ(echoed.str(), "frame= 10 fps=25\nbroken pipe\nwith carriage\r\nlast without feed\n");
}

TEST_F(StreamerTest, ErrorReaderEndsWhileAnotherProcessHoldsTheErrorOutput)
{
  std::ostringstream out;
  // errholder has the fake start another process that keeps its error output open after the fake
  // exits, so the error reader cannot wait for end of file.
  run(arguments({fake(), "errholder=" + path("holder"), "err=before", "out=10"}), 4096, out);

  std::ifstream holderFile(path("holder"));
  pid_t holder = 0;
  holderFile >> holder;
  ASSERT_GT(holder, 0);
  EXPECT_TRUE(testsupport::processExists(holder));
  ::kill(holder, SIGKILL);
  EXPECT_EQ(out.str(), testsupport::fakeTranscoderPattern(10));
  EXPECT_EQ(echoed.str(), "before\n");
}

}  // namespace
