#pragma once
// Reading the small text files the kernel and the distribution keep system facts in.

#include <string>
#include <vector>

namespace brevlan {

// The content of a small file (its first MiB), or empty when it cannot be read. Never throws: a
// file that goes away while it is read (a process that ends) reads as empty.
std::string readSmallFile(const std::string& path);

// The content up to the first line feed (within the first MiB), or empty when the file cannot be
// read.
std::string readFirstLine(const std::string& path);

// The names in a folder, without "." and "..", in the order the file system lists them.
std::vector<std::string> folderEntryNames(const std::string& path);

}  // namespace brevlan
