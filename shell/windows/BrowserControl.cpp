/*
 * Finds the web engine's major version and writes per-executable browser-control values under the
 * program's registry keys. getIeMajorVersion tries the stored version values in order, then falls
 * back to whether a WebKit web view is available. applyIeFeatureControls writes the values, then
 * sets the WebKit environment switch when the stored GPU value reads 0.
 */
#include "windows/BrowserControl.h"

#include "platform/RegistryKey.h"
#include "settings/InstallPaths.h"
#include "settings/Settings.h"

#include <wx/webview.h>

#include <cstdlib>

namespace {

const char browserKey[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Internet Explorer";
const char featureControlKey[] = "HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\";

int storedMajorVersion(const RegistryKey& key, const wxString& valueName)
{
  wxString text;
  // A missing value and a failed read both give -1, so the caller tries the next name.
  if (!key.hasValue(valueName) || !key.queryValue(valueName, text))
    return -1;
  return parseMajorVersion(text);
}

int engineMajorVersion()
{
  return wxWebView::IsBackendAvailable(wxWebViewBackendWebKit) ? 11 : 0;
}

wxString executableFileName()
{
  return executablePath().GetFullName();
}

}  // namespace

int parseMajorVersion(const wxString& text)
{
  const int dot = text.Find('.');
  if (dot == wxNOT_FOUND)
    return -1;
  long major = 0;
  // Only the text before the first dot is read, in base 10: "11.0.9600" gives 11, while "abc.1"
  // fails and gives -1.
  if (!text.Left(static_cast<size_t>(dot)).ToCLong(&major, 10))
    return -1;
  return static_cast<int>(major);
}

int getIeMajorVersion()
{
  const RegistryKey key(configFolder(), browserKey);
  for (const char* valueName : {"svcVersion", "Version"}) {
    const int major = storedMajorVersion(key, valueName);
    if (major >= 0)
      return major;
  }
  return engineMajorVersion();
}

void writeRegistryDword(const wxString& keyPath, const wxString& valueName, long value)
{
  RegistryKey(configFolder(), keyPath).setValue(valueName, value);
}

bool isGpuRenderingOff()
{
  wxString value;
  const RegistryKey key(configFolder(), wxString(featureControlKey) + "FEATURE_GPU_RENDERING");
  return key.queryValue(executableFileName(), value) && value == "0";
}

void applyIeFeatureControls(int major)
{
  const wxString name = executableFileName();
  const wxString features = featureControlKey;
  // Emulation is stored as major times 1000, so 11 writes 11000.
  writeRegistryDword(features + "FEATURE_BROWSER_EMULATION", name, major * 1000L);
  writeRegistryDword(features + "FEATURE_DISABLE_NAVIGATION_SOUNDS", name, 1);
  if (major > 8)
    writeRegistryDword(features + "FEATURE_GPU_RENDERING", name, 0);
  // WebKit reads this when the first web view is made, so every web window of the run follows it.
  if (isGpuRenderingOff())
    ::setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
}
