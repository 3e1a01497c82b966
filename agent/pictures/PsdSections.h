#pragma once
// Whether the lengths a PSD file declares for its sections lie within the file.

#include <cstdio>

namespace brevlan {

// False for a PSD file whose colour mode data, image resources (and each resource block within
// them, walked as the picture library walks them) or layer and mask information reach past the
// file's end, or that ends before it declares them. The library takes each such length as given:
// it allocates and fills a block of that size before it reads a byte of it, so a file of a few
// bytes could cost gigabytes and seconds. True for every other file, the stream left where it was.
// `fileSize` is the file's size in bytes.
bool psdSectionsWithinFile(std::FILE* stream, long long fileSize);

}  // namespace brevlan
