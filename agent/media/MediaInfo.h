#pragma once
// File and media facts shared by the `minfo` and `scale` commands.

#include <juce_core/juce_core.h>

namespace brevlan {

// Sets the file members of `minfo` on `info`. `path` is replaced by a symbolic link's target when
// the link is followed; `extension` receives the extension (lower case, without its dot, once a
// file is found); `entryType` becomes 1 for a file, 2 for a folder, and is left as it was when the
// entry cannot be read. Returns true when the entry's attributes were read.
bool fileInfo(juce::DynamicObject& info, juce::String& path, juce::String& extension, int& entryType);

// The file's size in bytes, 0 when it cannot be read.
juce::int64 fileSize(const juce::String& path);

// The FreeImage format of the file (by content, else by name) when FreeImage can read it, else -1.
int detectImageFormat(const juce::String& path);

// Sets the image members of `minfo`; fails when the image cannot be recognised or read. JPEG and
// TIFF headers, and PNG headers of a few small chunks, are read in the agent; every other in the
// decode worker.
juce::Result imageInfo(juce::DynamicObject& info, const juce::String& path, int index);

// The decoding part of imageInfo, which runs in the decode worker (BoundedDecode.h).
juce::Result decodedImageInfo(juce::DynamicObject& info, const juce::String& path, int index);

// Sets the PDF members of `minfo`; fails when the document cannot be mapped or read.
juce::Result pdfInfo(juce::DynamicObject& info, const juce::String& path, int index);

// The `formats` list: [description, extensions] of every FreeImage format, in format order.
juce::Array<juce::var> supportedFormats();

// Every extension of the FreeImage formats, in format order, built on first use.
const juce::StringArray& imageExtensions();

}  // namespace brevlan
