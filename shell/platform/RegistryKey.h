#pragma once
// The registry stand-in: keys and values of our own in one small file under the user's config
// folder ($XDG_CONFIG_HOME/Brevlan/registry.ini). A key path such as
// "HKEY_CURRENT_USER\Software\X" is a group of that file; a missing key is created by writing a
// value into it.

#include <wx/string.h>

class RegistryKey {
public:
  explicit RegistryKey(const wxString& keyPath);

  // True when the key holds the named value.
  bool hasValue(const wxString& name) const;
  // Copies the named value as text; false when it is absent.
  bool queryValue(const wxString& name, wxString& value) const;
  // Writes the named value as a number, creating the key when needed; false when it cannot be
  // stored.
  bool setValue(const wxString& name, long value);

  // The file holding the store.
  static wxString storePath();

private:
  wxString group;
};
