/*
 * Constructing it installs it through brevlan::replaceDialogs, and destroying it installs null, so
 * it answers only while it lives; copying is deleted, so no copy can uninstall it. Each override
 * appends one Question tagged with its kind ("box", "checked box", "entry", "file", "folder",
 * "records" or "save") and returns whatever the test has put in boxAnswer, checked or pathOrText.
 * A test sets those fields before the code under test asks, then reads asked in call order.
 */
#pragma once
// A stand-in for the program's dialogs while it lives: it answers every question as told and
// remembers each one.

#include "dialogs/Dialogs.h"

#include <wx/defs.h>

#include <optional>
#include <vector>

struct AnsweringDialogs : brevlan::Dialogs {
  // One recorded call: kind names the method, text, caption and extra hold its strings as each
  // override maps them, and style is 0 for the calls that take none.
  struct Question {
    wxString kind, text, caption, extra;
    long style = 0;
  };

  AnsweringDialogs() { brevlan::replaceDialogs(this); }
  ~AnsweringDialogs() override { brevlan::replaceDialogs(nullptr); }
  AnsweringDialogs(const AnsweringDialogs&) = delete;
  AnsweringDialogs& operator=(const AnsweringDialogs&) = delete;

  int messageBox(wxWindow*, const wxString& text, const wxString& caption, long style) override
  {
    // Every box answers the same boxAnswer, so a test that needs different answers to successive
    // boxes must change it between them.
    asked.push_back({"box", text, caption, wxString(), style});
    return boxAnswer;
  }
  brevlan::CheckedAnswer checkedMessageBox(wxWindow*, const wxString& text, const wxString& caption, long style,
                                           const wxString& checkBoxLabel) override
  {
    asked.push_back({"checked box", text, caption, checkBoxLabel, style});
    return {boxAnswer, checked};
  }
  std::optional<wxString> textEntry(wxWindow*, const wxString& message, const wxString& caption,
                                    const wxString& defaultText) override
  {
    asked.push_back({"entry", message, caption, defaultText, 0});
    return pathOrText;
  }
  std::optional<wxString> chooseFile(wxWindow*, const wxString& title, const wxString& folder) override
  {
    asked.push_back({"file", title, wxString(), folder, 0});
    return pathOrText;
  }
  std::optional<wxString> chooseFolder(wxWindow*, const wxString& title, const wxString& folder) override
  {
    asked.push_back({"folder", title, wxString(), folder, 0});
    return pathOrText;
  }
  // The texts one per line, the title as the caption.
  void logRecords(const wxArrayString& texts, const wxArrayInt&, const wxArrayLong&, const wxString& title,
                  long style) override
  {
    // wxJoin with '\0' as the escape character escapes nothing, so a newline inside one text
    // cannot be told apart from the separator between texts.
    asked.push_back({"records", wxJoin(texts, '\n', '\0'), title, wxString(), style});
  }
  // `what` as the text, the extension as the caption, the offered name as the extra.
  std::optional<wxString> chooseSaveFile(wxWindow*, const wxString& what, const wxString& extension,
                                         const wxString& defaultName) override
  {
    asked.push_back({"save", what, extension, defaultName, 0});
    return pathOrText;
  }

  // By default every box is answered wxOK, the check box comes back unchecked, and each entry and
  // chooser returns no value until pathOrText is set.
  int boxAnswer = wxOK;
  bool checked = false;
  std::optional<wxString> pathOrText;
  std::vector<Question> asked;
};
