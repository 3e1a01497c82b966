#pragma once
// Numbers as picture headers store them.

namespace brevlan {

// The 16-bit number stored least significant byte first at `bytes`.
inline int littleEndian16(const unsigned char* bytes)
{
  return bytes[0] | (bytes[1] << 8);
}

}  // namespace brevlan
