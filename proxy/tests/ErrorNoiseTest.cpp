#include "ErrorNoise.h"

#include <gtest/gtest.h>

namespace {

TEST(ErrorNoise, EveryTextMarksALineAsNoise)
{
  for (const char* text : errorNoiseTexts)
  {
    EXPECT_TRUE(isErrorNoise(std::string("[mpegts @ 0x1] ") + text + " (x)")) << text;
  }
}

TEST(ErrorNoise, ComparesCaseAndWholeTexts)
{
  EXPECT_FALSE(isErrorNoise("frame=  100 fps=25 q=2.0 size=1024kB"));
  EXPECT_FALSE(isErrorNoise("broken pipe"));
  EXPECT_FALSE(isErrorNoise("Broken  pipe"));
  EXPECT_TRUE(isErrorNoise("av_interleaved_write_frame(): Broken pipe"));
  EXPECT_FALSE(isErrorNoise(""));
}

}  // namespace
