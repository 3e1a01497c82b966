#include "CaseName.h"
#include "BufferSetting.h"

#include <Poco/AutoPtr.h>
#include <Poco/Util/MapConfiguration.h>

#include <gtest/gtest.h>

namespace {

struct BufferCase
{
  const char* value;  // nullptr: not set
  bool inRange;
};

void PrintTo(const BufferCase& c, std::ostream* out)
{
  *out << (c.value ? c.value : "unset");
}

class BufferSetting: public testing::TestWithParam<BufferCase>
{
};

TEST_P(BufferSetting, RefusesOnlyIntegersOutOfRange)
{
  Poco::AutoPtr<Poco::Util::MapConfiguration> config(new Poco::Util::MapConfiguration);
  if (GetParam().value)
    config->setString("buffer", GetParam().value);
  EXPECT_EQ(bufferSettingInRange(*config), GetParam().inRange) << (GetParam().value ? GetParam().value : "unset");
}

INSTANTIATE_TEST_SUITE_P(Cases, BufferSetting, testing::Values(
  BufferCase{nullptr, true},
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
  BufferCase{"", true}), testsupport::CaseName());

}  // namespace
