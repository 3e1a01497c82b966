#pragma once
// How the agent's heap keeps memory it has freed.

namespace brevlan {

// Lets the heap keep a few megabytes it has freed, instead of handing them back to the system after
// every request: each picture is decoded into buffers of much the same sizes as the last one's, and
// memory freshly taken from the system costs a page fault per page on first touch. Larger blocks
// still come from and go back to the system at once, so a huge picture leaves nothing behind.
void keepFreedMemoryForReuse();

}  // namespace brevlan
