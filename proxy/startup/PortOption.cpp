#include "startup/PortOption.h"

#include "startup/OptionNumber.h"

#include <limits>

int parsePortOption(const std::string& text)
{
  // The magnitude is bounded on both sides alike, as it always was: -2147483648 is refused too.
  const std::optional<long long> number = parseOptionNumber(text);
  if (!number || *number > std::numeric_limits<int>::max() || *number < -std::numeric_limits<int>::max()) return -1;
  return static_cast<int>(*number);
}
