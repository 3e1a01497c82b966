/*
 * Gathers error bytes in _pending until a line feed or the maxLine cap ends a line, then echoes
 * that line unless it is empty or noise; finish echoes whatever is left.
 */
#include "replies/ErrorLines.h"

#include "replies/ErrorEcho.h"
#include "replies/ErrorNoise.h"

#include <algorithm>

void ErrorLines::add(const char* data, std::size_t size)
{
  const char* const end = data + size;
  while (data < end)
  {
    const char* const feed = std::find(data, end, '\n');
    // With 8190 bytes pending, only 2 more are taken, and that 8192-byte piece is echoed as a line
    // of its own.
    const std::size_t taken = std::min(static_cast<std::size_t>(feed - data), maxLine - _pending.size());
    _pending.append(data, taken);
    data += taken;
    if (_pending.size() == maxLine)
    {
      echoPending();
      continue;
    }
    if (data == feed && feed != end)
    {
      echoPending();
      ++data;
    }
  }
}

void ErrorLines::finish()
{
  echoPending();
}

void ErrorLines::echoPending()
{
  if (!_pending.empty() && !isErrorNoise(_pending)) ErrorEcho::writeLine(_pending);
  _pending.clear();
}
