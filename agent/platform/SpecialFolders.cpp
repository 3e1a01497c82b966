/*
 * Resolves the home folder, XDG user directories and data and temporary folders, from environment
 * variables first, then the password database, user-dirs.dirs or fixed defaults. An environment
 * value counts only when it is an absolute path, and results lose trailing slashes. xdgUserFolder
 * reads the config folder's user-dirs.dirs and expands a leading $HOME.
 */
#include "platform/SpecialFolders.h"

#include "platform/SystemFiles.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace brevlan {
namespace {

std::string environmentValue(const char* name)
{
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Base-directory variables count only when they hold an absolute path.
std::string absoluteOrEmpty(const std::string& path)
{
  return !path.empty() && path.front() == '/' ? path : std::string();
}

std::string withoutTrailingSlash(std::string path)
{
  // Stops at one character, so "/" stays "/" rather than becoming empty.
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

std::string configFolder()
{
  const std::string configured = absoluteOrEmpty(environmentValue("XDG_CONFIG_HOME"));
  if (!configured.empty())
    return configured;
  const std::string home = homeFolder();
  return home.empty() ? std::string() : home + "/.config";
}

// A user-dirs.dirs value: "$HOME/Pictures" or "/absolute/path", always double-quoted.
std::string userDirsValue(const std::string& key)
{
  const std::string folder = configFolder();
  if (folder.empty())
    return {};
  std::istringstream lines(readSmallFile(folder + "/user-dirs.dirs"));
  std::string value;
  // Every line for the key is read and the last one wins; leading spaces and tabs are skipped
  // before matching "KEY=".
  for (std::string line; std::getline(lines, line);) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size() + 1, key + "=") != 0)
      continue;
    value = line.substr(start + key.size() + 1);
  }
  if (value.size() < 2 || value.front() != '"' || value.back() != '"')
    return {};
  // Removes the quotes: "\"$HOME/Pictures\"" becomes "$HOME/Pictures", which the next step turns
  // into the home folder plus "/Pictures".
  value = value.substr(1, value.size() - 2);
  const std::string homePrefix = "$HOME";
  if (value.compare(0, homePrefix.size(), homePrefix) == 0)
    return homeFolder() + value.substr(homePrefix.size());
  return absoluteOrEmpty(value);
}

}  // namespace

std::string homeFolder()
{
  const std::string home = absoluteOrEmpty(environmentValue("HOME"));
  if (!home.empty())
    return withoutTrailingSlash(home);
  // Falls back to the password entry of the effective user.
  const passwd* user = getpwuid(geteuid());
  return user != nullptr ? withoutTrailingSlash(absoluteOrEmpty(user->pw_dir)) : std::string();
}

std::string xdgUserFolder(const std::string& key, const std::string& defaultName)
{
  const std::string home = homeFolder();
  if (home.empty())
    return {};
  std::string folder = withoutTrailingSlash(userDirsValue(key));
  if (folder.empty())
    folder = home + "/" + defaultName;
  // A directory set to the home folder itself means switched off, so nothing is returned.
  return folder == home ? std::string() : folder;
}

std::string userDataFolder()
{
  const std::string configured = absoluteOrEmpty(environmentValue("XDG_DATA_HOME"));
  if (!configured.empty())
    return withoutTrailingSlash(configured);
  const std::string home = homeFolder();
  return home.empty() ? std::string() : home + "/.local/share";
}

std::string sharedDataFolder()
{
  const std::string list = environmentValue("XDG_DATA_DIRS");
  // Only the part before the first colon: "/usr/share:/usr/local/share" gives "/usr/share"; with
  // no colon the whole value is taken, and an empty or relative one falls back.
  const std::string first = absoluteOrEmpty(list.substr(0, list.find(':')));
  return first.empty() ? "/usr/local/share" : withoutTrailingSlash(first);
}

std::string tempFolder()
{
  const std::string configured = absoluteOrEmpty(environmentValue("TMPDIR"));
  return configured.empty() ? "/tmp" : withoutTrailingSlash(configured);
}

}  // namespace brevlan
