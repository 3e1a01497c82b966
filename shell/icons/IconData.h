#pragma once
// The program's icons as PNG data built into it (generated from shell/icons).

#include <cstddef>

struct EmbeddedIcon {
  int group;  // 100: the program icon, 101: the notification-area icon
  int size;   // width and height in pixels
  const unsigned char* data;
  std::size_t length;
};

extern const EmbeddedIcon embeddedIcons[];
extern const std::size_t embeddedIconCount;
