// The bridge's clipboard functions on a real X clipboard: text in and out, emptying, a clipboard
// that offers no text at all, and text another X client (xclip) owns: fetched when it fits,
// refused when it is too large or not UTF-8.
#include "windows/Clipboard.h"

#include "GuiSession.h"
#include "SpawnedProcess.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>

#include <gdk/gdkx.h>

#include <fstream>
#include <memory>
#include <ostream>

namespace {

TEST(SystemClipboardTest, CarriesTextBothWaysAndEmpties)
{
  guitest::GuiSession::get();
  const wxString text = wxString::FromUTF8("[\"caf\xc3\xa9\", {\"k\" : 1}]\nsecond line");
  brevlan::setClipboardText(text);
  EXPECT_EQ(brevlan::readClipboardText().text, text);
  brevlan::setClipboardText(wxString());
  EXPECT_EQ(brevlan::readClipboardText().text, wxString());

  wxInitAllImageHandlers();  // pictures travel on the clipboard as PNG
  wxBitmap picture(8, 8);
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->SetData(new wxBitmapDataObject(picture));
  wxTheClipboard->Close();
  EXPECT_EQ(brevlan::readClipboardText().text, wxString()) << "a picture is no text";
}

// Bytes another X client offers as the clipboard's text: `head` followed by `filler` times 'x'.
// Large texts are built only when their case runs, so that listing or running any other test of
// the program does not build them.
struct OtherClientCase {
  const char* name;
  const char* head;
  std::size_t filler;
  bool readBack;        // the reader gives the bytes back as they are, else no text
  const char* problem;  // why it gives none

  std::string bytes() const { return head + std::string(filler, 'x'); }
};

// Test listings show the case's name, not its bytes.
void PrintTo(const OtherClientCase& c, std::ostream* out)
{
  *out << c.name;
}

class OtherClientsText : public testing::TestWithParam<OtherClientCase> {};

Window clipboardOwner()
{
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  return XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False));
}

TEST_P(OtherClientsText, IsReadWithinTheBound)
{
  guitest::GuiSession& session = guitest::GuiSession::get();
  const OtherClientCase& c = GetParam();
  const std::string path = session.folder() + "/clipboard-" + c.name;
  {
    std::ofstream file(path, std::ios::binary);
    file << c.bytes();
  }
  brevlan::setClipboardText("ours");
  ASSERT_TRUE(guitest::runUntil([] { return clipboardOwner() != None; }));
  const Window ours = clipboardOwner();
  testsupport::SpawnedProcess owner({"/usr/bin/xclip", "-quiet", "-selection", "clipboard", "-i", path},
                                    {{"DISPLAY", session.display()}});
  ASSERT_TRUE(guitest::runUntil([&] { return clipboardOwner() != ours; }));

  const brevlan::ClipboardText read = brevlan::readClipboardText();
  const std::string text = c.readBack ? c.bytes() : std::string();
  EXPECT_TRUE(read.text == wxString::FromUTF8(text.data(), text.size())) << read.text.length() << " characters read";
  EXPECT_EQ(read.problem, c.problem);
}

const std::size_t bound = brevlan::maxClipboardTextBytes;

INSTANTIATE_TEST_SUITE_P(
    Texts, OtherClientsText,
    testing::Values(OtherClientCase{"Short", "[\"caf\xc3\xa9\", 1]", 0, true, ""},
                    // Large enough for an incremental transfer, and just within the bound.
                    OtherClientCase{"AtTheBound", "", bound, true, ""},
                    OtherClientCase{"OneByteBeyond", "", bound + 1, false, "Clipboard text is larger than 16 MiB"},
                    OtherClientCase{"Huge", "", 100u << 20, false, "Clipboard text is larger than 16 MiB"},
                    OtherClientCase{"LoneContinuationByte", "[\"a\x80\"]", 0, false,
                                    "Clipboard text is not valid UTF-8"},
                    OtherClientCase{"Latin1", "[\"caf\xe9\"]", 0, false, "Clipboard text is not valid UTF-8"}),
    [](const testing::TestParamInfo<OtherClientCase>& info) { return std::string(info.param.name); });

}  // namespace
