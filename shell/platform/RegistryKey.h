#pragma once
// The registry stand-in: keys and values of our own in one small file, registry.ini, in a folder
// the caller names (the program's settings folder). A key path such as
// "HKEY_CURRENT_USER\Software\X" is a group of that file; a missing key is created by writing a
// value into it.

#include <wx/string.h>

class RegistryKey {
public:
  RegistryKey(const wxString& storeFolder, const wxString& keyPath);

  // True when the key holds the named value.
  bool hasValue(const wxString& name) const;
  // Copies the named value as text; false when it is absent.
  bool queryValue(const wxString& name, wxString& value) const;
  // Writes the named value as a number, creating the key when needed; false when it cannot be
  // stored.
  bool setValue(const wxString& name, long value);

private:
  wxString storeFolder;
  wxString group;
};
