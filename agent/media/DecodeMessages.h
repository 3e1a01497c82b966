#pragma once
// The messages between the agent and its decode worker: a job (the work, the request, the names of
// the files handed with it), and the worker's reply. The agent takes nothing from a reply without
// checking it, because the worker runs the decoders on untrusted files and may be in a hostile
// file's hands: only a JPEG of at most the asked size, the picture members of `minfo`, each of its
// type, or one of the maker's own error texts gets through.

#include "media/Thumbnails.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

namespace brevlan {

// The work that goes to the worker: the three thumbnail makers, and the facts of a picture whose
// format is decoded whole even when only its header is asked for.
enum class DecodeJob { image, pdf, icon, imageInfo };

// A job as the worker receives it.
struct JobMessage {
  DecodeJob job = DecodeJob::image;
  ScaleRequest request;
  juce::String iconFile;
  // The names the files handed with the job were opened by, in the order they were handed.
  juce::StringArray handed;
};

std::string jobText(const JobMessage& message);
JobMessage jobOf(const std::string& text);

// The worker's replies: a thumbnail's JPEG bytes, a picture's members, or the maker's failure.
std::string thumbnailReply(const std::string& jpeg);
std::string membersReply(const juce::DynamicObject& members);
std::string errorReply(const juce::String& text);

// The most bytes a reply to the job may take: a JPEG of the asked size at worst, a few members, or
// an error text.
std::uint32_t maxReplyBytes(const JobMessage& message);

// What the agent takes from a reply.
struct ReplyReading {
  enum class Kind {
    thumbnail,  // `jpeg` holds a JPEG of at most the asked size
    members,    // `members` holds the picture members, each of its type
    failure,    // `text` is one of the maker's error texts
    refused,    // nothing is taken; `text` says why
  };
  Kind kind = Kind::refused;
  std::string jpeg;
  juce::DynamicObject::Ptr members{new juce::DynamicObject()};
  juce::String text;
};

// Checks the worker's reply to the job and takes what may be taken from it.
ReplyReading readReply(const JobMessage& message, std::string reply);

}  // namespace brevlan
