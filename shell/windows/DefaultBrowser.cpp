/*
 * Hands an address to the desktop browser, or records it in the journal during test runs.
 */
#include "windows/DefaultBrowser.h"

#include "log/TestJournal.h"

#include <wx/utils.h>

namespace brevlan {

void openInDefaultBrowser(const wxString& url)
{
  if (journalEnabled()) {
    journalLine("browser " + journalEscape(url));
    return;
  }
  wxLaunchDefaultBrowser(url, 0);
}

}  // namespace brevlan
