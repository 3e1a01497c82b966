// Update checks against a local HTTPS server whose test certificate the check trusts.
#include "ScopedVariable.h"
#include "TempFolder.h"
#include "UpdateFeedServer.h"
#include "update/UpdateCheck.h"

#include <Poco/Net/ServerSocket.h>

#include <gtest/gtest.h>

namespace {

using brevlan::update::checkHost;
using brevlan::update::UpdateStatus;

// Each test gets a fresh folder, feed server and certificate. Members are built in declaration
// order, so the server exists before its certificate path goes into SSL_CERT_FILE.
class UpdateCheckTest : public testing::Test {
protected:
  // The running version is fixed at 2.2.0, and every feed below is compared against it.
  brevlan::update::UpdateOutcome check(const std::string& host) { return checkHost(host, "2.2.0", cancel); }

  testsupport::TempFolder folder;
  traytest::UpdateFeedServer server{folder.path().string()};
  const testsupport::ScopedVariable trustedCertificate{"SSL_CERT_FILE", server.certificateFile()};
  // Never set here, so each check runs to its end.
  std::atomic<bool> cancel{false};
};

TEST_F(UpdateCheckTest, SameVersionIsUpToDate)
{
  server.setFeed(traytest::appcastOf({"2.1.0", "2.2.0"}));
  const auto outcome = check(server.host());
  EXPECT_EQ(outcome.status, UpdateStatus::UpToDate) << outcome.error;
  EXPECT_EQ(outcome.newest.version, "2.2.0");
}

TEST_F(UpdateCheckTest, NewerVersionIsOfferedWithItsPage)
{
  // The newest is chosen by version, not by position: 2.3.1 wins even though 2.3.0 comes after it.
  server.setFeed(traytest::appcastOf({"2.2.0", "2.3.1", "2.3.0"}));
  const auto outcome = check(server.host());
  EXPECT_EQ(outcome.status, UpdateStatus::NewerAvailable) << outcome.error;
  EXPECT_EQ(outcome.newest.version, "2.3.1");
  EXPECT_EQ(outcome.newest.pageUrl, "https://127.0.0.1/release/2.3.1");
}

TEST_F(UpdateCheckTest, FeedThatIsNotAnAppcastFails)
{
  server.setFeed("<html><body>Not here</body></html>");
  const auto outcome = check(server.host());
  EXPECT_EQ(outcome.status, UpdateStatus::Failed);
  EXPECT_EQ(outcome.error, "The update feed lists no version.");
}

TEST_F(UpdateCheckTest, UntrustedCertificateFails)
{
  // With SSL_CERT_FILE given no value for this test, the self-made certificate is not trusted, so
  // the fetch fails and its error keeps the fetch prefix.
  const testsupport::ScopedVariable noTrustedCertificate("SSL_CERT_FILE", std::nullopt);
  server.setFeed(traytest::appcastOf({"2.3.0"}));
  const auto outcome = check(server.host());
  EXPECT_EQ(outcome.status, UpdateStatus::Failed);
  EXPECT_EQ(outcome.error.rfind("Unable to fetch the update feed: ", 0), 0u) << outcome.error;
}

TEST_F(UpdateCheckTest, ServerThatIsNotThereFails)
{
  int port = 0;
  {
    // Binding port 0 lets the system pick a free port. Closing the socket at the end of the block
    // leaves that port with nothing listening.
    Poco::Net::ServerSocket closed(Poco::Net::SocketAddress("127.0.0.1", 0));
    port = closed.address().port();
  }
  const auto outcome = check("127.0.0.1:" + std::to_string(port));
  EXPECT_EQ(outcome.status, UpdateStatus::Failed);
  EXPECT_EQ(outcome.error.rfind("Unable to fetch the update feed: ", 0), 0u) << outcome.error;
}

TEST_F(UpdateCheckTest, NoHostMeansNoCheck)
{
  // An empty host fails before any connection is tried, and the message names the UpdateHost
  // setting.
  const auto outcome = check("");
  EXPECT_EQ(outcome.status, UpdateStatus::Failed);
  EXPECT_EQ(outcome.error, "No update server is set (setting UpdateHost).");
}

TEST(UpdateFeedUrl, IsBuiltFromTheHost)
{
  EXPECT_EQ(brevlan::update::feedUrl("127.0.0.1:8443"), "https://127.0.0.1:8443/dl/appcast-w32.xml");
  // An empty host gives an empty URL rather than one with no host in it.
  EXPECT_EQ(brevlan::update::feedUrl(""), "");
}

}  // namespace
