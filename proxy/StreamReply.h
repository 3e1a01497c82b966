#pragma once

#include <istream>
#include <ostream>

// A "BrevlanStream" reply: the media server names a program whose standard output is the body.

void serveStream(std::istream& replyBody, std::ostream& clientOut);
/// Reads the program and its arguments from replyBody (a JSON array), starts it and streams its
/// output to clientOut (whose head is already sent) in blocks of the "buffer" setting. Bad
/// arguments and a "buffer" that is not an integer throw; later failures go to standard error.
