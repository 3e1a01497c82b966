// Work in a bounded child process: what comes back, how each kind of end is told apart, and the
// bounds the child runs under; and the thumbnail decode built on it.

#include "BoundedDecode.h"
#include "ScopedVariable.h"
#include "platform/ChildTask.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

using brevlan::ChildEnd;
using brevlan::ChildLimits;
using brevlan::runInChild;

namespace {

bool writeText(int fd, const std::string& text)
{
  return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::string linkTarget(const char* path)
{
  char target[PATH_MAX] = {};
  const ssize_t length = ::readlink(path, target, sizeof target - 1);
  return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string();
}

struct ChildCase {
  const char* label;
  std::function<int(int)> task;
  ChildLimits limits;
  std::optional<int> exitCode;  // nothing: killed, or ended by a signal
  std::string report;
};

void PrintTo(const ChildCase& c, std::ostream* out)
{
  *out << c.label;
}

constexpr ChildLimits ample {std::chrono::seconds(30), 0};

const ChildCase childCases[] = {
    {"ExitStatusComesBack", [](int) { return 3; }, ample, 3, ""},
    {"ReportComesBack", [](int fd) { return writeText(fd, "made it") ? 0 : 1; }, ample, 0, "made it"},
    {"ReportIsKeptUpToItsBound",
     [](int fd) { return writeText(fd, std::string(brevlan::maxReportBytes + 5000, 'r')) ? 0 : 1; }, ample, 0,
     std::string(brevlan::maxReportBytes, 'r')},
    {"ExceptionEndsWithStatus70", [](int) -> int { throw std::runtime_error("broken"); }, ample, 70, ""},
    {"AbortIsNoExitStatus", [](int fd) { writeText(fd, "partial"); std::abort(); return 0; }, ample, std::nullopt,
     "partial"},
    {"OverrunIsKilledAtTheDeadline", [](int) { for (;;) ::pause(); return 0; }, {std::chrono::milliseconds(200), 0},
     std::nullopt, ""},
    {"AllocationBeyondTheAddressBoundFails",
     [](int fd) {
       void* const block = std::malloc(size_t(1) << 30);
       writeText(fd, block == nullptr ? "refused" : "granted");
       return 0;
     },
     {std::chrono::seconds(30), std::int64_t(64) << 20}, 0, "refused"},
    {"AllocationWithinTheAddressBoundIsGranted",
     [](int fd) {
       void* const block = std::malloc(size_t(16) << 20);
       writeText(fd, block == nullptr ? "refused" : "granted");
       return 0;
     },
     {std::chrono::seconds(30), std::int64_t(64) << 20}, 0, "granted"},
    {"StandardInputAndOutputAreNothing",
     [](int fd) { return writeText(fd, linkTarget("/proc/self/fd/0") + " " + linkTarget("/proc/self/fd/1")) ? 0 : 1; },
     ample, 0, "/dev/null /dev/null"},
    {"NoCoreFileIsWritten",
     [](int fd) {
       rlimit core {};
       ::getrlimit(RLIMIT_CORE, &core);
       return writeText(fd, std::to_string(core.rlim_max)) ? 0 : 1;
     },
     ample, 0, "0"},
};

class ChildTask : public ::testing::TestWithParam<ChildCase> {};

TEST_P(ChildTask, EndsAsItsWorkDid)
{
  const ChildCase& c = GetParam();
  const ChildEnd end = runInChild(c.task, c.limits);
  EXPECT_EQ(end.exitCode, c.exitCode);
  EXPECT_EQ(end.report, c.report);
}

INSTANTIATE_TEST_SUITE_P(Tasks, ChildTask, ::testing::ValuesIn(childCases),
                         [](const auto& info) { return std::string(info.param.label); });

struct DecodeCase {
  const char* label;
  std::function<juce::Result()> make;
  std::string outcome;  // the failure text, empty for success
};

void PrintTo(const DecodeCase& c, std::ostream* out)
{
  *out << c.label;
}

const DecodeCase decodeCases[] = {
    {"SuccessComesBack", [] { return juce::Result::ok(); }, ""},
    {"TheMakersOwnFailureComesBack", [] { return juce::Result::fail("FreeImage_SaveU() error"); },
     "FreeImage_SaveU() error"},
    {"UnicodeFailureTextComesBackWhole", [] { return juce::Result::fail(juce::CharPointer_UTF8("Fehler \xc3\xa4")); },
     "Fehler \xc3\xa4"},
    {"CrashBecomesTheOverrunText", []() -> juce::Result { std::abort(); }, "Unable to load image"},
    {"ExceptionBecomesTheOverrunText", []() -> juce::Result { throw std::bad_alloc(); }, "Unable to load image"},
    {"OverrunBecomesTheOverrunText", []() -> juce::Result { for (;;) ::pause(); }, "Unable to load image"},
};

class BoundedDecodeOutcome : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(BoundedDecodeOutcome, IsTheMakersOrTheOverrunText)
{
  const testsupport::ScopedVariable quick("BREVLAN_TEST_DECODE_SECONDS", "0.3");
  const juce::Result made = brevlan::decodeInChild(GetParam().make, "Unable to load image");
  EXPECT_EQ(made.getErrorMessage().toStdString(), GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(Makers, BoundedDecodeOutcome, ::testing::ValuesIn(decodeCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The decode's memory bound: a picture's worth beyond it is refused in the child, and the agent
// never holds it.
TEST(BoundedDecodeMemory, MoreThanTheBoundIsNeverGranted)
{
  const juce::Result made = brevlan::decodeInChild(
      [] {
        void* const block = std::malloc(static_cast<size_t>(brevlan::decodeAddressSpace) + (size_t(256) << 20));
        return block == nullptr ? juce::Result::fail("refused") : juce::Result::ok();
      },
      "Unable to load image");
  EXPECT_TRUE(made.failed());
}

}  // namespace
