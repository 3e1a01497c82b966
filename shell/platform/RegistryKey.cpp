/*
 * Every call opens the file afresh, so a read sees what was last written, and wxLogNull keeps the
 * library's error messages out of the log.
 */
#include "platform/RegistryKey.h"

#include "platform/PrivateFolder.h"

#include <wx/fileconf.h>
#include <wx/log.h>

#include <memory>

namespace {

std::unique_ptr<wxFileConfig> openStore(const wxString& folder)
{
  auto store = std::make_unique<wxFileConfig>("Brevlan", "Brevlan", folder + "/registry.ini", wxString(),
                                              wxCONFIG_USE_LOCAL_FILE);
  // Files it writes are created readable and writable by the user only.
  store->SetUmask(0077);
  return store;
}

}  // namespace

RegistryKey::RegistryKey(const wxString& storeFolder, const wxString& keyPath) : storeFolder(storeFolder)
{
  group = "/" + keyPath;
  // "HKEY_CURRENT_USER\Software\X" becomes the group "/HKEY_CURRENT_USER/Software/X".
  group.Replace("\\", "/");
}

bool RegistryKey::hasValue(const wxString& name) const
{
  const wxLogNull quiet;
  return openStore(storeFolder)->HasEntry(group + "/" + name);
}

bool RegistryKey::queryValue(const wxString& name, wxString& value) const
{
  const wxLogNull quiet;
  return openStore(storeFolder)->Read(group + "/" + name, &value);
}

bool RegistryKey::setValue(const wxString& name, long value)
{
  const wxLogNull quiet;
  if (!makePrivateFolder(storeFolder))
    return false;
  const std::unique_ptr<wxFileConfig> store = openStore(storeFolder);
  // Flush writes the file at once; if it fails, the call fails.
  return store->Write(group + "/" + name, value) && store->Flush();
}
