#pragma once
// Reading an update feed (an RSS "appcast"): which version is the newest and where its page is.

#include <string>

namespace brevlan::update {

// The newest release a feed lists.
struct AppcastRelease {
  std::string version;         // the item's sparkle:version, compared with the program's version
  std::string displayVersion;  // sparkle:shortVersionString when given, else `version`
  std::string pageUrl;         // the item's <link>, else its release notes; http(s) only, may be empty
};

// The outcome of reading a feed: `error` is empty on success.
struct AppcastResult {
  AppcastRelease newest;
  std::string error;
};

// Parses the feed text and picks, among the items that carry a version (as an attribute of their
// <enclosure> or as a <sparkle:version> element), the one with the highest version.
AppcastResult parseAppcast(const std::string& xml);

}  // namespace brevlan::update
