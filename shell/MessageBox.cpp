/*
 * Shows a message box with no parent, captioned with the program's display name. In a test run it
 * records the box as a journal line and answers OK instead.
 */
#include "MessageBox.h"

#include "IApp.h"
#include "TestJournal.h"

#include <wx/msgdlg.h>

int showMessageBox(const wxString& text, long style)
{
  if (journalEnabled()) {
    // The style, caption and text are tab-separated, and caption and text are escaped so that a
    // tab inside them cannot split the fields.
    journalLine(wxString::Format("box %ld\t", style) + journalEscape(appDisplayName()) + "\t" + journalEscape(text));
    return wxOK;
  }
  return wxMessageBox(text, appDisplayName(), style, nullptr);
}
