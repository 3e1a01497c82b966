#pragma once
// Collects the toolkit's log records while it lives, so tests can check texts and levels.

#include <wx/log.h>

#include <string>
#include <utility>
#include <vector>

class LogCapture : public wxLog {
public:
  LogCapture() : previous(wxLog::SetActiveTarget(this)) {}
  ~LogCapture() override { wxLog::SetActiveTarget(previous); }

  std::vector<std::pair<wxLogLevel, std::string>> records;

  bool has(wxLogLevel level, const std::string& text) const
  {
    for (const auto& record : records) {
      if (record.first == level && record.second == text)
        return true;
    }
    return false;
  }

protected:
  void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
  {
    records.emplace_back(level, std::string(message.utf8_str()));
  }

private:
  wxLog* previous;
};
