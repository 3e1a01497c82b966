#pragma once
// Running one agent command in the test's own process, the way the line loop runs it.

#include "CommandTable.h"

#include <juce_core/juce_core.h>

#include <string>

namespace systest {

struct Reply {
  bool ok;
  std::string error;
  juce::var result;
};

inline Reply callCommand(const char* name, const juce::var& args = {})
{
  juce::var result(new juce::DynamicObject());
  const juce::Result outcome = brevlan::dispatchCommand(name, args, result);
  return {outcome.wasOk(), outcome.getErrorMessage().toStdString(), outcome.wasOk() ? result : juce::var()};
}

// A request's arguments as the query form delivers them: an object of texts.
inline juce::var queryArgs(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
  auto* object = new juce::DynamicObject();
  for (const auto& [name, value] : pairs)
    object->setProperty(juce::Identifier(name), juce::String::fromUTF8(value));
  return object;
}

}  // namespace systest
