#pragma once
// The bound on the work of one thumbnail: whatever a file claims, its decode runs in the agent's
// decode worker, a child process that is ended when a job overruns its time or breaks, and that
// holds at most a bounded amount of memory more than when the job began. The worker is confined
// to decoding (DecodeRole.h): it reads the files the agent opens and hands it, and hands back the
// thumbnail's bytes or the picture's members, which the agent checks (DecodeMessages.h) before it
// writes the target or answers. The agent answers the next request either way.

#include "media/DecodeMessages.h"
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

// Has the worker make the thumbnail with the maker's decoding part (Thumbnails.h) and writes what
// it gives; fails with the maker's own error, with the maker's text for a picture it could not
// load when the worker overran a bound, broke (a crash, an allocation it cannot survive) or gave a
// reply that is not what was asked, or with a decoder failure (isDecoderFailure).
juce::Result decodeInWorker(DecodeJob job, const ScaleRequest& request, const juce::String& iconFile = {});

// Has the worker read the picture's `minfo` members (decodedImageInfo) and sets them on `info`;
// "Unable to load image" when the worker overran a bound, broke or gave no members, or a decoder
// failure.
juce::Result imageInfoInWorker(juce::DynamicObject& info, const juce::String& path, int index);

// Whether the failure is the decoder's rather than the file's: no worker could be started ("Unable
// to start the decoder"), or none could confine itself ("Unable to confine the decoder"). Each is
// logged as it happens. A request fails with it as a whole, never answering as if the file were
// no picture.
bool isDecoderFailure(const juce::Result& result);

// Starts the decode worker ahead of the first thumbnail, which would otherwise wait for it.
void startDecodeWorker();

// In the worker: bounds the memory of the work that follows to what the worker holds now plus
// decodeAddressSpace. A maker that first maps its file calls it once the file is mapped, so that
// only what the decode takes counts.
void boundDecodeMemory();

}  // namespace brevlan
