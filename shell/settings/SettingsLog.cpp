#include "settings/SettingsLog.h"

#include <wx/log.h>

#include <set>

namespace {

// The texts already reported in this run: a store that fails at every write reports it once.
std::set<wxString>& reportedTexts()
{
  static std::set<wxString> texts;
  return texts;
}

void reportOnce(const wxString& text)
{
  if (text.empty() || !reportedTexts().insert(text).second)
    return;
  // An information record: the log window shows it; the logger of message boxes lets it pass.
  wxLogMessage("Settings: %s", text);
}

}  // namespace

class SettingsLogScope::Collector : public wxLog {
public:
  Collector() : previous(wxLog::SetActiveTarget(this)) {}
  ~Collector() override { wxLog::SetActiveTarget(previous); }

  wxString text() const { return collected; }

protected:
  void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override
  {
    // A call that retries reports the same thing again.
    if (collected.find(message) != wxString::npos)
      return;
    if (!collected.empty())
      collected += " ";
    collected += message;
  }

private:
  wxLog* const previous;
  wxString collected;
};

namespace {

bool& scopeOpen()
{
  static bool open = false;
  return open;
}

}  // namespace

SettingsLogScope::SettingsLogScope()
{
  if (scopeOpen())
    return;
  scopeOpen() = true;
  collector = std::make_unique<Collector>();
}

SettingsLogScope::~SettingsLogScope()
{
  if (!collector)
    return;
  const wxString text = collector->text();
  collector.reset();
  scopeOpen() = false;
  reportOnce(text);
}
