/*
 * Tests whether a folder lies inside a GVFS mount, under the given runtime folder or else under
 * /run/user/<id>/gvfs.
 */
#include "app/NetworkPath.h"

#include "server/DataFolder.h"
#include "settings/InstallPaths.h"

#include <unistd.h>

namespace {

bool isInside(const wxString& folder, const wxString& mountRoot)
{
  // The added slash keeps a sibling such as gvfs2, or the mount root itself, from matching.
  return folder.StartsWith(mountRoot + "/");
}

}  // namespace

bool isNetworkMountPath(const wxString& folder, const wxString& runtime, unsigned userId)
{
  if (!runtime.empty() && isInside(folder, runtime + "/gvfs"))
    return true;
  return isInside(folder, wxString::Format("/run/user/%u/gvfs", userId));
}

bool isRunningFromNetwork()
{
  return isNetworkMountPath(executablePath().GetPath(), runtimeFolder(), ::getuid());
}
