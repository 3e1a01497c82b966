/*
 * Carries out one bridge call from a page into the program. runBridgeCall takes and clears the
 * clipboard, parses its JSON arguments, passes the command name from the address to the supplied
 * commands, and writes any result back as JSON. Every failure is shown through the port and ends
 * the call without touching the clipboard again.
 */
#include "windows/BridgeCall.h"

#include "json/JsonReader.h"
#include "json/JsonWriter.h"

#include <wx/arrstr.h>

namespace brevlan {

namespace {

const wxString bridgePrefix = "brevlan://";
constexpr int maxReaderErrors = 4;

// Parses the page's arguments; answers the text to show when they cannot be used.
wxString parseArguments(const wxString& text, JsonValue& args)
{
  JsonReader reader(maxReaderErrors);
  // Parse answers the number of errors; the reader's messages are joined line by line for the
  // user.
  if (reader.Parse(text, &args) > 0)
    return wxJoin(reader.GetErrors(), '\n', '\\');
  if (!args.IsArray())
    return "Expecting Array for command argument(s)";
  return wxString();
}

}  // namespace

bool isBridgeUrl(const wxString& url)
{
  return url.StartsWith(bridgePrefix);
}

wxString bridgeCommandName(const wxString& url)
{
  if (url.length() <= bridgePrefix.length())
    return wxString();
  return url.Mid(bridgePrefix.length(), url.length() - bridgePrefix.length() - 1);
}

void runBridgeCall(const wxString& url, wxWindow* caller, BridgePort& port, BridgeCommands commands)
{
  JsonValue args;
  JsonValue result(JsonType::Invalid);
  // The page's arguments never stay on the clipboard, whatever happens next.
  const ClipboardText clipboard = port.readClipboardText();
  port.setClipboardText(wxString());
  if (!clipboard.problem.empty()) {
    port.showError(clipboard.problem);
    return;
  }
  // Empty clipboard text leaves args null, which counts as a call without arguments.
  if (!clipboard.text.empty()) {
    const wxString problem = parseArguments(clipboard.text, args);
    if (!problem.empty()) {
      port.showError(problem);
      return;
    }
  }
  const wxString error = commands(bridgeCommandName(url).ToAscii(), caller, args, result);
  if (!error.empty()) {
    port.showError(error);
    return;
  }
  if (!result.IsValid())
    return;
  wxString json;
  JsonWriter().Write(result, json);
  port.setClipboardText(json);
}

}  // namespace brevlan
