// winPropGet, winPropSet and winPropDel: small JSON values of one web window's page, gone with
// the window. From any other window they do nothing.
#include "cmd/GuiCommands.h"

#include "windows/WebFrame.h"

namespace brevlan {

namespace {

JsonStore* callerProps(wxWindow* caller)
{
  auto* frame = dynamic_cast<WebFrame*>(caller);
  return frame != nullptr ? &frame->windowProps : nullptr;
}

}  // namespace

wxString gxWinPropGet(wxWindow* caller, JsonValue& args, JsonValue& result)
{
  if (args.Size() != 1)
    return "winPropGet command requires one argument";
  JsonStore* props = callerProps(caller);
  if (props == nullptr)
    return wxString();
  const auto found = props->find(args.ItemAt(0).AsString());
  if (found != props->end())
    result = found->second;
  return wxString();
}

wxString gxWinPropSet(wxWindow* caller, JsonValue& args, JsonValue&)
{
  if (args.Size() != 2)
    return "winPropSet command requires two arguments";
  JsonStore* props = callerProps(caller);
  if (props != nullptr)
    (*props)[args.ItemAt(0).AsString()] = args.ItemAt(1);
  return wxString();
}

wxString gxWinPropDel(wxWindow* caller, JsonValue& args, JsonValue&)
{
  if (args.Size() != 1)
    return "winPropDel command requires one argument";
  JsonStore* props = callerProps(caller);
  if (props != nullptr)
    props->erase(args.ItemAt(0).AsString());
  return wxString();
}

}  // namespace brevlan
