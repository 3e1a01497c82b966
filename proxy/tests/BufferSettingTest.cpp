/*
 * Tests how the buffer option is read and range-checked. The parameterized suite puts each value
 * under "buffer" in a fresh configuration, or leaves it unset, and expects bufferSettingInRange to
 * refuse only numbers outside 1 to 67108864; text that is not a number passes that check.
 * readingOf turns parseBufferOption's result or exception into one of three readings, so a single
 * table can cover digit grouping, spaces, signs and trailing text. bufferSize reads the setting
 * literally and falls back to 4096 when the key is missing.
 */
#include "CaseName.h"
#include "startup/BufferSetting.h"

#include <Poco/AutoPtr.h>
#include <Poco/Exception.h>
#include <Poco/Util/MapConfiguration.h>

#include <gtest/gtest.h>

namespace {

struct BufferCase
{
  const char* value;  // nullptr: not set
  // Expected result of bufferSettingInRange; true also for values that are no number at all, such
  // as "lots" or "".
  bool inRange;
};

// gtest prints a parameter with this; a null value shows as "unset" instead of being streamed as a
// null pointer.
void PrintTo(const BufferCase& c, std::ostream* out)
{
  *out << (c.value ? c.value : "unset");
}

class BufferSetting : public testing::TestWithParam<BufferCase>
{};

TEST_P(BufferSetting, RefusesOnlyIntegersOutOfRange)
{
  // A new configuration for each case, so no key set by another case is seen.
  Poco::AutoPtr<Poco::Util::MapConfiguration> config(new Poco::Util::MapConfiguration);
  // The key is set only for non-null values, so the nullptr case checks a missing key.
  if (GetParam().value) config->setString("buffer", GetParam().value);
  EXPECT_EQ(bufferSettingInRange(*config), GetParam().inRange) << (GetParam().value ? GetParam().value : "unset");
}

// 67108864 (2^26) is the largest accepted size and 67108865 the first refused; twenty-digit values
// past the 64-bit range are still refused as out of range, and grouped digits like "67,108,865"
// count as numbers.
INSTANTIATE_TEST_SUITE_P(Cases,
                         BufferSetting,
                         testing::Values(BufferCase{nullptr, true},
                                         BufferCase{"1", true},
                                         BufferCase{"4096", true},
                                         BufferCase{"67108864", true},
                                         BufferCase{"0x1000", true},
                                         BufferCase{"0", false},
                                         BufferCase{"-1", false},
                                         BufferCase{"67108865", false},
                                         BufferCase{"99999999999999999999", false},
                                         BufferCase{"-99999999999999999999", false},
                                         BufferCase{"lots", true},
                                         BufferCase{"12k", true},
                                         BufferCase{"", true},
                                         BufferCase{"${buffer}", true},
                                         BufferCase{"67,108,865", false},
                                         BufferCase{"99,999,999,999,999,999,999", false}),
                         testsupport::CaseName());

enum class Reading { size, outOfRange, notANumber };

struct ParseCase
{
  const char* text;
  Reading reading;
  // Expected parsed value; 0 for the other readings, because readingOf leaves size untouched when
  // the parser throws.
  std::size_t size;
};

// Only the two Poco exceptions are mapped; any other exception escapes and fails the test.
Reading readingOf(const std::string& text, std::size_t& size)
{
  try
  {
    size = parseBufferOption(text);
    return Reading::size;
  }
  catch (const Poco::RangeException&)
  {
    return Reading::outOfRange;
  }
  catch (const Poco::SyntaxException&)
  {
    return Reading::notANumber;
  }
}

// The start-up check and every stream start read the value with this one parser.
TEST(BufferOptionParser, ReadsNumbersAsTheCommandLineWritesThem)
{
  // A leading space, comma grouping, a plus sign and a trailing word after a space are accepted,
  // but "12k", hex and "${buffer}" are not numbers; a lone "," or "-" has no digits.
  const ParseCase cases[] = {
      {"4096", Reading::size, 4096},
      {"4,096", Reading::size, 4096},
      {" 4096", Reading::size, 4096},
      {"4096 bytes", Reading::size, 4096},
      {"+1", Reading::size, 1},
      {"1", Reading::size, 1},
      {"67108864", Reading::size, 67108864},
      {"0", Reading::outOfRange, 0},
      {"-1", Reading::outOfRange, 0},
      {"67108865", Reading::outOfRange, 0},
      {"99,999,999,999,999,999,999", Reading::outOfRange, 0},
      {"-99999999999999999999", Reading::outOfRange, 0},
      {"lots", Reading::notANumber, 0},
      {"${buffer}", Reading::notANumber, 0},
      {"0x1000", Reading::notANumber, 0},
      {"12k", Reading::notANumber, 0},
      {"", Reading::notANumber, 0},
      {",", Reading::notANumber, 0},
      {"-", Reading::notANumber, 0},
  };
  for (const ParseCase& c : cases)
  {
    // Reset on each pass so that a throwing case is compared against 0.
    std::size_t size = 0;
    EXPECT_EQ(readingOf(c.text, size), c.reading) << '"' << c.text << '"';
    EXPECT_EQ(size, c.size) << '"' << c.text << '"';
  }
}

// Neither "${buffer}" nor "${size}" is expanded: both reach the parser as text and throw
// SyntaxException, while "8,192" reads as 8192.
TEST(BufferOptionParser, TheSettingIsTakenLiterally)
{
  Poco::AutoPtr<Poco::Util::MapConfiguration> config(new Poco::Util::MapConfiguration);
  EXPECT_EQ(bufferSize(*config), 4096u);
  config->setString("buffer", "${buffer}");
  EXPECT_THROW(bufferSize(*config), Poco::SyntaxException);
  config->setString("size", "8192");
  config->setString("buffer", "${size}");
  EXPECT_THROW(bufferSize(*config), Poco::SyntaxException);
  config->setString("buffer", "8,192");
  EXPECT_EQ(bufferSize(*config), 8192u);
}

}  // namespace
