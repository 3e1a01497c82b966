#include "platform/RegistryKey.h"

#include "Settings.h"
#include "platform/PrivateFolder.h"

#include <wx/fileconf.h>
#include <wx/log.h>

#include <memory>

namespace {

std::unique_ptr<wxFileConfig> openStore()
{
  auto store = std::make_unique<wxFileConfig>("Brevlan", "Brevlan", RegistryKey::storePath(), wxString(),
                                              wxCONFIG_USE_LOCAL_FILE);
  store->SetUmask(0077);
  return store;
}

}  // namespace

RegistryKey::RegistryKey(const wxString& keyPath)
{
  group = "/" + keyPath;
  group.Replace("\\", "/");
}

wxString RegistryKey::storePath()
{
  return configFolder() + "/registry.ini";
}

bool RegistryKey::hasValue(const wxString& name) const
{
  const wxLogNull quiet;
  return openStore()->HasEntry(group + "/" + name);
}

bool RegistryKey::queryValue(const wxString& name, wxString& value) const
{
  const wxLogNull quiet;
  return openStore()->Read(group + "/" + name, &value);
}

bool RegistryKey::setValue(const wxString& name, long value)
{
  const wxLogNull quiet;
  if (!makePrivateFolder(configFolder()))
    return false;
  const std::unique_ptr<wxFileConfig> store = openStore();
  return store->Write(group + "/" + name, value) && store->Flush();
}
