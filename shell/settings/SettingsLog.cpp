#include "settings/SettingsLog.h"

#include <wx/log.h>

#include <set>
#include <utility>
#include <vector>

namespace {

// The causes already reported in this run: a store that fails at every write reports it once.
std::set<wxString>& reportedCauses()
{
  static std::set<wxString> causes;
  return causes;
}

using Problems = std::vector<std::pair<wxString, wxString>>;

// The problems reported while a scope is open, told once it has closed (so that they reach the
// program's log, not the scope's collector). Null while no scope is open.
Problems*& openScopeProblems()
{
  static Problems* problems = nullptr;
  return problems;
}

void tell(const wxString& cause, const wxString& text)
{
  if (text.empty() || !reportedCauses().insert(cause).second)
    return;
  // An information record: the log window shows it; the logger of message boxes lets it pass.
  wxLogMessage("Settings: %s", text);
}

}  // namespace

void reportSettingsProblem(const wxString& cause, const wxString& text)
{
  if (openScopeProblems() != nullptr) {
    openScopeProblems()->emplace_back(cause, text);
    return;
  }
  tell(cause, text);
}

class SettingsLogScope::Collector : public wxLog {
public:
  Collector() : previous(wxLog::SetActiveTarget(this)) { openScopeProblems() = &problems; }
  ~Collector() override
  {
    openScopeProblems() = nullptr;
    wxLog::SetActiveTarget(previous);
  }

  wxString text() const { return collected; }
  Problems problems;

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

SettingsLogScope::SettingsLogScope()
{
  if (openScopeProblems() != nullptr)
    return;
  collector = std::make_unique<Collector>();
}

SettingsLogScope::~SettingsLogScope()
{
  if (!collector)
    return;
  const wxString text = collector->text();
  const Problems problems = std::move(collector->problems);
  collector.reset();
  for (const auto& problem : problems)
    tell(problem.first, problem.second);
  // The toolkit's own records are told apart by their text.
  tell(text, text);
}
