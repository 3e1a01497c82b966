#include "PortOption.h"

#include "OptionNumber.h"

#include <limits>

// Narrows the shared option-number parse to an int, giving -1 when unparsed or out of range.
int parsePortOption(const std::string& text)
{
  const std::optional<long long> number = parseOptionNumber(text);
  if (!number || *number > std::numeric_limits<int>::max() || *number < std::numeric_limits<int>::min())
    return -1;
  return static_cast<int>(*number);
}
