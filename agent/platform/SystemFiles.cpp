#include "SystemFiles.h"

#include <dirent.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace brevlan {

std::string readSmallFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string readFirstLine(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::string line;
  if (in)
    std::getline(in, line);
  return line;
}

std::vector<std::string> folderEntryNames(const std::string& path)
{
  std::vector<std::string> names;
  const std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(path.c_str()), &closedir);
  if (!folder)
    return names;
  while (const dirent* entry = readdir(folder.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..")
      names.push_back(name);
  }
  return names;
}

}  // namespace brevlan
