/*
 * Builds the members the agent reports for one path. It follows a symbolic link one step, reads
 * the target's attributes, and records a directory or file entry. The entry's name comes from the
 * path as given, while its size, mode, times and extension come from the target. `path` and
 * `extension` are left holding the target's, so callers go on with what the link points at.
 */
#include "media/MediaInfo.h"

#include "platform/FileAttributes.h"
#include "platform/SymbolicLink.h"
#include "protocol/JsonKeys.h"

namespace brevlan {
namespace {

// A symbolic link stands where Windows has a shortcut: the link is followed one step, and the
// target's path and extension take the place of the link's. Returns true when it was followed.
bool followLink(juce::DynamicObject& info, juce::String& path, juce::String& extension)
{
  const juce::String target = linkTarget(path);
  // An empty target means no link, and a target equal to the path's own full name is not followed,
  // so a path that is not a link leaves `info`, `path` and `extension` unchanged.
  if (target.isEmpty() || target == juce::File(path).getFullPathName())
    return false;
  path = target;
  info.setProperty(JsonKeys::flink(), path);
  extension = juce::File(target).getFileExtension();
  return true;
}

void setFileMembers(juce::DynamicObject& info, const juce::File& named, juce::String& extension, bool linked,
                    juce::int64 size)
{
  info.setProperty(JsonKeys::ftype(), 1);
  info.setProperty(JsonKeys::fname(), named.getFileNameWithoutExtension());
  // For a followed link, `extension` already holds the target's, set by followLink, and is kept.
  if (!linked)
    extension = named.getFileExtension();
  if (extension.isNotEmpty()) {
    extension = extension.toLowerCase();
    // For example ".JPG" becomes "jpg" before it is stored.
    if (extension.startsWithChar('.'))
      extension = extension.substring(1);
    info.setProperty(JsonKeys::fextn(), extension);
  }
  info.setProperty(JsonKeys::fsize(), size);
}

}  // namespace

bool fileInfo(juce::DynamicObject& info, juce::String& path, juce::String& extension, int& entryType)
{
  const juce::String incoming = path;
  info.setProperty(JsonKeys::fpath(), path);
  info.setProperty(JsonKeys::ftype(), 0);
  info.setProperty(JsonKeys::mtype(), 0);
  const bool linked = followLink(info, path, extension);
  FileAttributes attributes;
  // On failure the entry keeps only fpath, ftype 0, mtype 0 and any flink, and `entryType` is left
  // as the caller passed it.
  if (!readFileAttributes(path, attributes))
    return false;

  const juce::File named(incoming);
  if ((attributes.attributes & fileattr::directory) != 0) {
    entryType = 2;
    info.setProperty(JsonKeys::ftype(), 2);
    info.setProperty(JsonKeys::fname(), named.getFileName());
  } else {
    entryType = 1;
    setFileMembers(info, named, extension, linked, attributes.size);
  }
  info.setProperty(JsonKeys::fmode(), attributes.attributes);
  if ((attributes.attributes & fileattr::hidden) != 0)
    info.setProperty(JsonKeys::fhidn(), true);
  info.setProperty(JsonKeys::ctime(), attributes.creationTime);
  info.setProperty(JsonKeys::mtime(), attributes.lastWriteTime);
  return true;
}

juce::int64 fileSize(const juce::String& path)
{
  // An empty path gives 0 without touching the file system.
  return path.isEmpty() ? 0 : juce::File(path).getSize();
}

}  // namespace brevlan
