#include "CommandCall.h"

#include "cmd/GuiCommandTable.h"
#include "json/JsonReader.h"
#include "json/JsonWriter.h"

#include <cstdlib>
#include <stdexcept>

namespace commandtest {

CommandOutcome callCommand(const char* name, const char* args, wxWindow* caller) {
  wxJSONValue arguments;
  if (args != noText && wxJSONReader(4).Parse(wxString::FromUTF8(args), &arguments) != 0) {
    throw std::invalid_argument(std::string("bad test arguments: ") + args);
  }
  wxJSONValue result(wxJSONTYPE_INVALID);
  CommandOutcome outcome;
  outcome.error = brevlan::runGuiCommand(name, caller, arguments, result);
  outcome.result = noResult;
  if (result.IsValid()) wxJSONWriter().Write(result, outcome.result);
  return outcome;
}

}  // namespace commandtest
