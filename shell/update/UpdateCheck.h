#pragma once
// One update check: fetch the feed, find its newest release, compare it with the program's version.

#include "update/Appcast.h"

#include <atomic>
#include <string>

namespace brevlan::update {

enum class UpdateStatus { UpToDate, NewerAvailable, Failed };

// What a check found; `error` is set only when it failed.
struct UpdateOutcome {
  UpdateStatus status = UpdateStatus::Failed;
  AppcastRelease newest;
  std::string error;
};

// "https://" + host + "/dl/appcast-w32.xml"; empty text for an empty host.
std::string feedUrl(const std::string& host);

// Decides from a feed's text; no network.
UpdateOutcome judgeFeed(const std::string& feedText, const std::string& currentVersion);

// Fetches and judges the feed of `host` (blocking; meant for the update worker thread).
UpdateOutcome checkHost(const std::string& host, const std::string& currentVersion, const std::atomic<bool>& cancel);

}  // namespace brevlan::update
