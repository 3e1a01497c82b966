#pragma once
// The developer's transcoder launch test: starts the transcoder on a media file and stops it again,
// to watch the process's resources over many launches.

#include <string>

// One launch: starts transcoderPath (a path, or a name looked up on PATH) with its output thrown
// away, waits until it runs, asks it to terminate and reaps it. Throws Poco::FileNotFoundException
// when the program cannot be found or executed, and Poco::SystemException when it cannot start.
void runTranscoderTest(const std::string& transcoderPath, const std::string& inputPath);
