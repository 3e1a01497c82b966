#pragma once
// The noise texts as the transcoders write them, written out here so that a misspelt or missing
// text in the program's own list fails the tests that use this one.

namespace noisetest {

inline const char* const expectedNoiseTexts[] = {
    "AVFrame.format is not set",
    "AVFrame.width or height is not set",
    "MEncoder SVN",
    "Channel layout not specified",
    "No channel layout specified",
    "buffer underflow",
    "packet too large",
    "Last message repeated",
    "max bitrate possibly too small",
    "Broken pipe",
    "av_interleaved_write_frame",
    "Could not find ref with POC",
    "mux_ps mux: Open",
    "stream_out_transcode stream out",
};

}  // namespace noisetest
