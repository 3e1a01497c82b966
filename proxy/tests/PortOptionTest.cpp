// The port values of the command line, read as the proxy's parent writes them.

#include "startup/PortOption.h"

#include <gtest/gtest.h>

namespace {

struct PortCase
{
  const char* text;
  int port;
};

const PortCase portCases[] = {
    {"8080", 8080},
    {"8,080", 8080},
    {",8,0,8,0,", 8080},
    {"  80", 80},
    {"\t80", 80},
    {"80 ", 80},
    {"80 and more", 80},
    {"80u", 80},
    {"80U", 80},
    {"80l", 80},
    {"80L", 80},
    {"+80", 80},
    {"0", 0},
    {"65535", 65535},
    {"65536", 65536},
    {"-1", -1},
    {"-80", -80},
    {"80x", -1},
    {"x80", -1},
    {"8.0", -1},
    {"", -1},
    {"   ", -1},
    {"-", -1},
    {"+", -1},
    {",", -1},
    {"u", -1},
    {"2147483647", 2147483647},
    {"2147483648", -1},
    {"-2147483648", -1},
    {"99999999999999999999", -1},
};

TEST(PortOption, ParsesAsTheCommandLineWritesPorts)
{
  for (const PortCase& c : portCases)
    EXPECT_EQ(parsePortOption(c.text), c.port) << '"' << c.text << '"';
}

}  // namespace
