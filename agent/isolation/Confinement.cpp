#include "isolation/Confinement.h"

#include "isolation/ReadOnlyFolders.h"
#include "isolation/SystemCallFilter.h"

#include <cstdlib>

namespace brevlan {

juce::Result confineToDecoding(const Allowance& allowance)
{
  if (std::getenv("BREVLAN_TEST_UNCONFINABLE") != nullptr)
    return juce::Result::fail("the filter was not loaded (BREVLAN_TEST_UNCONFINABLE)");
  // The file-system rules first: once the filter is loaded, the calls that set them are refused.
  const juce::Result reading = restrictToReadingIn(allowance.readableFolders);
  if (reading.failed())
    return reading;
  return loadSystemCallFilter(allowance.channel);
}

}  // namespace brevlan
