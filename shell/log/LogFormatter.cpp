/*
 * Gives the log window its line format by turning a record's millisecond timestamp into local
 * wall-clock time ahead of the message.
 */
#include "log/LogFormatter.h"

#include <wx/datetime.h>

namespace brevlan::log {

LogFormatter::~LogFormatter() = default;

wxString formatLogLine(const long long when, const wxString& message)
{
  return wxDateTime(wxLongLong(when)).Format("[%H:%M:%S] ") + message;
}

wxString LogFormatter::Format(wxLogLevel, const wxString& message, const wxLogRecordInfo& info) const
{
  return formatLogLine(info.timestampMS, message);
}

}  // namespace brevlan::log
