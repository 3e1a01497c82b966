/*
 * Checks that errorNoiseTexts equals expectedNoiseTexts in count and order, and that isErrorNoise
 * finds any text inside a longer line while matching case and whole texts only.
 */
#include "replies/ErrorNoise.h"
#include "NoiseTexts.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

using noisetest::expectedNoiseTexts;

TEST(ErrorNoise, TheListIsExactlyTheKnownTexts)
{
  // ASSERT stops here on a count mismatch, so the loop never indexes past the shorter array.
  ASSERT_EQ(std::size(errorNoiseTexts), std::size(expectedNoiseTexts));
  for (std::size_t i = 0; i < std::size(expectedNoiseTexts); ++i)
    EXPECT_STREQ(errorNoiseTexts[i], expectedNoiseTexts[i]) << i;
}

TEST(ErrorNoise, EveryTextMarksALineAsNoise)
{
  for (const char* text : expectedNoiseTexts)
  {
    EXPECT_TRUE(isErrorNoise(std::string("[mpegts @ 0x1] ") + text + " (x)")) << text;
  }
}

TEST(ErrorNoise, ComparesCaseAndWholeTexts)
{
  EXPECT_FALSE(isErrorNoise("frame=  100 fps=25 q=2.0 size=1024kB"));
  EXPECT_FALSE(isErrorNoise("broken pipe"));
  // A double space breaks the match, just as a lower-case "broken pipe" does.
  EXPECT_FALSE(isErrorNoise("Broken  pipe"));
  EXPECT_TRUE(isErrorNoise("av_interleaved_write_frame(): Broken pipe"));
  EXPECT_FALSE(isErrorNoise(""));
}

}  // namespace
