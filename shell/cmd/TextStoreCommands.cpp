// textGet, textSet and textDel: small JSON values every window's page shares for the run.
#include "cmd/GuiCommands.h"

namespace brevlan {

// The store is a function-local static, built on the first call and shared by every window until
// the program ends.
JsonStore& textStore()
{
  static JsonStore store;
  return store;
}

wxString gxTextGet(wxWindow*, JsonValue& args, JsonValue& result)
{
  if (args.Size() != 1)
    return "textGet command requires one argument";
  // Keys go through AsString, so a number key 5 and the text key "5" name the same entry; a key
  // not stored leaves `result` as the caller passed it.
  const auto found = textStore().find(args.ItemAt(0).AsString());
  if (found != textStore().end())
    result = found->second;
  return wxString();
}

wxString gxTextSet(wxWindow*, JsonValue& args, JsonValue&)
{
  if (args.Size() != 2)
    return "textSet command requires two arguments";
  // Setting an existing key replaces its value.
  textStore()[args.ItemAt(0).AsString()] = args.ItemAt(1);
  return wxString();
}

wxString gxTextDel(wxWindow*, JsonValue& args, JsonValue&)
{
  if (args.Size() != 1)
    return "textDel command requires one argument";
  textStore().erase(args.ItemAt(0).AsString());
  return wxString();
}

}  // namespace brevlan
