#pragma once
// The dialogs of a test run (see TestJournal.h): each question is written to the journal as one line
// and answered at once, so that a black-box test reads what the user would have been asked.
//   box <style>\t<caption>\t<text>            answered with OK
//   box <style>\t<title>\t<text>\n<text>...   several log records at once
//   prompt <caption>\t<message>\t<default>    answered with the default text
//   chooseFile <title>\t<folder>              cancelled
//   chooseFolder <title>\t<folder>            cancelled
//   chooseSaveFile <what>\t<default name>     cancelled
//   ask <caption>                             shown for real (see checkedMessageBox)
// Texts are escaped as journalEscape does.

#include "dialogs/ToolkitDialogs.h"

namespace brevlan {

class JournalDialogs : public Dialogs {
public:
  int messageBox(wxWindow* parent, const wxString& text, const wxString& caption, long style) override;
  // The box is recorded, then shown: the tests answer this one from the keyboard, or end the program
  // while it is open.
  CheckedAnswer checkedMessageBox(wxWindow* parent, const wxString& text, const wxString& caption, long style,
                                  const wxString& checkBoxLabel) override;
  std::optional<wxString> textEntry(wxWindow* parent, const wxString& message, const wxString& caption,
                                    const wxString& defaultText) override;
  std::optional<wxString> chooseFile(wxWindow* parent, const wxString& title, const wxString& folder) override;
  std::optional<wxString> chooseFolder(wxWindow* parent, const wxString& title, const wxString& folder) override;
  void logRecords(const wxArrayString& texts, const wxArrayInt& levels, const wxArrayLong& times, const wxString& title,
                  long style) override;
  std::optional<wxString> chooseSaveFile(wxWindow* parent, const wxString& what, const wxString& extension,
                                         const wxString& defaultName) override;

private:
  ToolkitDialogs shown;
};

// In a test run, puts the journal's dialogs in place of the toolkit's for the rest of the run;
// otherwise nothing.
void attachDialogJournal();

}  // namespace brevlan
