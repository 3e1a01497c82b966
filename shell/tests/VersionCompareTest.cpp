/*
 * Checks update::compareVersions in two ways. A table of version pairs gives the expected sign,
 * and each pair is tried in both orders. A property test over generated strings checks that the
 * order is antisymmetric and transitive. Results are reduced to -1, 0 or 1 by sign(), so only the
 * direction of a comparison matters and not its size.
 */
#include "CaseName.h"
#include "update/VersionCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct VersionCase {
  const char* left;
  const char* right;
  int expected;  // sign of compareVersions(left, right)
};

// GoogleTest uses this overload to print a parameter in failure messages, instead of its raw
// bytes.
void PrintTo(const VersionCase& c, std::ostream* out)
{
  *out << '"' << c.left << "\" vs \"" << c.right << '"';
}

class VersionCompareTest : public testing::TestWithParam<VersionCase> {};

int sign(const int value)
{
  // For example, 7 gives 1 - 0 = 1 and -3 gives 0 - 1 = -1.
  return (value > 0) - (value < 0);
}

TEST_P(VersionCompareTest, OrdersVersions)
{
  const VersionCase& c = GetParam();
  EXPECT_EQ(sign(brevlan::update::compareVersions(c.left, c.right)), c.expected) << c.left << " vs " << c.right;
  // Repeating each row with the sides swapped checks antisymmetry for every table entry.
  EXPECT_EQ(sign(brevlan::update::compareVersions(c.right, c.left)), -c.expected) << c.right << " vs " << c.left;
}

// The rows pin these rules: parts compare as numbers ("2.10" > "2.9", "2.02" == "2.2"); missing
// trailing zeros count as zero; a pre-release mark sorts below its release; marks ignore case; "-"
// acts like "."; and numbers too long for 64 bits still order.
INSTANTIATE_TEST_SUITE_P(Table, VersionCompareTest,
                         testing::Values(VersionCase{"2.2.0", "2.2.0", 0}, VersionCase{"2.2", "2.2.0", 0},
                                         VersionCase{"2.2.0.0", "2.2", 0}, VersionCase{"2.3.0", "2.2.0", 1},
                                         VersionCase{"2.10", "2.9", 1}, VersionCase{"10.0", "9.9.9", 1},
                                         VersionCase{"2.2.1", "2.2", 1}, VersionCase{"2.2.0", "2.2b1", 1},
                                         VersionCase{"2.2b2", "2.2b1", 1}, VersionCase{"2.2rc1", "2.2b9", 1},
                                         VersionCase{"2.2.0", "2.2.0-beta", 1}, VersionCase{"2.02", "2.2", 0},
                                         VersionCase{"3", "2.99.99", 1}, VersionCase{"", "0.1", -1},
                                         VersionCase{"1.0.100000000000000000000", "1.0.99999999999999999999", 1},
                                         VersionCase{"2.3", "2.3.0b2", 1}, VersionCase{"2.3.0", "2.3.0b2", 1},
                                         VersionCase{"3.0", "3.0.0-beta", 1}, VersionCase{"2.3.0b2", "2.2.9", 1},
                                         VersionCase{"2.2RC1", "2.2rc1", 0}, VersionCase{"2.2.0.1", "2.2", 1},
                                         VersionCase{"2.2-1", "2.2.1", 0}, VersionCase{"2.3b", "2.3b0", 0}),
                         testsupport::CaseName());

// Every version of up to three runs drawn from numbers, pre-release marks and separators.
std::vector<std::string> generatedVersions()
{
  const char* const runs[] = {"0", "2", "10", "007", ".", "b", "RC"};
  std::vector<std::string> versions{""};
  // Each round extends every string built so far, including the shorter ones, so strings repeat.
  // The counts go 1, 8, 64, 512; equal duplicates compare as 0 and do no harm.
  for (size_t length = 0; length < 3; ++length) {
    const size_t shorter = versions.size();
    for (size_t i = 0; i < shorter; ++i)
      for (const char* run : runs)
        versions.push_back(versions[i] + run);
  }
  return versions;
}

TEST(VersionOrder, IsAntisymmetricAndTransitive)
{
  using brevlan::update::compareVersions;
  const std::vector<std::string> versions = generatedVersions();
  for (const std::string& a : versions)
    for (const std::string& b : versions)
      ASSERT_EQ(sign(compareVersions(a, b)), -sign(compareVersions(b, a))) << a << " vs " << b;

  // Every pair's answer is needed for every triple: they are worked out once.
  const size_t count = versions.size();
  // With 512 strings this is 262144 stored signs, read about 134 million times in the triple loop.
  std::vector<int> order(count * count);
  for (size_t i = 0; i < count; ++i)
    for (size_t j = 0; j < count; ++j)
      order[i * count + j] = sign(compareVersions(versions[i], versions[j]));
  for (size_t i = 0; i < count; ++i)
    for (size_t j = 0; j < count; ++j)
      for (size_t k = 0; k < count; ++k) {
        const int ij = order[i * count + j];
        const int jk = order[j * count + k];
        // Only chains where neither step goes to a newer version are checked; every other ordering
        // of the same three strings turns up as another (i, j, k).
        if (ij > 0 || jk > 0)
          continue;
        // a <= b <= c gives a <= c, strictly older when either step is.
        const int expected = std::min(ij, jk);
        if (order[i * count + k] != expected)
          FAIL() << versions[i] << ", " << versions[j] << ", " << versions[k];
      }
}

}  // namespace
