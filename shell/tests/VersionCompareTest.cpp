#include "CaseName.h"
#include "update/VersionCompare.h"

#include <gtest/gtest.h>

namespace {

struct VersionCase
{
  const char* left;
  const char* right;
  int expected;  // sign of compareVersions(left, right)
};

void PrintTo(const VersionCase& c, std::ostream* out)
{
  *out << '"' << c.left << "\" vs \"" << c.right << '"';
}

class VersionCompareTest : public testing::TestWithParam<VersionCase>
{
};

int sign(const int value)
{
  return (value > 0) - (value < 0);
}

TEST_P(VersionCompareTest, OrdersVersions)
{
  const VersionCase& c = GetParam();
  EXPECT_EQ(sign(brevlan::update::compareVersions(c.left, c.right)), c.expected)
      << c.left << " vs " << c.right;
  EXPECT_EQ(sign(brevlan::update::compareVersions(c.right, c.left)), -c.expected)
      << c.right << " vs " << c.left;
}

INSTANTIATE_TEST_SUITE_P(
    Table, VersionCompareTest,
    testing::Values(VersionCase{"2.2.0", "2.2.0", 0}, VersionCase{"2.2", "2.2.0", 0},
                    VersionCase{"2.2.0.0", "2.2", 0}, VersionCase{"2.3.0", "2.2.0", 1},
                    VersionCase{"2.10", "2.9", 1}, VersionCase{"10.0", "9.9.9", 1},
                    VersionCase{"2.2.1", "2.2", 1}, VersionCase{"2.2.0", "2.2b1", 1},
                    VersionCase{"2.2b2", "2.2b1", 1}, VersionCase{"2.2rc1", "2.2b9", 1},
                    VersionCase{"2.2.0", "2.2.0-beta", 1}, VersionCase{"2.02", "2.2", 0},
                    VersionCase{"3", "2.99.99", 1}, VersionCase{"", "0.1", -1},
                    VersionCase{"1.0.100000000000000000000", "1.0.99999999999999999999", 1}), testsupport::CaseName());

}  // namespace
