/*
 * Settings store over the toolkit's file-based config whose text comes from a bounded read of the
 * settings file, and whose every change is written to disk at once by replacing the file whole.
 * Reads and changes run under a SettingsLogScope, and problems are reported with a cause made of
 * the path and an error, so the same failure repeated counts as one cause. Two flags guard the
 * file: a too-large one stays until a setting outside the window-geometry group changes, and one
 * that could not be read is never overwritten.
 */
#include "settings/SettingsFileStore.h"

#include "platform/PrivateFolder.h"
#include "settings/SettingsLog.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>

namespace {

// The toolkit's window persistence keeps its values under this group.
const char windowGeometryGroup[] = "/Persistent_Options/";

std::string fileBytes(const wxString& path)
{
  return std::string(path.fn_str());
}

// Failures are told apart by the file and the system's error: the same error at every write is
// one cause, whatever temporary name the write used.
wxString errorCause(const wxString& path, int error)
{
  return wxString::Format("%s: error %d", path, error);
}

// A file that is there but could not be read. A folder or anything else that is not a file in its
// place is refused by every write anyway, under the same cause.
bool couldNotReadFile(const SettingsFileRead& read)
{
  // Absent and TooLarge are not read failures; EISDIR and notARegularFile are left out because
  // every write refuses those targets anyway.
  return read.outcome == SettingsFileRead::Failed && read.error != EISDIR && read.error != notARegularFile;
}

// "line 3" or "lines 3, 7 and 9", naming at most the first ten.
wxString lineNumbers(const std::vector<std::size_t>& lines)
{
  constexpr std::size_t named = 10;
  wxString text = lines.size() == 1 ? "line " : "lines ";
  const std::size_t shown = std::min(lines.size(), named);
  for (std::size_t at = 0; at < shown; ++at) {
    if (at > 0)
      text += at + 1 == lines.size() ? " and " : ", ";
    text << lines[at];
  }
  if (lines.size() > named)
    text << " and " << lines.size() - named << " more";
  return text;
}

// What went wrong, in words.
wxString describe(int error)
{
  return error == notARegularFile ? wxString("it is not a regular file") : wxSysErrorMsgStr(error);
}

}  // namespace

namespace settingsdetail {

// The members are built in order: the bounded read, the text over its bytes, then the stream over
// that text, which wxFileConfig parses while it is constructed.
SettingsSource::SettingsSource(const wxString& path)
    : read(readSettingsFile(fileBytes(path))),
      text(read.bytes),
      stream(text.storeText().data(), text.storeText().size())
{
}

}  // namespace settingsdetail

SettingsFileStore::SettingsFileStore(const wxString& path)
    : SettingsSource(path),
      wxFileConfig(stream, wxConvUTF8),
      path(path),
      keepDamagedFile(read.outcome == SettingsFileRead::TooLarge),
      keepUnreadFile(couldNotReadFile(read))
{
  // The toolkit's own save at destruction is turned off; the file is written only by this class's
  // Flush, which the destructor calls.
  DisableAutoSave();
  reportRead();
}

SettingsFileStore::~SettingsFileStore()
{
  Flush();
}

void SettingsFileStore::reportRead() const
{
  // After a failed read there is nothing parsed, so only the read error is told.
  if (read.outcome == SettingsFileRead::Failed) {
    reportSettingsProblem(
        errorCause(path, read.error),
        wxString::Format("%s cannot be read (%s); the defaults are used.", path, describe(read.error)));
    return;
  }
  reportHeldLines();
  if (read.outcome == SettingsFileRead::TooLarge)
    reportSettingsProblem(path + ": too large",
                          wxString::Format("%s is larger than %zu bytes and is read as damaged: the defaults are "
                                           "used, and the file stays as it is until a setting is changed.",
                                           path, settingsFileLimit));
}

void SettingsFileStore::reportHeldLines() const
{
  const std::vector<std::size_t>& lines = text.heldLines();
  if (lines.empty())
    return;
  const bool one = lines.size() == 1;
  reportSettingsProblem(
      path + ": lines not read",
      wxString::Format("%s: %s %s not UTF-8 text: %s kept as %s and not read.", path, lineNumbers(lines),
                       one ? "is" : "are", one ? "it is" : "they are", one ? "it stands" : "they stand"));
}

