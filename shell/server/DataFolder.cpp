/*
 * Chooses the per-user folder of the server's process file and hands the checks on that folder to
 * the private-folder helpers.
 */
#include "server/DataFolder.h"

#include "platform/PrivateFolder.h"

#include <unistd.h>

#include <cstdlib>

wxString runtimeFolder()
{
  const char* folder = std::getenv("XDG_RUNTIME_DIR");
  // A relative XDG_RUNTIME_DIR is treated as unset, so the /tmp fallback is used instead.
  if (folder == nullptr || folder[0] != '/')
    return wxString();
  return wxString::FromUTF8(folder);
}

wxString dataFolderFor(const wxString& runtime, unsigned userId)
{
  if (!runtime.empty())
    return runtime + "/Brevlan";
  // For user id 1000 this gives /tmp/Brevlan-1000.
  return wxString::Format("/tmp/Brevlan-%u", userId);
}

const wxString& dataFolder()
{
  static const wxString folder = dataFolderFor(runtimeFolder(), ::getuid());
  return folder;
}

bool isDataFolderTrusted()
{
  return isOwnPrivateFolder(dataFolder());
}

wxString dataFolderProblem()
{
  return privateFolderProblem(dataFolder());
}
