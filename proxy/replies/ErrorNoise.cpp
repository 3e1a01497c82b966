/*
 * Lists the texts that mark a transcoder's error line as noise, and tests a line against each in
 * turn, stopping at the first match.
 */
#include "replies/ErrorNoise.h"

const char* const errorNoiseTexts[14] = {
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

bool isErrorNoise(const std::string& line)
{
  for (const char* text : errorNoiseTexts)
  {
    // A match may sit anywhere in the line, and letter case must agree.
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}
