// The bridge's clipboard functions on a real X clipboard: text in and out, emptying, and a
// clipboard that offers no text at all.
#include "windows/Clipboard.h"

#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>
#include <wx/init.h>

#include <gdk/gdk.h>

#include <cstdlib>

namespace {

// The toolkit running on a private X server for the length of one test.
class ToolkitOnXvfb {
 public:
  ToolkitOnXvfb() {
    ::setenv("DISPLAY", xvfb.display().c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);  // no bus started for the display
    gdk_set_allowed_backends("x11");
    wxApp::SetInstance(new wxApp);
    static char name[] = "clipboard-test";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    started = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
  }
  ~ToolkitOnXvfb() { wxEntryCleanup(); }

  bool started = false;

 private:
  testsupport::XvfbServer xvfb;
};

TEST(SystemClipboardTest, CarriesTextBothWaysAndEmpties) {
  const ToolkitOnXvfb toolkit;
  ASSERT_TRUE(toolkit.started);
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
