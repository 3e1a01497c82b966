// Brevlan, the desktop shell.

#include "app/IApp.h"
#include "app/Termination.h"

#include <wx/log.h>

#include <gdk/gdk.h>

wxIMPLEMENT_APP_NO_MAIN(brevlan::IApp);

int main(int argc, char** argv)
{
  installTerminationHandlers();
  // The server's ready message is an X11 client message: the shell always talks to X, also inside
  // a Wayland session.
  gdk_set_allowed_backends("x11");
  // A failed toolkit assertion is ignored, and only records up to Info are kept.
  wxSetAssertHandler(nullptr);
  wxLog::SetLogLevel(wxLOG_Info);
  return wxEntry(argc, argv);
}
