// The log line format on standard error.

#include "protocol/Log.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

TEST(Log, WritesOneFlushedLineEndedByCarriageReturnAndLineFeed)
{
  // Logging goes to a temporary file so that the bytes can be read back after rewinding.
  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  brevlan::initLog(stream, true);
  EXPECT_TRUE(brevlan::debugLogging());
  brevlan::logError("Crazy orientation: %d", -3);
  brevlan::logError("%s", "second");

  std::rewind(stream);
  char text[64] = {};
  const size_t size = std::fread(text, 1, sizeof text - 1, stream);
  EXPECT_EQ(std::string(text, size), "Crazy orientation: -3\r\nsecond\r\n");
  // Logging is pointed back at stderr, with debug off, before the file is closed, so later logging
  // does not go to the closed stream.
  brevlan::initLog(stderr, false);
  std::fclose(stream);
}

}  // namespace
