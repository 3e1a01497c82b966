#pragma once

#include <map>
#include <string>

// Content types by file extension, for files whose reply names no type of its own.

using MimeTable = std::map<std::string, std::string>;
/// Extension (lower case, without the dot) to content type.

extern const MimeTable mimeTypes;
/// The table of every known extension; filled before main runs, read-only afterwards.

MimeTable buildMimeTable();
/// Builds the extension table from its constant list of pairs.

std::string mimeTypeForPath(const std::string& path);
/// Returns the content type for the extension of the given path (the text after its last dot,
/// ASCII letters lowered), or "application/octet-stream" when there is none or it is unknown.
