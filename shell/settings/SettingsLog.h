#pragma once
// The settings store's own records (a file that cannot be written or parsed, an invalid value)
// never reach the user as the toolkit's message boxes: while a store call runs they are collected,
// and at its end they become one information record in the program's log, once per run for the
// same text.

#include <wx/string.h>

#include <memory>

// One information record "Settings: <text>" for each cause (a key the caller chooses, such as the
// system's error number) in a run: a store that fails at every write says so once.
void reportSettingsProblem(const wxString& cause, const wxString& text);

class SettingsLogScope {
public:
  SettingsLogScope();
  ~SettingsLogScope();

  SettingsLogScope(const SettingsLogScope&) = delete;
  SettingsLogScope& operator=(const SettingsLogScope&) = delete;

private:
  class Collector;
  // Null in a scope opened inside another: the outer one collects and reports.
  std::unique_ptr<Collector> collector;
};
