#pragma once
// Whether FreeImage's reader of run-length TGA pictures sees only bytes of the file.

#include <cstdio>

namespace brevlan {

// False for a run-length TGA file whose runs hold fewer bytes than one pixel for each row. The
// library reads runs through a buffer of (bytes after the header) / rows bytes; one smaller than
// a pixel is read past its end, and an empty one is never filled, so the picture would be made
// of whatever memory held before. No well-formed picture is that short, but a cut one is. True
// for every other file, the stream left where it was.
bool targaRunsFitReader(std::FILE* stream);

}  // namespace brevlan
