// The bridge's clipboard functions on a real X clipboard: text in and out, emptying, and a
// clipboard that offers no text at all.
#include "windows/Clipboard.h"

#include "GuiSession.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>

namespace {

TEST(SystemClipboardTest, CarriesTextBothWaysAndEmpties) {
  guitest::GuiSession::get();
  const wxString text = wxString::FromUTF8("[\"caf\xc3\xa9\", {\"k\" : 1}]\nsecond line");
  brevlan::setClipboardText(text);
  EXPECT_EQ(brevlan::readClipboardText(), text);
  brevlan::setClipboardText(wxString());
  EXPECT_EQ(brevlan::readClipboardText(), wxString());

  wxInitAllImageHandlers();  // pictures travel on the clipboard as PNG
  wxBitmap picture(8, 8);
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->SetData(new wxBitmapDataObject(picture));
  wxTheClipboard->Close();
  EXPECT_EQ(brevlan::readClipboardText(), wxString()) << "a picture is no text";
}

}  // namespace
