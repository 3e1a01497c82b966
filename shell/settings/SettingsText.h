#pragma once
// The settings file's bytes as the toolkit's store reads them, and back. The file is read as UTF-8
// line by line: the store is given one text it can read whole, so one bad byte never turns the rest
// of the file into other characters. A line that is not UTF-8 text reaches the store as a stand-in
// that holds no value, and the line's own bytes take the stand-in's place when the file is written.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class SettingsText {
public:
  // Splits the file's bytes into lines as the store does (LF, CR LF or CR; a last line without an
  // end counts; UTF-8 byte-order marks at the start are dropped, as the store drops them).
  explicit SettingsText(const std::string& fileBytes);

  // What the store reads: UTF-8 text, every line ended by "\n".
  const std::string& storeText() const { return text; }

  // The numbers (from 1) of the lines the store does not read: lines that are not UTF-8 text, or
  // that hold a NUL byte, which would cut the line short when the store writes it back.
  const std::vector<std::size_t>& heldLines() const { return held; }

  // The file's bytes for what the store writes (its lines ended by "\n"): each stand-in line is
  // the line it stands for again, byte for byte.
  std::string fileBytes(const std::string& storeOutput) const;

private:
  void addLine(const std::string& line);

  // Control characters that no line of the file holds in a row this long, so that no line of the
  // file can look like a stand-in.
  std::string marker;
  std::string text;
  std::vector<std::size_t> held;
  std::size_t lineCount = 0;
  // Each stand-in line and the bytes of the line it stands for.
  std::map<std::string, std::string> standIns;
};
