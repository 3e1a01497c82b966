/*
 * Reads system facts from os-release, uname, the locale environment and the password database.
 * Each function stands alone, and the lookups fall back to a fixed answer or to empty text when
 * their source gives nothing.
 */
#include "platform/MachineFacts.h"

#include "platform/SystemFiles.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace brevlan {
namespace {

// Undoes the shell-style quoting that os-release values may carry.
std::string unquote(const std::string& value)
{
  if (value.size() < 2 || (value.front() != '"' && value.front() != '\'') || value.back() != value.front())
    return value;
  std::string text;
  for (size_t i = 1; i + 1 < value.size(); ++i) {
    // A backslash escapes the next character, so "a\"b" in quotes yields a"b; a backslash just
    // before the closing quote is kept as written.
    if (value[i] == '\\' && i + 2 < value.size())
      ++i;
    text += value[i];
  }
  return text;
}

std::string osReleaseValue(const std::string& key)
{
  // The file under /etc wins; /usr/lib is searched only when the key is not found there.
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::istringstream lines(readSmallFile(path));
    for (std::string line; std::getline(lines, line);) {
      if (line.compare(0, key.size() + 1, key + "=") == 0)
        return unquote(line.substr(key.size() + 1));
    }
  }
  return {};
}

std::string localeForMessages()
{
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0')
      return value;
  }
  return {};
}

bool isLetters(const std::string& text)
{
  if (text.empty())
    return false;
  for (const char c : text) {
    if (!std::isalpha(static_cast<unsigned char>(c)))
      return false;
  }
  return true;
}

}  // namespace

std::string operatingSystemName()
{
  const std::string prettyName = osReleaseValue("PRETTY_NAME");
  if (!prettyName.empty())
    return prettyName;
  utsname system{};
  if (uname(&system) == 0)
    return std::string(system.sysname) + " " + system.release;
  return "Linux";
}

bool isOperatingSystem64Bit()
{
  utsname system{};
  if (uname(&system) != 0)
    return sizeof(void*) == 8;
  const std::string machine = system.machine;
  // This matches names such as x86_64, aarch64 and ppc64le; s390x has no "64" in its name, so it
  // is named outright.
  return machine.find("64") != std::string::npos || machine == "s390x";
}

std::string displayLanguage()
{
  // "language[_REGION][.codeset][@modifier]"
  std::string locale = localeForMessages();
  // "de_DE.UTF-8@euro" becomes "de_DE", then language "de" and region "DE", which gives "de-DE";
  // "C" and "POSIX" fail the two-to-three-letter test and give "en".
  locale = locale.substr(0, locale.find_first_of(".@"));
  const size_t underscore = locale.find('_');
  const std::string language = locale.substr(0, underscore);
  if (language.size() < 2 || language.size() > 3 || !isLetters(language))
    return "en";
  if (underscore == std::string::npos)
    return language;
  const std::string region = locale.substr(underscore + 1);
  // A trailing "_" or a region containing digits leaves the language alone.
  return isLetters(region) ? language + "-" + region : language;
}

std::string logonName()
{
  const passwd* user = getpwuid(geteuid());
  return user != nullptr ? user->pw_name : std::string();
}

bool isUserRoot()
{
  return geteuid() == 0;
}

}  // namespace brevlan
