/*
 * Lists the interfaces that hold IPv4 addresses through getifaddrs, and picks the machine's
 * hardware address from /sys/class/net. Each interface there with a well-formed, non-zero address
 * is collected together with whether it is backed by a device and its index, and the most
 * preferred one is chosen.
 */
#include "platform/NetworkInterfaces.h"

#include "platform/SystemFiles.h"

#include <ifaddrs.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

namespace brevlan {
namespace {

const char* const netClassFolder = "/sys/class/net/";

struct HardwareInterface {
  bool physical;
  long index;
  std::string address;
};

// "02:fc:00:00:00:01" -> "02-fc-00-00-00-01"; empty for anything but six non-zero bytes.
std::string formatHardwareAddress(const std::string& sysfsAddress)
{
  // Six bytes of two hex digits each, with five separators between them, make exactly 17
  // characters.
  if (sysfsAddress.size() != 17)
    return {};
  std::string formatted = sysfsAddress;
  bool allZero = true;
  for (size_t i = 0; i < formatted.size(); ++i) {
    char& c = formatted[i];
    // Every third character, at positions 2, 5, 8, 11 and 14, must be a colon.
    if (i % 3 == 2) {
      if (c != ':')
        return {};
      c = '-';
      continue;
    }
    if (!std::isxdigit(static_cast<unsigned char>(c)))
      return {};
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    allZero = allZero && c == '0';
  }
  return allZero ? std::string() : formatted;
}

std::vector<HardwareInterface> hardwareInterfaces()
{
  std::vector<HardwareInterface> found;
  for (const std::string& name : folderEntryNames(netClassFolder)) {
    const std::string folder = netClassFolder + name + "/";
    std::string address = formatHardwareAddress(readFirstLine(folder + "address"));
    if (address.empty())
      continue;
    // Only an interface backed by a device has a device entry in its sysfs folder; virtual
    // interfaces lack it.
    const bool physical = access((folder + "device").c_str(), F_OK) == 0;
    // An unreadable ifindex gives 0, which puts that interface first among its kind.
    const long index = std::strtol(readFirstLine(folder + "ifindex").c_str(), nullptr, 10);
    found.push_back({physical, index, std::move(address)});
  }
  return found;
}

}  // namespace

std::vector<std::string> ipv4InterfaceNames()
{
  std::vector<std::string> names;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0)
    return names;
  const std::unique_ptr<ifaddrs, void (*)(ifaddrs*)> owner(list, &freeifaddrs);
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
      continue;
    const std::string name = entry->ifa_name;
    // getifaddrs yields one entry per address, so without this check an interface with several
    // IPv4 addresses would be listed more than once.
    if (std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(name);
  }
  return names;
}

std::string machineHardwareAddress()
{
  std::vector<HardwareInterface> interfaces = hardwareInterfaces();
  if (interfaces.empty())
    return {};
  const auto preferred = std::min_element(interfaces.begin(), interfaces.end(),
                                          [](const HardwareInterface& a, const HardwareInterface& b) {
                                            // Physical interfaces come before virtual ones, then
                                            // lower indexes win: a device-backed interface with
                                            // index 2 beats a virtual one with index 1. Among
                                            // equal interfaces, min_element keeps the first one
                                            // listed.
                                            if (a.physical != b.physical)
                                              return a.physical;
                                            return a.index < b.index;
                                          });
  return preferred->address;
}

}  // namespace brevlan
