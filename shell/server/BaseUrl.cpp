// The server's base address, in a file of its own: the page addresses use it, and so do the
// checks that build them without the server window.
#include "server/Srv.h"

namespace srv {

const wxString& baseUrl()
{
  static const wxString url = "http://127.0.0.1";
  return url;
}

}  // namespace srv
