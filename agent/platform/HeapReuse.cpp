#include "platform/HeapReuse.h"

#include <malloc.h>

namespace brevlan {
namespace {

// Blocks at least this large are mapped on their own and unmapped when freed.
constexpr int ownMappingBytes = 4 << 20;
// Free memory at the top of the heap beyond this is given back to the system.
constexpr int keptFreeBytes = 8 << 20;

}  // namespace

void keepFreedMemoryForReuse()
{
  ::mallopt(M_MMAP_THRESHOLD, ownMappingBytes);
  ::mallopt(M_TRIM_THRESHOLD, keptFreeBytes);
}

}  // namespace brevlan
