/*
 * Parses an RSS appcast with GLib's GMarkup event parser: onStart, onText and onEnd share one
 * FeedReader through the user-data pointer and collect each <item> that ends up with a version.
 * parseAppcast then keeps the highest version by compareVersions, the earliest listed winning
 * ties, and releaseOf turns it into an AppcastRelease whose page is taken from <link>, else from
 * the release notes, and only when it is an http or https address.
 */
#include "update/Appcast.h"

#include "update/VersionCompare.h"

#include <glib.h>

#include <memory>
#include <vector>

namespace brevlan::update {
namespace {

// The raw values gathered from one <item> before the newest is chosen.
struct ItemFields {
  std::string version;
  std::string shortVersion;
  std::string link;
  std::string releaseNotes;
};

// State of one parse: the element path and the item being read.
struct FeedReader {
  // Names of the open elements, pushed in onStart and popped in onEnd.
  std::vector<std::string> path;
  bool inItem = false;
  ItemFields item;
  std::vector<ItemFields> items;
  // Text received since the last start or end tag; each tag clears it, so a leaf element's value
  // is exactly its own text.
  std::string text;
};

const char* attribute(const gchar** names, const gchar** values, const char* wanted)
{
  // names and values are parallel null-terminated arrays; the first matching name wins, and
  // nullptr means the attribute is absent.
  for (; *names; ++names, ++values) {
    if (std::string(*names) == wanted)
      return *values;
  }
  return nullptr;
}

std::string trimmed(const std::string& text)
{
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos)
    return {};
  // Strips blanks at both ends, e.g. "  1.2\n" becomes "1.2"; an all-blank text gives an empty
  // string.
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

void onStart(GMarkupParseContext*, const gchar* name, const gchar** names, const gchar** values, gpointer data,
             GError**)
{
  auto& reader = *static_cast<FeedReader*>(data);
  const std::string element = name;
  reader.path.push_back(element);
  reader.text.clear();
  if (element == "item") {
    reader.inItem = true;
    // Each item starts from empty fields, so nothing carries over from the one before.
    reader.item = {};
    return;
  }
  if (!reader.inItem || element != "enclosure")
    return;
  // An enclosure attribute overwrites a version read earlier, while the elements in onEnd fill a
  // version only when it is still empty, so an attribute wins whichever comes first.
  if (const char* version = attribute(names, values, "sparkle:version"))
    reader.item.version = trimmed(version);
  if (const char* shortVersion = attribute(names, values, "sparkle:shortVersionString"))
    reader.item.shortVersion = trimmed(shortVersion);
}

void onEnd(GMarkupParseContext*, const gchar* name, gpointer data, GError**)
{
  auto& reader = *static_cast<FeedReader*>(data);
  const std::string element = name;
  reader.path.pop_back();
  if (!reader.inItem)
    return;
  // The closing element's own text, trimmed.
  const std::string value = trimmed(reader.text);
  reader.text.clear();
  if (element == "item") {
    reader.inItem = false;
    // Items that close without any version are dropped.
    if (!reader.item.version.empty())
      reader.items.push_back(reader.item);
  } else if (element == "sparkle:version" && reader.item.version.empty()) {
    reader.item.version = value;
  } else if (element == "sparkle:shortVersionString" && reader.item.shortVersion.empty()) {
    reader.item.shortVersion = value;
  } else if (element == "link") {
    reader.item.link = value;
  } else if (element == "sparkle:releaseNotesLink") {
    reader.item.releaseNotes = value;
  }
}

void onText(GMarkupParseContext*, const gchar* text, gsize length, gpointer data, GError**)
{
  static_cast<FeedReader*>(data)->text.append(text, length);
}

// Only web pages are offered to the browser: a feed must not make the program open local files
// or hand arbitrary schemes to other programs.
bool isWebPage(const std::string& url)
{
  return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

AppcastRelease releaseOf(const ItemFields& item)
{
  AppcastRelease release;
  release.version = item.version;
  release.displayVersion = item.shortVersion.empty() ? item.version : item.shortVersion;
  if (isWebPage(item.link))
    release.pageUrl = item.link;
  else if (isWebPage(item.releaseNotes))
    release.pageUrl = item.releaseNotes;
  return release;
}

struct ContextDeleter {
  void operator()(GMarkupParseContext* context) const { g_markup_parse_context_free(context); }
};

}  // namespace

AppcastResult parseAppcast(const std::string& xml)
{
  // Only element and text callbacks are given; treating CDATA as text lets a link wrapped in CDATA
  // still be read.
  static const GMarkupParser parser = {onStart, onEnd, onText, nullptr, nullptr};
  FeedReader reader;
  std::unique_ptr<GMarkupParseContext, ContextDeleter> context(
      g_markup_parse_context_new(&parser, G_MARKUP_TREAT_CDATA_AS_TEXT, &reader, nullptr));
  GError* error = nullptr;
  // end_parse reports a document cut off part-way, such as one with unclosed elements, which parse
  // alone accepts.
  const bool parsed =
      g_markup_parse_context_parse(context.get(), xml.data(), static_cast<gssize>(xml.size()), &error) &&
      g_markup_parse_context_end_parse(context.get(), &error);
  AppcastResult result;
  if (!parsed) {
    result.error = std::string("The update feed is not valid XML: ") + (error ? error->message : "unknown error");
    // Frees the error and resets the pointer.
    g_clear_error(&error);
    return result;
  }
  if (reader.items.empty()) {
    result.error = "The update feed lists no version.";
    return result;
  }
  // Only a strictly higher version replaces the current pick, so among versions compareVersions
  // finds equal the earliest item stays; the pointer stays valid because items is not changed any
  // more.
  const ItemFields* newest = &reader.items.front();
  for (const ItemFields& item : reader.items) {
    if (compareVersions(item.version, newest->version) > 0)
      newest = &item;
  }
  result.newest = releaseOf(*newest);
  return result;
}

}  // namespace brevlan::update
