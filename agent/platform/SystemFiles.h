#pragma once
// Reading the small text files the kernel and the distribution keep system facts in.

#include <string>
#include <vector>

namespace brevlan {

// The whole content of a small file, or empty when it cannot be read.
std::string readSmallFile(const std::string& path);

// The content up to the first line feed, or empty when the file cannot be read.
std::string readFirstLine(const std::string& path);

// The names in a folder, without "." and "..", in the order the file system lists them.
std::vector<std::string> folderEntryNames(const std::string& path);

}  // namespace brevlan
