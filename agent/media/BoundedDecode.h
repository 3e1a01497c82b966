#pragma once
// The bound on the work of one thumbnail: whatever a file claims, its decode runs in the agent's
// decode worker, a child process that is ended when a job overruns its time or breaks, and that
// holds at most a bounded amount of memory more than when the job began. The worker may read
// files but not write them, start programs or open sockets: it hands the thumbnail's bytes back,
// and the agent writes the target. The agent answers the next request either way.

#include "media/Thumbnails.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdint>

namespace brevlan {

// The most wall time one decode takes before it is ended (the test-only environment variable
// BREVLAN_TEST_DECODE_SECONDS sets a shorter one).
constexpr std::chrono::seconds decodeTime(60);

// The most memory one decode takes, as address space beyond what the worker holds when the job
// begins: room for the largest picture within the pixel budget at 16 bits per channel, no more.
constexpr std::int64_t decodeAddressSpace = std::int64_t(2) << 30;

// The work that goes to the worker: the three thumbnail makers, and the facts of a picture whose
// format is decoded whole even when only its header is asked for.
enum class DecodeJob { image, pdf, icon, imageInfo };

// Has the worker make the thumbnail with the maker's decoding part (Thumbnails.h) and gives its
// result; when the worker overran a bound or broke (a crash, an allocation it cannot survive), the
// maker's text for a picture it could not load instead.
juce::Result decodeInWorker(DecodeJob job, const ScaleRequest& request, const juce::String& iconFile = {});

// Has the worker read the picture's `minfo` members (decodedImageInfo) and sets them on `info`;
// "Unable to load image" when the worker overran a bound or broke.
juce::Result imageInfoInWorker(juce::DynamicObject& info, const juce::String& path, int index);

// Starts the decode worker ahead of the first thumbnail, which would otherwise wait for it.
void startDecodeWorker();

// In the worker: bounds the memory of the work that follows to what the worker holds now plus
// decodeAddressSpace. A maker that first maps its file calls it once the file is mapped, so that
// only what the decode takes counts.
void boundDecodeMemory();

}  // namespace brevlan
