#pragma once
// The settings store over the settings file: the toolkit's file store for keys and lines, with the
// file's reading and writing our own (bounded, atomic, links kept, nothing left behind).

#include "settings/SettingsFile.h"
#include "settings/SettingsText.h"

#include <wx/fileconf.h>
#include <wx/mstream.h>

namespace settingsdetail {

// The file as read at the start, kept ahead of the store that parses it.
struct SettingsSource {
  explicit SettingsSource(const wxString& path);
  SettingsFileRead read;
  SettingsText text;
  wxMemoryInputStream stream;
};

}  // namespace settingsdetail

// Commits every change at once instead of waiting for the program's end. A file that cannot be
// read, or is larger than settingsFileLimit (read as damaged), gives the defaults. A file that is
// there but could not be read whole is never replaced in this run: its values are unknown, so the
// changes of this run stay in memory. A damaged file stays on disk until a setting is changed
// (window positions alone do not replace it). Lines that are not UTF-8 text are not read and are
// written back as they stand. Values that are not what the key holds read as absent, so that the
// caller's default applies. Failures become one information record per cause, never a message box.
// Making the store only reads the file.
class SettingsFileStore : private settingsdetail::SettingsSource, public wxFileConfig {
public:
  explicit SettingsFileStore(const wxString& path);
  // Tries once more to write changes that could not be written.
  ~SettingsFileStore() override;

  bool Flush(bool currentOnly = false) override;

  bool DeleteEntry(const wxString& key, bool groupIfEmptyAlso = true) override;
  bool DeleteGroup(const wxString& key) override;
  bool DeleteAll() override;
  bool RenameEntry(const wxString& oldName, const wxString& newName) override;
  bool RenameGroup(const wxString& oldName, const wxString& newName) override;

protected:
  bool DoReadString(const wxString& key, wxString* value) const override;
  bool DoReadLong(const wxString& key, long* value) const override;
  bool DoReadBool(const wxString& key, bool* value) const override;
  // Numbers and booleans are written as text through here too.
  bool DoWriteString(const wxString& key, const wxString& value) override;

private:
  void reportRead() const;
  void reportHeldLines() const;
  // Notes a change of `key` (relative to the current group) and writes the file.
  void commit(const wxString& key);

  const wxString path;
  bool unsaved = false;
  bool keepDamagedFile = false;
  const bool keepUnreadFile;
};
