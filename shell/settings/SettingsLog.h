#pragma once
// The settings store's own records (a file that cannot be written or parsed, an invalid value)
// never reach the user as the toolkit's message boxes: while a store call runs they are collected,
// and at its end they become one information record in the program's log, once per run for the
// same text.

#include <memory>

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
