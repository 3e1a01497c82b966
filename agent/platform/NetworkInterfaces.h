#pragma once
// The machine's network interfaces, as the kernel reports them.

#include <string>
#include <vector>

namespace brevlan {

// Names of the interfaces that hold an IPv4 address, each once, in the order the kernel lists them.
std::vector<std::string> ipv4InterfaceNames();

// The hardware address that identifies this machine, as six two-digit lower-case hexadecimal
// bytes joined by "-": the first usable address of a physical interface in interface-index
// order, else of any interface; all-zero addresses do not count. Empty when there is none.
std::string machineHardwareAddress();

}  // namespace brevlan
