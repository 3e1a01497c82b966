/*
 * Supplies the toolkit's defaults for this program: a log target on standard error and the
 * program's own settings store as its config.
 */
#include "app/AppTraits.h"

#include "settings/Settings.h"

#include <wx/log.h>

namespace brevlan {

wxLog* AppTraits::CreateLogTarget()
{
  return new wxLogStderr;
}

wxConfigBase* AppTraits::CreateConfig()
{
  return newSettingsStore();
}

}  // namespace brevlan
