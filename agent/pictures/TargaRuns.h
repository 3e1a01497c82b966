#pragma once
// Whether FreeImage's reader of run-length TGA pictures sees only bytes of the file.

#include <cstdio>

namespace brevlan {

// False for a run-length TGA file whose runs hold fewer bytes than one pixel for each row. The
// library reads runs through a buffer of (bytes after the header) / rows bytes; one smaller than a
// pixel is read past its end, and an empty one is never filled, so the picture would be made of
// whatever memory held before. Only a cut picture, or one whose runs span rows, is that short. True
// for every other file, the stream left where it was. `fileSize` is the file's size in bytes.
bool targaRunsFitReader(std::FILE* stream, long long fileSize);

}  // namespace brevlan
