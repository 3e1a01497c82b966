// The system-information commands: machine identifier, system facts, network interfaces,
// running processes and special folders. None of them reads arguments or fails.

#include "commands/Commands.h"
#include "platform/MachineFacts.h"
#include "platform/NetworkInterfaces.h"
#include "platform/ProcessList.h"
#include "platform/SpecialFolders.h"
#include "platform/Utf8Text.h"
#include "protocol/JsonKeys.h"

namespace brevlan {
namespace {

// The hardware address as text, or a void var when machineHardwareAddress gives an empty string;
// sysuuid and the uuid field of sysinfo both use it.
juce::var machineId()
{
  const std::string address = machineHardwareAddress();
  return address.empty() ? juce::var() : juce::var(textFromSystem(address));
}

// The folder kinds of the special-folders object, with their user and shared variants.
enum class FolderKind {
  music,
  movies,
  pictures,
  applicationData,
  commonApplicationData,
  commonDocuments,
  temp,
  globalApplications
};

// Music, movies and pictures have only a user folder, so their shared variant is an empty string;
// every other kind ignores shared and gives one path for both. The three media kinds and the
// public folder are read through XDG user-folder variables.
juce::String folderPath(FolderKind kind, bool shared)
{
  switch (kind) {
    case FolderKind::music: return shared ? juce::String() : textFromSystem(xdgUserFolder("XDG_MUSIC_DIR", "Music"));
    case FolderKind::movies: return shared ? juce::String() : textFromSystem(xdgUserFolder("XDG_VIDEOS_DIR", "Videos"));
    case FolderKind::pictures:
      return shared ? juce::String() : textFromSystem(xdgUserFolder("XDG_PICTURES_DIR", "Pictures"));
    case FolderKind::applicationData: return textFromSystem(userDataFolder());
    case FolderKind::commonApplicationData: return textFromSystem(sharedDataFolder());
    case FolderKind::commonDocuments: return textFromSystem(xdgUserFolder("XDG_PUBLICSHARE_DIR", "Public"));
    case FolderKind::temp: return textFromSystem(tempFolder());
    case FolderKind::globalApplications:
      return juce::File::getSpecialLocation(juce::File::globalApplicationsDirectory).getFullPathName();
  }
  return {};
}

// Folders here have no separate display name: file managers show the folder's own name.
juce::String shellDisplayName(const juce::String& path)
{
  return juce::File(path).getFileName();
}

juce::var folderEntry(FolderKind kind, bool shared)
{
  const juce::String path = folderPath(kind, shared);
  // An empty path yields a void var, which folderEntries leaves out.
  if (path.isEmpty())
    return {};
  auto* entry = new juce::DynamicObject();
  entry->setProperty(JsonKeys::path(), path);
  entry->setProperty(JsonKeys::name(), shellDisplayName(path));
  return entry;
}

juce::var folderEntries(FolderKind kind)
{
  juce::Array<juce::var> entries;
  // The user variant comes first, then the shared one. The three media kinds used here have no
  // shared folder, so the array holds at most one entry, and none when the user folder is empty.
  for (const bool shared : {false, true}) {
    juce::var entry = folderEntry(kind, shared);
    if (!entry.isVoid())
      entries.add(std::move(entry));
  }
  return entries;
}

juce::var pathPair(const juce::String& user, const juce::String& shared)
{
  // Unlike folderEntries, both slots are kept even when empty, so the array always has two
  // elements, user then shared.
  return juce::Array<juce::var>{user, shared};
}

juce::var specialFolders()
{
  auto* folders = new juce::DynamicObject();
  folders->setProperty(JsonKeys::appData(), pathPair(folderPath(FolderKind::applicationData, false),
                                                     folderPath(FolderKind::commonApplicationData, true)));
  // Cache and logs have no folder here and are reported as two empty strings.
  folders->setProperty(JsonKeys::cache(), pathPair({}, {}));
  folders->setProperty(JsonKeys::logs(), pathPair({}, {}));
  folders->setProperty(JsonKeys::sharedPublic(), folderPath(FolderKind::commonDocuments, true));
  folders->setProperty(JsonKeys::applications(), folderPath(FolderKind::globalApplications, true));
  folders->setProperty(JsonKeys::temp(), folderPath(FolderKind::temp, false));
  folders->setProperty(JsonKeys::image(), folderEntries(FolderKind::pictures));
  folders->setProperty(JsonKeys::audio(), folderEntries(FolderKind::music));
  folders->setProperty(JsonKeys::video(), folderEntries(FolderKind::movies));
  return folders;
}

juce::var networkInterfaces()
{
  auto* interfaces = new juce::DynamicObject();
  // Each interface name is both key and value, so a name that appears twice yields one property.
  for (const std::string& name : ipv4InterfaceNames()) {
    const juce::String text = textFromSystem(name);
    interfaces->setProperty(juce::Identifier(text), text);
  }
  return interfaces;
}

juce::var processList()
{
  auto* processes = new juce::DynamicObject();
  for (const RunningProcess& process : runningProcesses())
    processes->setProperty(juce::Identifier(juce::String(process.id)), textFromSystem(process.exeName));
  return processes;
}

// No Windows version code applies to this system.
const int otherOperatingSystemType = 0;

}  // namespace

juce::Result sysuuid(const juce::var&, juce::var& result)
{
  result = machineId();
  return juce::Result::ok();
}

juce::Result sysinfo(const juce::var&, juce::var& result)
{
  // Adds to the object the caller left in result instead of replacing it, so result must already
  // hold a DynamicObject when sysinfo runs.
  juce::DynamicObject* const info = result.getDynamicObject();
  const juce::String logon = textFromSystem(logonName());
  info->setProperty(JsonKeys::uuid(), machineId());
  info->setProperty(JsonKeys::osname(), textFromSystem(operatingSystemName()));
  // ostype is always 0 here, the value for a system without a Windows version code.
  info->setProperty(JsonKeys::ostype(), otherOperatingSystemType);
  info->setProperty(JsonKeys::osbits(), isOperatingSystem64Bit() ? 64 : 32);
  // The agent's own pointer width, independent of osbits: 8-byte pointers give 64 and 4-byte
  // pointers give 32.
  info->setProperty(JsonKeys::mybits(), static_cast<int>(sizeof(void*) * 8));
  info->setProperty(JsonKeys::displayLanguage(), textFromSystem(displayLanguage()));
  info->setProperty(JsonKeys::logonName(), logon);
  // No separate full name is looked up; the logon name fills both fields.
  info->setProperty(JsonKeys::userFullName(), logon);
  info->setProperty(JsonKeys::userIsRoot(), isUserRoot());
  // Folders and interfaces are built the same way as the results fs_folders and ifaces return on
  // their own.
  info->setProperty(JsonKeys::folders(), specialFolders());
  info->setProperty(JsonKeys::ifaces(), networkInterfaces());
  return juce::Result::ok();
}

juce::Result ifaces(const juce::var&, juce::var& result)
{
  result = networkInterfaces();
  return juce::Result::ok();
}

juce::Result procs(const juce::var&, juce::var& result)
{
  result = processList();
  return juce::Result::ok();
}

juce::Result fs_folders(const juce::var&, juce::var& result)
{
  result = specialFolders();
  return juce::Result::ok();
}

}  // namespace brevlan
