/*
 * Supplies the toolkit's command dialogs and the switch to a replacement. Each ToolkitDialogs
 * method first asks journalEnabled(): in a test run it writes a journal line and answers without
 * showing anything, otherwise it runs the toolkit dialog modally over the parent. commandDialogs()
 * hands out the replacement while one is set, else a single static ToolkitDialogs made on first
 * use.
 */
#include "cmd/CommandDialogs.h"

#include "TestJournal.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

namespace brevlan {
namespace {

// In a test run (see TestJournal.h) a message box is recorded and answered with OK, as the
// program's other boxes are, a text entry box is answered with its default text and a file or
// folder dialog is cancelled.
int recordedBox(const wxString& text, const wxString& caption, long style) {
  // A line of the form "box <style>\t<caption>\t<text>", the style as its decimal value and both
  // strings passed through journalEscape.
  journalLine(wxString::Format("box %ld\t", style) + journalEscape(caption) + "\t" +
              journalEscape(text));
  return wxOK;
}

wxString recordedEntry(const wxString& message, const wxString& caption,
                       const wxString& defaultText) {
  journalLine("prompt " + journalEscape(caption) + "\t" + journalEscape(message) + "\t" +
              journalEscape(defaultText));
  return defaultText;
}

std::optional<wxString> recordedChoice(const char* kind, const wxString& title,
                                       const wxString& folder) {
  journalLine(wxString(kind) + " " + journalEscape(title) + "\t" + journalEscape(folder));
  // Nothing chosen, so callers take the cancel path.
  return std::nullopt;
}

class ToolkitDialogs : public CommandDialogs {
 public:
  int messageBox(wxWindow* parent, const wxString& text, const wxString& caption,
                 long style) override {
    if (journalEnabled()) return recordedBox(text, caption, style);
    return wxMessageBox(text, caption, style, parent);
  }

  std::optional<wxString> textEntry(wxWindow* parent, const wxString& message,
                                    const wxString& caption,
                                    const wxString& defaultText) override {
    if (journalEnabled()) return recordedEntry(message, caption, defaultText);
    wxTextEntryDialog dialog(parent, message, caption, defaultText, wxOK | wxCANCEL | wxCENTRE);
    // Any end but OK, such as Cancel or closing the box, gives no value; an empty text on OK is
    // still a value.
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetValue();
  }

  std::optional<wxString> chooseFile(wxWindow* parent, const wxString& title,
                                     const wxString& folder) override {
    if (journalEnabled()) return recordedChoice("chooseFile", title, folder);
    // With wxFD_FILE_MUST_EXIST the dialog only returns the path of an existing file.
    wxFileDialog dialog(parent, title, folder, wxString(), "All Files (*.*)|*.*",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetPath();
  }

  std::optional<wxString> chooseFolder(wxWindow* parent, const wxString& title,
                                       const wxString& folder) override {
    if (journalEnabled()) return recordedChoice("chooseFolder", title, folder);
    wxDirDialog dialog(parent, title, folder, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetPath();
  }
};

// Null while the toolkit dialogs are in use; set and cleared only through replaceCommandDialogs.
CommandDialogs* replacement = nullptr;

}  // namespace

CommandDialogs& commandDialogs() {
  static ToolkitDialogs toolkit;
  return replacement != nullptr ? *replacement : toolkit;
}

void replaceCommandDialogs(CommandDialogs* dialogs) { replacement = dialogs; }

}  // namespace brevlan
