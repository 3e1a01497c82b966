// Connections that end early or last long: clients that go away, many clients at once, and the
// stop while replies are still running.

#include "ProxyInFront.h"
#include "RawHttpClient.h"
#include "UniqueFd.h"

#include <gtest/gtest.h>

#include <future>

namespace {

using testsupport::ScriptedReply;

class Connections : public proxytest::ProxyInFront
{
protected:
  std::optional<testsupport::HttpMessage> get(const std::string& path)
  {
    return testsupport::rawHttpRequest(port, "GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n", proxytest::soon());
  }
};

TEST_F(Connections, ClientThatGoesAwayMidBodyEndsOnlyItsOwnReply)
{
  const std::string big(8 * 1024 * 1024, 'b');
  media.setReply("/big", ScriptedReply::text(200, "OK", big));
  const std::string partial =
      testsupport::rawExchange(port, "GET /big HTTP/1.1\r\nHost: x\r\n\r\n", proxytest::soon(), 64 * 1024);
  ASSERT_GE(partial.size(), 64u * 1024);
  EXPECT_EQ(partial.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);

  media.setReply("/after", ScriptedReply::text(200, "OK", "still here"));
  const auto answer = get("/after");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body, "still here");
  EXPECT_EQ(proxy->stop(), 0);
  // A write that fails ends the copy quietly.
  EXPECT_EQ(proxytest::countLinesStartingWith(proxy->errorLines(), "Except: "), 0);
}

TEST_F(Connections, ManyClientsAtOnceAreAllServed)
{
  constexpr int clients = 40;
  std::vector<std::future<std::optional<testsupport::HttpMessage>>> answers;
  for (int i = 0; i < clients; ++i)
    answers.push_back(std::async(std::launch::async, [this, i] { return get("/c" + std::to_string(i)); }));
  for (int i = 0; i < clients; ++i)
  {
    const auto answer = answers[i].get();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->startLine, "HTTP/1.1 200 OK");
    EXPECT_EQ(answer->body.rfind("GET /c" + std::to_string(i) + " HTTP/1.1\r\n", 0), 0u);
  }
  EXPECT_EQ(media.requests().size(), static_cast<std::size_t>(clients));
}

TEST_F(Connections, EndOfInputAbortsRepliesInProgressAndExitsZero)
{
  ScriptedReply endless;
  endless.headers = {{"Content-Type", "video/mpeg"}};
  endless.body = "first bytes";
  endless.holdOpen = true;
  media.setReply("/endless", endless);

  const testsupport::UniqueFd client = testsupport::connectLoopback(port);
  ASSERT_TRUE(testsupport::sendAll(client.get(), "GET /endless HTTP/1.1\r\nHost: x\r\n\r\n"));
  // What came is passed on as it came.
  ASSERT_TRUE(testsupport::receiveUntilFound(client.get(), "first bytes", proxytest::soon()));
  EXPECT_EQ(proxy->stop(), 0);
  // Only the stop ends the reply, which has no length: its client sees a reset, never its end.
  EXPECT_EQ(testsupport::receiveUntilEnd(client.get(), proxytest::soon()).end,
            testsupport::ReceivedUntilEnd::End::reset);
}

}  // namespace
