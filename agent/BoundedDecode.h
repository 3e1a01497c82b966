#pragma once
// The bound on the work of one thumbnail: whatever a file claims, its decode runs in a child
// process that is ended when it overruns its time or its memory, and the agent answers the next
// request.

#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdint>
#include <functional>

namespace brevlan {

// The most wall time one decode takes before it is ended (the test-only environment variable
// BREVLAN_TEST_DECODE_SECONDS sets another).
constexpr std::chrono::seconds decodeTime(60);

// The most memory one decode takes, as address space beyond what it shares with the agent: room
// for the largest picture within the pixel budget at 16 bits per channel, and no more.
constexpr std::int64_t decodeAddressSpace = std::int64_t(2) << 30;

// Runs `make` in a child process within those bounds and gives its result; when the child
// overruns a bound or breaks (a crash, an allocation it cannot survive), `overrunError` instead.
juce::Result decodeInChild(const std::function<juce::Result()>& make, const juce::String& overrunError);

}  // namespace brevlan
