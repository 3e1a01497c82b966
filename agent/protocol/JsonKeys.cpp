#include "protocol/JsonKeys.h"

namespace brevlan {

// Each identifier lives on the heap for the whole run and is never destroyed, so it stays valid
// for code that runs during static destruction.
#define BREVLAN_DEFINE_KEY(key)                                           \
  const juce::Identifier& JsonKeys::key()                                 \
  {                                                                       \
    static const juce::Identifier* const id = new juce::Identifier(#key); \
    return *id;                                                           \
  }
BREVLAN_JSON_KEYS(BREVLAN_DEFINE_KEY)
#undef BREVLAN_DEFINE_KEY

}  // namespace brevlan
