/*
 * Shows a file in a file manager: it first asks one over the session bus to show the item, and
 * when that fails it opens the file's folder with the default handler for its URI.
 */
#include "platform/RevealInExplorer.h"

#include <gio/gio.h>

#include <sys/stat.h>

#include <memory>
#include <string>

namespace brevlan {

namespace {

// A file manager that has not answered by then is taken as absent.
constexpr int showItemsTimeoutMs = 2000;

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};
using Connection = std::unique_ptr<GDBusConnection, GObjectUnref>;
using OwnedText = std::unique_ptr<gchar, GFree>;

bool showItems(const std::string& uri)
{
  const Connection bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus)
    return false;
  GVariantBuilder items;
  g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
  // ShowItems takes an array of URIs and a startup id, which is left empty here.
  g_variant_builder_add(&items, "s", uri.c_str());
  GVariant* reply =
      g_dbus_connection_call_sync(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                  "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &items, ""),
                                  nullptr, G_DBUS_CALL_FLAGS_NONE, showItemsTimeoutMs, nullptr, nullptr);
  // No reply means the call failed or timed out, as when no file manager owns that bus name.
  if (reply == nullptr)
    return false;
  g_variant_unref(reply);
  return true;
}

bool openFolder(const std::string& folderUri)
{
  return g_app_info_launch_default_for_uri(folderUri.c_str(), nullptr, nullptr) != FALSE;
}

}  // namespace

bool revealInExplorer(const wxString& path)
{
  const std::string file(path.utf8_str());
  struct stat status;
  // A path that does not exist is not shown at all.
  if (file.empty() || ::stat(file.c_str(), &status) != 0)
    return false;
  const std::unique_ptr<GFile, GObjectUnref> item(g_file_new_for_path(file.c_str()));
  const OwnedText uri(g_file_get_uri(item.get()));
  if (showItems(uri.get()))
    return true;
  const std::unique_ptr<GFile, GObjectUnref> folder(g_file_get_parent(item.get()));
  // The root folder has no parent, so there is nothing left to open.
  if (!folder)
    return false;
  const OwnedText folderUri(g_file_get_uri(folder.get()));
  return openFolder(folderUri.get());
}

}  // namespace brevlan
