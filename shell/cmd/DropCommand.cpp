// dndFiles: hands the page the first file of the last drop on its window, once.
#include "cmd/GuiCommands.h"

#include "windows/WebFrame.h"

namespace brevlan {

wxString gxDndFiles(wxWindow* caller, JsonValue&, JsonValue& result)
{
  auto* frame = dynamic_cast<WebFrame*>(caller);
  if (frame == nullptr || frame->droppedFile.empty())
    return wxString();
  result = JsonValue(JsonType::Array);
  result.Append(JsonValue(frame->droppedFile));
  frame->droppedFile.clear();
  return wxString();
}

}  // namespace brevlan
