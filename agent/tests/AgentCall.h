#pragma once
// Runs one agent command in this process, as the line protocol does: a fresh, empty result
// object for every call.

#include "commands/Commands.h"

#include <juce_core/juce_core.h>

#include <string>

namespace mediatest {

struct Reply {
  juce::Result outcome = juce::Result::ok();
  juce::var result;
};

inline Reply callCommand(const char* name, const juce::var& args)
{
  Reply reply;
  reply.result = juce::var(new juce::DynamicObject());
  reply.outcome = brevlan::dispatchCommand(name, args, reply.result, brevlan::agentCommands());
  return reply;
}

// A JSON object literal as the request's arguments.
inline juce::var jsonArgs(const std::string& json)
{
  return juce::JSON::parse(juce::String::fromUTF8(json.c_str()));
}

// The names of an object's members, in order, joined by ",".
inline juce::String memberNames(const juce::var& object)
{
  juce::StringArray names;
  if (auto* dynamic = object.getDynamicObject()) {
    for (const auto& member : dynamic->getProperties())
      names.add(member.name.toString());
  }
  return names.joinIntoString(",");
}

// Quotes a path for a JSON text.
inline std::string quoted(const juce::String& text)
{
  return juce::JSON::toString(text).toStdString();
}

}  // namespace mediatest