bool SettingsFileStore::Flush(bool)
{
  // Nothing changed, or a too-large file still kept: success without touching the disk.
  if (!unsaved || keepDamagedFile)
    return true;
  // Saving here would replace a file the program could not read with only this run's values, so
  // the changes stay in memory.
  if (keepUnreadFile) {
    reportSettingsProblem(path + ": not saved",
                          wxString::Format("%s is left as it is because it could not be read: the changes "
                                           "of this run are not saved.",
                                           path));
    return false;
  }
  wxMemoryOutputStream output;
  {
    const SettingsLogScope quiet;
    if (!Save(output, wxConvUTF8))
      return false;
  }
  std::string written(output.GetLength(), '\0');
  output.CopyTo(&written[0], written.size());
  const std::string bytes = text.fileBytes(written);
  // The write makes its new file inside this folder, so the folder has to exist first.
  makePrivateFolder(wxFileName(path).GetPath());
  const int error = writeSettingsFile(fileBytes(path), bytes);
  if (error != 0) {
    reportSettingsProblem(errorCause(path, error),
                          wxString::Format("%s cannot be written (%s).", path, describe(error)));
    return false;
  }
  // unsaved stays set on any failure, so the next change or the destructor tries the write again.
  unsaved = false;
  return true;
}

void SettingsFileStore::commit(const wxString& key)
{
  unsaved = true;
  // A relative key is taken from the current group: at the root, "ShowLogOnStart" becomes
  // "/ShowLogOnStart", which clears keepDamagedFile; window geometry alone never replaces a
  // too-large file.
  const wxString absolute = key.StartsWith("/") ? key : GetPath() + "/" + key;
  if (!absolute.StartsWith(windowGeometryGroup))
    keepDamagedFile = false;
  Flush();
}

bool SettingsFileStore::DeleteEntry(const wxString& key, bool groupIfEmptyAlso)
{
  const SettingsLogScope quiet;
  const bool deleted = wxFileConfig::DeleteEntry(key, groupIfEmptyAlso);
  // The change is committed whatever the deletion answered.
  commit(key);
  return deleted;
}

bool SettingsFileStore::DeleteGroup(const wxString& key)
{
  const SettingsLogScope quiet;
  const bool deleted = wxFileConfig::DeleteGroup(key);
  commit(key);
  return deleted;
}

bool SettingsFileStore::DeleteAll()
{
  const SettingsLogScope quiet;
  const bool deleted = wxFileConfig::DeleteAll();
  // The root lies outside the window-geometry group, so deleting everything always lets a
  // too-large file be replaced.
  commit("/");
  return deleted;
}

bool SettingsFileStore::RenameEntry(const wxString& oldName, const wxString& newName)
{
  const SettingsLogScope quiet;
  const bool renamed = wxFileConfig::RenameEntry(oldName, newName);
  // The check uses the new name, since that is where the value now lives.
  commit(newName);
  return renamed;
}

bool SettingsFileStore::RenameGroup(const wxString& oldName, const wxString& newName)
{
  const SettingsLogScope quiet;
  const bool renamed = wxFileConfig::RenameGroup(oldName, newName);
  commit(newName);
  return renamed;
}

bool SettingsFileStore::DoReadString(const wxString& key, wxString* value) const
{
  const SettingsLogScope quiet;
  return wxFileConfig::DoReadString(key, value);
}

bool SettingsFileStore::DoReadLong(const wxString& key, long* value) const
{
  const SettingsLogScope quiet;
  wxString text;
  // A missing key answers false, and the caller's default is used without a warning.
  if (!DoReadString(key, &text))
    return false;
  // Spaces around the number are allowed: " 2 " reads as 2, while "2x" is warned about and read as
  // the default.
  if (text.Strip(wxString::both).ToLong(value))
    return true;
  wxLogWarning("invalid value '%s' of %s read as its default.", text, key);
  return false;
}

bool SettingsFileStore::DoReadBool(const wxString& key, bool* value) const
{
  const SettingsLogScope quiet;
  wxString text;
  if (!DoReadString(key, &text))
    return false;
  text = text.Strip(wxString::both);
  // Only "0" and "1" are accepted; "true" or "yes" is warned about and read as the default.
  if (text == "0" || text == "1") {
    *value = text == "1";
    return true;
  }
  wxLogWarning("invalid value '%s' of %s read as its default.", text, key);
  return false;
}

bool SettingsFileStore::DoWriteString(const wxString& key, const wxString& value)
{
  const SettingsLogScope quiet;
  const bool written = wxFileConfig::DoWriteString(key, value);
  // Every written value is saved at once through commit.
  commit(key);
  return written;
}
