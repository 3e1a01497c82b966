#pragma once
// A fresh folder for one test, removed with everything in it at the end.

#include <filesystem>
#include <string>

namespace testsupport {

class TempFolder {
public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return root; }
  std::string operator/(const std::string& relative) const { return (root / relative).string(); }

private:
  std::filesystem::path root;
};

// Writes the text to the file, creating missing folders.
void writeFile(const std::string& path, const std::string& text);

// The whole content of a file, or empty text.
std::string readFile(const std::string& path);

}  // namespace testsupport
