#pragma once
// Numbers as picture headers store them.

#include <cstdint>

namespace brevlan {

// The 16-bit number stored least significant byte first at `bytes`.
inline int littleEndian16(const unsigned char* bytes)
{
  return bytes[0] | (bytes[1] << 8);
}

// The 32-bit number stored most significant byte first at `bytes`.
inline std::uint32_t bigEndian32(const unsigned char* bytes)
{
  return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) | bytes[3];
}

}  // namespace brevlan
