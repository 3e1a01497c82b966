/*
 * Reads one symbolic link's target and returns it as a full path, resolved against the link's own
 * folder.
 */
#include "platform/SymbolicLink.h"

#include "platform/Utf8Text.h"

#include <unistd.h>
#include <climits>

#include <string>

namespace brevlan {

juce::String linkTarget(const juce::String& path)
{
  if (path.isEmpty())
    return {};
  std::string target(PATH_MAX, '\0');
  const ssize_t length = ::readlink(path.toRawUTF8(), target.data(), target.size());
  // A target that fills the whole buffer may have been cut short, so it is refused, not returned
  // truncated.
  if (length <= 0 || static_cast<size_t>(length) >= target.size())
    return {};
  target.resize(static_cast<size_t>(length));
  // The link's bytes are not promised to be UTF-8.
  const juce::String text = textFromSystem(target);
  return juce::File(path).getSiblingFile(text).getFullPathName();
}

}  // namespace brevlan
