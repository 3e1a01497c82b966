#pragma once

#include <Poco/Util/AbstractConfiguration.h>

#include <cstddef>
#include <string>

// The "buffer" setting: the block size, in bytes, of every stream reply's copy. The start-up check
// and every stream start read it with the same function, so a value that passes at start never
// fails a stream on its range.

std::size_t parseBufferOption(const std::string& text);
/// Reads text as parseOptionNumber reads command-line numbers. Throws Poco::SyntaxException "Not a
/// valid integer" with the text when it is not a number, Poco::RangeException when the number is
/// below 1 or above 64 MiB (67108864).

std::size_t bufferSize(const Poco::Util::AbstractConfiguration& config);
/// The setting's text, taken literally ("${...}" is not expanded), read by parseBufferOption; 4096
/// when it is not set. Throws as parseBufferOption does.

bool bufferSettingInRange(const Poco::Util::AbstractConfiguration& config);
/// False when bufferSize would throw Poco::RangeException. True when the setting is unset, in range,
/// or not a number at all (which each stream start then refuses on its own).
