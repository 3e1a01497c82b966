#include "platform/ShellIcon.h"

#include "platform/RegularFile.h"

#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace brevlan::shell {
namespace {

struct GFreer {
  void operator()(gchar* text) const { g_free(text); }
};

struct UnrefObject {
  void operator()(gpointer object) const { g_object_unref(object); }
};

// Content type by the entry's kind, and for a regular file by its name and first bytes.
juce::String contentType(const juce::String& path, const struct stat& status)
{
  if (S_ISDIR(status.st_mode))
    return "inode/directory";
  if (S_ISFIFO(status.st_mode))
    return "inode/fifo";
  if (S_ISCHR(status.st_mode))
    return "inode/chardevice";
  if (S_ISBLK(status.st_mode))
    return "inode/blockdevice";
  if (S_ISSOCK(status.st_mode))
    return "inode/socket";
  unsigned char head[4096];
  ssize_t length = 0;
  RegularFile file(path);
  if (file.isOpen())
    length = std::max<ssize_t>(0, ::read(file.fd(), head, sizeof head));
  const std::unique_ptr<gchar, GFreer> type(
      g_content_type_guess(path.toRawUTF8(), head, static_cast<gsize>(length), nullptr));
  return juce::String::fromUTF8(type.get());
}

juce::StringArray iconNames(const juce::String& type)
{
  juce::StringArray names;
  // Content types are MIME types on this platform.
  const char* const lookup = type.toRawUTF8();
  const std::unique_ptr<GIcon, UnrefObject> icon(g_content_type_get_icon(lookup));
  if (icon != nullptr && G_IS_THEMED_ICON(icon.get())) {
    for (const gchar* const* name = g_themed_icon_get_names(G_THEMED_ICON(icon.get())); *name != nullptr; ++name)
      names.add(juce::String::fromUTF8(*name));
  }
  const std::unique_ptr<gchar, GFreer> generic(g_content_type_get_generic_icon_name(lookup));
  if (generic != nullptr)
    names.addIfNotAlreadyThere(juce::String::fromUTF8(generic.get()));
  // Every file has at least the plain document icon.
  names.addIfNotAlreadyThere("text-x-generic");
  return names;
}

// One size folder of a theme ("256x256"), with its pixel size.
struct SizeFolder {
  int pixels;
  juce::File folder;
};

// The folders where icon themes live, in the order the desktop searches them.
juce::Array<juce::File> iconRoots()
{
  juce::Array<juce::File> roots;
  roots.add(juce::File(juce::String::fromUTF8(g_get_user_data_dir())).getChildFile("icons"));
  for (const gchar* const* dir = g_get_system_data_dirs(); *dir != nullptr; ++dir)
    roots.add(juce::File(juce::String::fromUTF8(*dir)).getChildFile("icons"));
  return roots;
}

// Every fixed-size folder of the two themes, largest first, Adwaita before hicolor at one size.
// Found once: the themes do not change while the agent runs.
const std::vector<SizeFolder>& sizeFolders()
{
  static const std::vector<SizeFolder> folders = [] {
    std::vector<SizeFolder> found;
    for (const char* theme : {"Adwaita", "hicolor"}) {
      for (const juce::File& root : iconRoots()) {
        for (const auto& entry :
             juce::RangedDirectoryIterator(root.getChildFile(theme), false, "*", juce::File::findDirectories)) {
          const juce::String name = entry.getFile().getFileName();
          const int pixels = name.upToFirstOccurrenceOf("x", false, false).getIntValue();
          if (pixels > 0 && name == juce::String(pixels) + "x" + juce::String(pixels))
            found.push_back({pixels, entry.getFile()});
        }
      }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const SizeFolder& a, const SizeFolder& b) { return a.pixels > b.pixels; });
    return found;
  }();
  return folders;
}

juce::String largestFileOf(const juce::String& name)
{
  for (const SizeFolder& size : sizeFolders()) {
    for (const auto& context : juce::RangedDirectoryIterator(size.folder, false, "*", juce::File::findDirectories)) {
      const juce::File png = context.getFile().getChildFile(name + ".png");
      if (png.existsAsFile())
        return png.getFullPathName();
    }
  }
  return {};
}

}  // namespace

juce::StringArray fileIconNames(const juce::String& path)
{
  struct stat status {};
  if (path.isEmpty() || ::stat(path.toRawUTF8(), &status) != 0)
    return {};
  return iconNames(contentType(path, status));
}

juce::String largestIconFile(const juce::StringArray& names)
{
  for (const juce::String& name : names) {
    const juce::String file = largestFileOf(name);
    if (file.isNotEmpty())
      return file;
  }
  return {};
}

}  // namespace brevlan::shell
