/*
 * Implements the test-run dialogs: each question becomes one journal line and gets an immediate
 * scripted answer without opening a window. The one exception is checkedMessageBox, which is
 * journaled and then shown by a real ToolkitDialogs. attachDialogJournal installs one static
 * instance in place of the program's dialogs.
 */
#include "log/JournalDialogs.h"

#include "log/TestJournal.h"

#include <wx/defs.h>

namespace brevlan {
namespace {

// The three file choosers share this: after the line is written the answer is nothing, which
// callers take as a cancel.
std::optional<wxString> recordedChoice(const char* kind, const wxString& title, const wxString& detail)
{
  journalLine(wxString(kind) + " " + journalEscape(title) + "\t" + journalEscape(detail));
  return std::nullopt;
}

}  // namespace

int JournalDialogs::messageBox(wxWindow*, const wxString& text, const wxString& caption, const long style)
{
  journalLine(wxString::Format("box %ld\t", style) + journalEscape(caption) + "\t" + journalEscape(text));
  // Every box answers wxOK whatever its buttons; for a Yes/No/Cancel box that is neither wxYES nor
  // wxNO, so such callers take their remaining branch.
  return wxOK;
}

CheckedAnswer JournalDialogs::checkedMessageBox(wxWindow* const parent, const wxString& text, const wxString& caption,
                                                const long style, const wxString& checkBoxLabel)
{
  journalLine("ask " + journalEscape(caption));
  return shown.checkedMessageBox(parent, text, caption, style, checkBoxLabel);
}

std::optional<wxString> JournalDialogs::textEntry(wxWindow*, const wxString& message, const wxString& caption,
                                                  const wxString& defaultText)
{
  journalLine("prompt " + journalEscape(caption) + "\t" + journalEscape(message) + "\t" + journalEscape(defaultText));
  return defaultText;
}

std::optional<wxString> JournalDialogs::chooseFile(wxWindow*, const wxString& title, const wxString& folder)
{
  return recordedChoice("chooseFile", title, folder);
}

std::optional<wxString> JournalDialogs::chooseFolder(wxWindow*, const wxString& title, const wxString& folder)
{
  return recordedChoice("chooseFolder", title, folder);
}

void JournalDialogs::logRecords(const wxArrayString& texts, const wxArrayInt&, const wxArrayLong&,
                                const wxString& title, const long style)
{
  // Records are joined with newlines and no escape character, and journalEscape then turns each
  // newline into \n, so the whole batch stays on one journal line.
  messageBox(nullptr, wxJoin(texts, '\n', '\0'), title, wxOK | style);
}

std::optional<wxString> JournalDialogs::chooseSaveFile(wxWindow*, const wxString& what, const wxString&,
                                                       const wxString& defaultName)
{
  return recordedChoice("chooseSaveFile", what, defaultName);
}

void attachDialogJournal()
{
  if (!journalEnabled())
    return;
  // Static, so the pointer handed to replaceDialogs stays valid for the rest of the run.
  static JournalDialogs journal;
  replaceDialogs(&journal);
}

}  // namespace brevlan
