#pragma once

#include "replies/BaseStreamer.h"

class DirectStreamer : public BaseStreamer
/// Streams the child's output to the client as it is.
{};
