#include "settings/Settings.h"

#include "platform/PrivateFolder.h"

#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <cstdlib>

namespace {

// A file store that commits itself after every change instead of waiting for the program's end.
class FlushingFileConfig : public wxFileConfig {
public:
  explicit FlushingFileConfig(const wxString& path)
    : wxFileConfig("Brevlan", "Brevlan", path, wxString(), wxCONFIG_USE_LOCAL_FILE),
      folder(wxFileName(path).GetPath())
  {
    SetUmask(0077);
  }

protected:
  bool DoWriteString(const wxString& key, const wxString& value) override
  {
    const bool written = wxFileConfig::DoWriteString(key, value);
    commit();
    return written;
  }

  bool DoWriteLong(const wxString& key, long value) override
  {
    const bool written = wxFileConfig::DoWriteLong(key, value);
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
