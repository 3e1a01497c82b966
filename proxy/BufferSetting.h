#pragma once

#include <Poco/Util/AbstractConfiguration.h>

// The "buffer" setting: the block size, in bytes, of every stream reply's copy.

bool bufferSettingInRange(const Poco::Util::AbstractConfiguration& config);
/// False when "buffer" is an integer below 1 or above 64 MiB (too large for 64 bits included), so
/// that no stream can start with a block size it cannot use. True when it is unset, in range, or
/// not an integer at all (which each stream start then refuses on its own).
