/*
 * Turns an update host into a verdict: checkHost builds the feed address, fetches it and hands the
 * text to judgeFeed, which parses it and compares its newest release with the running version. Any
 * failure leaves the status Failed, with the error text copied through.
 */
#include "update/UpdateCheck.h"

#include "update/FeedFetch.h"
#include "update/VersionCompare.h"

namespace brevlan::update {

std::string feedUrl(const std::string& host)
{
  if (host.empty())
    return {};
  return "https://" + host + "/dl/appcast-w32.xml";
}

UpdateOutcome judgeFeed(const std::string& feedText, const std::string& currentVersion)
{
  UpdateOutcome outcome;
  const AppcastResult feed = parseAppcast(feedText);
  if (!feed.error.empty()) {
    outcome.error = feed.error;
    return outcome;
  }
  outcome.newest = feed.newest;
  // Only a strictly newer version counts, so an equal one such as "2.2" against "2.2.0" gives
  // UpToDate.
  outcome.status =
      compareVersions(feed.newest.version, currentVersion) > 0 ? UpdateStatus::NewerAvailable : UpdateStatus::UpToDate;
  return outcome;
}

UpdateOutcome checkHost(const std::string& host, const std::string& currentVersion, const std::atomic<bool>& cancel)
{
  UpdateOutcome outcome;
  if (host.empty()) {
    outcome.error = "No update server is set (setting UpdateHost).";
    return outcome;
  }
  const FetchResult fetched = fetchFeed(feedUrl(host), cancel);
  if (!fetched.error.empty()) {
    outcome.error = fetched.error;
    return outcome;
  }
  return judgeFeed(fetched.body, currentVersion);
}

}  // namespace brevlan::update
