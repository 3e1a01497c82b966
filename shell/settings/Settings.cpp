#include "settings/Settings.h"

#include "settings/SettingsLog.h"
#include "platform/PrivateFolder.h"

#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cstdlib>
#include <optional>

namespace {

// Opens the quiet scope for the store's own end: the destructor of a base listed before the file
// store runs after the file store's destructor, which retries a failed write.
class QuietAtEnd {
protected:
  ~QuietAtEnd() = default;
  std::optional<SettingsLogScope> endScope;
};

// A file store that commits itself after every change instead of waiting for the program's end.
// Every call runs in a quiet scope, and values that are not what the key holds read as absent, so
// that the caller's default applies.
class FlushingFileConfig : private QuietAtEnd, public wxFileConfig {
public:
  explicit FlushingFileConfig(const wxString& path)
    : wxFileConfig("Brevlan", "Brevlan", path, wxString(), wxCONFIG_USE_LOCAL_FILE),
      folder(wxFileName(path).GetPath())
  {
    SetUmask(0077);
  }

  ~FlushingFileConfig() override { endScope.emplace(); }

  bool Flush(bool currentOnly = false) override
  {
    const SettingsLogScope quiet;
    return wxFileConfig::Flush(currentOnly);
  }

  bool DeleteEntry(const wxString& key, bool groupIfEmptyAlso = true) override
  {
    const SettingsLogScope quiet;
    return wxFileConfig::DeleteEntry(key, groupIfEmptyAlso);
  }

  bool DeleteGroup(const wxString& key) override
  {
    const SettingsLogScope quiet;
    return wxFileConfig::DeleteGroup(key);
  }

  bool DeleteAll() override
  {
    const SettingsLogScope quiet;
    return wxFileConfig::DeleteAll();
  }

protected:
  bool DoReadString(const wxString& key, wxString* value) const override
  {
    const SettingsLogScope quiet;
    return wxFileConfig::DoReadString(key, value);
  }

  bool DoReadLong(const wxString& key, long* value) const override
  {
    const SettingsLogScope quiet;
    wxString text;
    if (!DoReadString(key, &text))
      return false;
    if (text.Strip(wxString::both).ToLong(value))
      return true;
    wxLogWarning("invalid value '%s' of %s read as its default.", text, key);
    return false;
  }

  bool DoReadBool(const wxString& key, bool* value) const override
  {
    const SettingsLogScope quiet;
    wxString text;
    if (!DoReadString(key, &text))
      return false;
    text = text.Strip(wxString::both);
    if (text == "0" || text == "1") {
      *value = text == "1";
      return true;
    }
    wxLogWarning("invalid value '%s' of %s read as its default.", text, key);
    return false;
  }

  // Numbers and booleans are written as text through here too.
  bool DoWriteString(const wxString& key, const wxString& value) override
  {
    const SettingsLogScope quiet;
    const bool written = wxFileConfig::DoWriteString(key, value);
    commit();
    return written;
  }

private:
  void commit()
  {
    makePrivateFolder(folder);
    Flush();
  }

  const wxString folder;
};

}  // namespace

wxString configFolder()
{
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  const wxString base = configHome != nullptr && configHome[0] == '/'
                            ? wxString::FromUTF8(configHome)
                            : wxGetHomeDir() + "/.config";
  return base + "/Brevlan";
}

wxString settingsFilePath()
{
  return configFolder() + "/settings.ini";
}

wxConfigBase& settingsStore()
{
  wxConfigBase* store = wxConfigBase::Get(false);
  if (store == nullptr) {
    // Reading the file may find lines it cannot parse.
    const SettingsLogScope quiet;
    store = new FlushingFileConfig(settingsFilePath());
    wxConfigBase::Set(store);
  }
  return *store;
}

bool getShowLogOnStart()
{
  return settingsStore().ReadBool("ShowLogOnStart", false);
}

void setShowLogOnStart(bool on)
{
  settingsStore().Write("ShowLogOnStart", on);
}

bool getHideOnStart()
{
  return settingsStore().ReadBool("HideOnStart", false);
}

void setHideOnStart(bool on)
{
  settingsStore().Write("HideOnStart", on);
}

bool getAutoStartServer()
{
  return settingsStore().ReadBool("AutoStartServer", true);
}

void setAutoStartServer(bool on)
{
  settingsStore().Write("AutoStartServer", on);
}

int getExitMode()
{
  return static_cast<int>(settingsStore().ReadLong("ExitMode", 0));
}

void setExitMode(int mode)
{
  settingsStore().Write("ExitMode", static_cast<long>(mode));
}
