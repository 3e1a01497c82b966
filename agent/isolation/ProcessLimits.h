#pragma once
// The bounds a child of the agent holds itself to for each piece of work: soft limits, set anew
// for each piece of work, within hard ones that hold for the child's whole life.

#include <chrono>
#include <cstdint>

namespace brevlan {

// Opens what the bounds below read of this process, so that they hold once it is confined. False
// when it cannot.
bool prepareLimits();

// Bounds this process's address space to what it holds now plus `added` bytes: a soft bound,
// which may be set anew, or lifted, for the next piece of work.
void boundAddressSpace(std::int64_t added);

// Lifts a soft bound set by boundAddressSpace, up to the hard one.
void liftAddressSpaceBound();

// The processor time this process has used so far.
std::chrono::seconds processorTimeUsed();

// Ends this process (SIGXCPU) once it has used `added` more processor time than now.
void boundProcessorTime(std::chrono::seconds added);

// Ends this process (SIGKILL) once it has used `total` processor time in all: a bound it cannot
// lift again.
void capProcessorTime(std::chrono::seconds total);

}  // namespace brevlan
