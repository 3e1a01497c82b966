/*
 * Parses the test's JSON arguments, runs the named command through runGuiCommand as the bridge
 * does, and returns its error text with any result written as one-line JSON.
 */
#include "CommandCall.h"

#include "cmd/GuiCommandTable.h"
#include "json/JsonReader.h"
#include "json/JsonWriter.h"

#include <stdexcept>

using brevlan::JsonReader;
using brevlan::JsonType;
using brevlan::JsonValue;
using brevlan::JsonWriter;

namespace commandtest {

CommandOutcome callCommand(const char* name, const char* args, wxWindow* caller)
{
  JsonValue arguments;
  if (args != noText && JsonReader(4).Parse(wxString::FromUTF8(args), &arguments) != 0) {
    throw std::invalid_argument(std::string("bad test arguments: ") + args);
  }
  // Starts Invalid so that a command that writes nothing comes back as noResult rather than as
  // some JSON text.
  JsonValue result(JsonType::Invalid);
  CommandOutcome outcome;
  outcome.error = brevlan::runGuiCommand(name, caller, arguments, result);
  outcome.result = noResult;
  if (result.IsValid())
    JsonWriter().Write(result, outcome.result);
  return outcome;
}

}  // namespace commandtest
