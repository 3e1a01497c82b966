#pragma once
// What every fuzz target shares: the input as text, and a failed oracle check reported the way a
// sanitizer reports a fault (an abort, so libFuzzer keeps the input as a crash).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

inline std::string fuzzText(const uint8_t* data, size_t size)
{
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Stops the run when an oracle disagrees with the program's code.
#define FUZZ_CHECK(condition, ...)                                                            \
  do {                                                                                        \
    if (!(condition)) {                                                                       \
      std::fprintf(stderr, "ORACLE MISMATCH at %s:%d: %s\n", __FILE__, __LINE__, #condition); \
      std::fprintf(stderr, __VA_ARGS__);                                                      \
      std::fprintf(stderr, "\n");                                                             \
      std::abort();                                                                           \
    }                                                                                         \
  } while (false)
