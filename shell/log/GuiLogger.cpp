/*
 * The program's log target: every record is first written to the test journal as "log
 * <level>\t<text>", and only records that isShownToUser accepts go on to wxLogGui. wxLogGui's
 * display calls come back here and are sent to dialogs() in place of the toolkit's own message
 * boxes.
 */
#include "log/GuiLogger.h"

#include "dialogs/Dialogs.h"
#include "log/TestJournal.h"

namespace brevlan::log {

GuiLogger::~GuiLogger() = default;

bool isShownToUser(const wxLogLevel level)
{
  // wxLogLevel counts up from fatal (0), so levels 0 to 2 pass, and message (3), status and info
  // records are only journaled.
  return level <= wxLOG_Warning;
}

void GuiLogger::DoLogRecord(const wxLogLevel level, const wxString& message, const wxLogRecordInfo& info)
{
  // Every record of the run passes here, also those the log window showed first.
  journalLine(wxString::Format("log %lu\t", static_cast<unsigned long>(level)) + journalEscape(message));
  // The journal line is written before this check, so a record the user never sees still reaches
  // the tests.
  if (isShownToUser(level))
    wxLogGui::DoLogRecord(level, message, info);
}

void GuiLogger::DoShowSingleLogMessage(const wxString& message, const wxString& title, const int style)
{
  dialogs().messageBox(nullptr, message, title, wxOK | style);
}

void GuiLogger::DoShowMultipleLogMessages(const wxArrayString& messages, const wxArrayInt& severities,
                                          const wxArrayLong& times, const wxString& title, const int style)
{
  dialogs().logRecords(messages, severities, times, title, style);
}

}  // namespace brevlan::log

namespace brevlan {

void installGuiLogger()
{
  wxLog::SetActiveTarget(new log::GuiLogger());
}

}  // namespace brevlan
