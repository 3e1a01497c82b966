// The keep-awake guard against a mock logind on a private bus, in process and through the proxy.

#include "FakeMediaServer.h"
#include "FakeTranscoder.h"
#include "LogindMock.h"
#include "ProxyProcess.h"
#include "RawHttpClient.h"
#include "ScopedVariable.h"
#include "TempFolder.h"
#include "TestPaths.h"
#include "WaitUntil.h"
#include "platform/KeepAwake.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

// Waits until the mock holds the given number of locks: it drops one when it sees the descriptor close.
bool waitForLiveInhibitors(const testsupport::LogindMock& logind, int count)
{
  // Polls until the mock reports exactly `count` live locks or the soon() deadline passes.
  return testsupport::waitUntil([&] { return logind.liveInhibitors() == count; }, proxytest::soon());
}

// Only one Inhibit call is made for the nested pair, and the count stays at 1 when the inner guard
// goes. The lock's release shows up only after the mock notices the descriptor close, hence the
// wait. The recorded call is then searched for its what, who and mode arguments.
TEST(KeepAwake, NestedGuardsShareOneLockHeldUntilTheLastGoes)
{
  const testsupport::LogindMock logind;
  // Points the system bus at the mock for as long as this variable lives.
  const testsupport::ScopedVariable bus{"DBUS_SYSTEM_BUS_ADDRESS", logind.address()};
  {
    const KeepAwake outer;
    EXPECT_TRUE(outer.holds());
    EXPECT_EQ(logind.liveInhibitors(), 1);
    {
      const KeepAwake inner;
      EXPECT_TRUE(inner.holds());
    }
    EXPECT_EQ(logind.liveInhibitors(), 1);
  }
  EXPECT_TRUE(waitForLiveInhibitors(logind, 0));
  EXPECT_EQ(logind.inhibitCalls(), 1);
  const std::string locks = logind.call("org.freedesktop.DBus.Mock.GetMethodCalls", {"Inhibit"});
  EXPECT_NE(locks.find("<'sleep:idle'>, <'BrevlanProxy'>"), std::string::npos) << locks;
  EXPECT_NE(locks.find("<'block'>"), std::string::npos) << locks;

  // A later guard takes a new lock.
  {
    // After the count has dropped to 0, a new guard makes a second Inhibit call.
    const KeepAwake again;
    EXPECT_TRUE(again.holds());
  }
  EXPECT_EQ(logind.inhibitCalls(), 2);
}

TEST(KeepAwake, WithoutABusTheGuardHoldsNothingAndGoesOn)
{
  // An address with nothing behind it: building the guard must not throw, and holds() reports
  // false.
  const testsupport::ScopedVariable bus{"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/brevlan/bus"};
  const KeepAwake guard;
  EXPECT_FALSE(guard.holds());
}

TEST(KeepAwake, FileRepliesKeepTheMachineAwakeButHeadRequestsDoNot)
{
  const testsupport::LogindMock logind;
  testsupport::FakeMediaServer media;
  media.setReply("/file", testsupport::ScriptedReply::fileMarker("/nonexistent/brevlan/file.mp4"));
  const auto proxy = proxytest::startProxy(media.port(), {}, logind.systemBusEnvironment());
  const auto port = proxy->readPort();
  ASSERT_TRUE(port);

  // A HEAD on a file marker takes no lock, while the GET below takes one even though the file is
  // missing, and releases it afterwards.
  testsupport::rawExchange(*port, "HEAD /file HTTP/1.1\r\nHost: x\r\n\r\n", proxytest::soon());
  EXPECT_EQ(logind.inhibitCalls(), 0);

  testsupport::rawExchange(*port, "GET /file HTTP/1.1\r\nHost: x\r\n\r\n", proxytest::soon());
  EXPECT_EQ(logind.inhibitCalls(), 1);
  EXPECT_TRUE(waitForLiveInhibitors(logind, 0));
  EXPECT_EQ(proxy->stop(), 0);
}

TEST(KeepAwake, StreamRepliesKeepTheMachineAwakeWhileTheChildRuns)
{
  const testsupport::LogindMock logind;
  const testsupport::TempFolder folder;
  testsupport::makeReleaseFifo(folder / "end");
  testsupport::FakeMediaServer media;
  media.setReply("/live",
                 testsupport::ScriptedReply::streamMarker({testsupport::programPath("fake_transcoder"),
                                                           "out=5",
                                                           "report=" + (folder / "running"),
                                                           "wait=" + (folder / "end")}));
  // The fake transcoder writes 5 units of output, reports that it is running through the `running`
  // file, then blocks on the `end` FIFO until it is released.
  const auto proxy = proxytest::startProxy(media.port(), {"--buffer=5"}, logind.systemBusEnvironment());
  const auto port = proxy->readPort();
  ASSERT_TRUE(port);

  testsupport::rawExchange(*port, "HEAD /live HTTP/1.1\r\nHost: x\r\n\r\n", proxytest::soon());
  EXPECT_EQ(logind.inhibitCalls(), 0);

  // The GET finishes only once the transcoder exits, so it runs on another thread while the test
  // checks the lock mid-stream.
  auto answer = std::async(std::launch::async, [&] {
    return testsupport::rawHttpRequest(*port, "GET /live HTTP/1.1\r\nHost: x\r\n\r\n", proxytest::soon());
  });
  testsupport::FakeTranscoderReport running;
  ASSERT_TRUE(testsupport::waitForFakeTranscoderReport(folder / "running", running, 20000));
  EXPECT_EQ(logind.inhibitCalls(), 1);
  EXPECT_EQ(logind.liveInhibitors(), 1);

  ASSERT_TRUE(testsupport::releaseFakeTranscoder(folder / "end", 20000));
  const auto streamed = answer.get();
  ASSERT_TRUE(streamed);
  EXPECT_EQ(streamed->body, testsupport::fakeTranscoderPattern(5));
  EXPECT_TRUE(waitForLiveInhibitors(logind, 0));
  // Still one call in total: the stream took one lock for the child's whole run and then let it
  // go.
  EXPECT_EQ(logind.inhibitCalls(), 1);
  EXPECT_EQ(proxy->stop(), 0);
}

TEST(KeepAwake, ProxyWithoutABusServesFileRepliesAllTheSame)
{
  testsupport::FakeMediaServer media;
  media.setReply("/file", testsupport::ScriptedReply::fileMarker("/nonexistent/brevlan/file.mp4"));
  const auto proxy =
      proxytest::startProxy(media.port(), {}, {{"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/bus"}});
  const auto port = proxy->readPort();
  ASSERT_TRUE(port);
  const auto answer = testsupport::rawHttpRequest(*port, "GET /file HTTP/1.1\r\nHost: x\r\n\r\n", proxytest::soon());
  ASSERT_TRUE(answer);
  // The file does not exist: the answer is the file reply's own, not a failure of the guard.
  EXPECT_EQ(answer->startLine, "HTTP/1.1 500 Internal Server Error");
  EXPECT_EQ(proxy->stop(), 0);
  const auto errors = proxy->errorLines();
  // The only logged error is the missing file's; nothing mentions D-Bus, so the missing bus did
  // not produce an error line.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].find("D-Bus"), std::string::npos);
}

}  // namespace
