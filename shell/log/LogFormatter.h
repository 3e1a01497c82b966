#pragma once
// The log window's line format: the local time as "[%H:%M:%S] ", then the message.

#include <wx/log.h>

namespace brevlan::log {

class LogFormatter : public wxLogFormatter {
public:
  ~LogFormatter() override;

  wxString Format(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) const override;
};

// The line for a message logged at `when` (milliseconds since 1970), in local time.
wxString formatLogLine(long long when, const wxString& message);

}  // namespace brevlan::log
