// Every way of stopping the proxy ends the transcoders of the streams it serves: a service manager
// and a terminal send SIGTERM, SIGINT or SIGHUP, which start the same orderly stop as the end of
// standard input; a proxy killed outright takes its transcoders with it, and only what a
// transcoder started itself may outlive it.

#include "ProxyProcess.h"

#include "FakeMediaServer.h"
#include "FakeTranscoder.h"
#include "RawHttpClient.h"
#include "SessionLeftovers.h"
#include "TempFolder.h"
#include "TestPaths.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

namespace {

constexpr auto leftoverLimit = std::chrono::seconds(2);

struct StopCase
{
  std::string name;
  int signal;
  bool transcoderHasAChild;  // the transcoder starts a process of its own, in its group, that waits
};

const StopCase stopCases[] = {
    {"TermSilent", SIGTERM, false},
    {"TermWithAChild", SIGTERM, true},
    {"IntSilent", SIGINT, false},
    {"IntWithAChild", SIGINT, true},
    {"HupSilent", SIGHUP, false},
    {"HupWithAChild", SIGHUP, true},
    {"KillSilent", SIGKILL, false},
    {"KillWithAChild", SIGKILL, true},
};

void PrintTo(const StopCase& c, std::ostream* out)
{
  *out << c.name;
}

class StopSignal : public testing::TestWithParam<StopCase>
{};

TEST_P(StopSignal, LeavesNoTranscoderBehind)
{
  const StopCase& c = GetParam();
  const testsupport::TempFolder folder;
  const std::string report = folder / "report";
  const std::string childFile = folder / "child";
  std::vector<std::string> program = {testsupport::programPath("fake_transcoder")};
  if (c.transcoderHasAChild) program.push_back("helper=" + childFile);
  // Silent: it writes nothing, so no write of the proxy's ever fails on its account.
  program.insert(program.end(), {"report=" + report, "hang"});
  testsupport::FakeMediaServer media;
  media.setReply("/live", testsupport::ScriptedReply::streamMarker(program));
  proxytest::ProxyProcess proxy({"--port=0", "--local=" + std::to_string(media.port())});
  const auto port = proxy.readPort();
  ASSERT_TRUE(port);

  const testsupport::UniqueFd client = testsupport::connectLoopback(*port);
  ASSERT_TRUE(testsupport::sendAll(client.get(), "GET /live HTTP/1.1\r\nHost: player\r\n\r\n"));
  testsupport::FakeTranscoderReport transcoder;
  ASSERT_TRUE(testsupport::waitForFakeTranscoderReport(report, transcoder, 20000));
  pid_t child = 0;
  if (c.transcoderHasAChild) std::ifstream(childFile) >> child;
  ASSERT_EQ(c.transcoderHasAChild, child > 0);

  const pid_t session = proxy.driver.pid();
  proxy.driver.signal(c.signal);
  EXPECT_EQ(proxy.driver.wait(proxytest::soon()), c.signal == SIGKILL ? 128 + SIGKILL : 0);
  if (c.signal == SIGKILL && c.transcoderHasAChild)
  {
    // What a killed proxy leaves: a process the transcoder started that does not write to the
    // closed output, as the README says. It ends by itself; here the test ends it.
    EXPECT_TRUE(
        testsupport::waitUntil([&] { return testsupport::processesInSession(session) == std::vector<pid_t>{child}; },
                               testsupport::deadlineIn(leftoverLimit)));
    ::kill(child, SIGKILL);
  }
  testsupport::expectSessionEnds(session, "BrevlanProxy", testsupport::deadlineIn(leftoverLimit));
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         StopSignal,
                         testing::ValuesIn(stopCases),
                         [](const testing::TestParamInfo<StopCase>& info) { return info.param.name; });

}  // namespace
