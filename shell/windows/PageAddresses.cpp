/*
 * Builds and checks the web windows' addresses. File URLs and query values are made by
 * percent-encoding UTF-8 bytes, and the main window's address is picked from the server state. A
 * page is trusted when it is the local file, compared after decoding escapes and dropping query
 * and fragment, or lies on the server's own origin.
 */
#include "windows/PageAddresses.h"

#include "server/Srv.h"

#include <cstring>

namespace brevlan {

namespace {

bool isUnreserved(unsigned char c)
{
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

wxString encodeExcept(const wxString& text, const char* keep)
{
  const wxScopedCharBuffer bytes = text.utf8_str();
  wxString out;
  for (size_t i = 0; i < bytes.length(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes.data()[i]);
    // The c != 0 test matters because strchr also matches the terminating null, so a NUL byte
    // would otherwise be kept unescaped. With keep "/", "a b/c" becomes "a%20b/c".
    if (isUnreserved(c) || (c != 0 && std::strchr(keep, c)))
      out += static_cast<char>(c);
    else
      out += wxString::Format("%%%02X", c);
  }
  return out;
}

// Returns -1 for a non-hex character so that callers can test for >= 0.
int hexValue(wxUniChar c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// The address without query and fragment, its %XX escapes decoded, so that two spellings of one
// file compare equal.
std::string decodedLocation(const wxString& url)
{
  const wxString location = url.BeforeFirst('?').BeforeFirst('#');
  const wxScopedCharBuffer bytes = location.utf8_str();
  std::string out;
  for (size_t i = 0; i < bytes.length(); ++i) {
    const char c = bytes.data()[i];
    // An escape is decoded only when two hex digits follow, so "%41" gives "A", while "%4" at the
    // end or "%zz" stays as written.
    if (c == '%' && i + 2 < bytes.length() && hexValue(bytes.data()[i + 1]) >= 0 &&
        hexValue(bytes.data()[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(bytes.data()[i + 1]) * 16 + hexValue(bytes.data()[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

bool isLocalPage(const wxString& pageUrl, const wxString& localPageUrl)
{
  if (localPageUrl.empty() || !pageUrl.StartsWith("file://"))
    return false;
  return decodedLocation(pageUrl) == decodedLocation(localPageUrl);
}

bool isServerPage(const wxString& pageUrl, long serverPort)
{
  // A port of 0 or less is unknown, and then no address counts as the server's.
  if (serverPort <= 0)
    return false;
  const wxString origin = srv::baseUrl() + wxString::Format(":%ld", serverPort);
  wxString rest;
  if (!pageUrl.StartsWith(origin, &rest))
    return false;
  // The origin must end at a boundary, so a page on port 8080 does not match origin ":80" through
  // the prefix ":80".
  return rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#';
}

}  // namespace

const char* const startPages[4] = {"/face/index.html", "/face/prefs.html", "/face/minfo.html", "/face/about.html"};

wxString fileUrl(const wxString& path)
{
  return "file://" + encodeExcept(path, "/");
}

wxString percentEncoded(const wxString& text)
{
  return encodeExcept(text, "");
}

wxString serverPageUrl(long port, int page)
{
  return srv::baseUrl() + wxString::Format(":%ld", port) + startPages[page];
}

wxString stateUrl(const StatePage& page)
{
  switch (page.state) {
    case ServerRunning: return serverPageUrl(page.httpPort, page.pageIndex);
    // A failure carries its encoded text after "?!" and a start carries "?busy"; any other state
    // shows the bare local page.
    case ServerFailed: return page.localPageUrl + "?!" + percentEncoded(page.errorText);
    case ServerStarting: return page.localPageUrl + "?busy";
    default: return page.localPageUrl;
  }
}

bool isTrustedPage(const wxString& pageUrl, const wxString& localPageUrl, long serverPort)
{
  return isLocalPage(pageUrl, localPageUrl) || isServerPage(pageUrl, serverPort);
}

bool isWebAddress(const wxString& url)
{
  // BeforeFirst returns the whole string when there is no colon, so the Find test keeps a bare
  // "http" from passing.
  const wxString scheme = url.BeforeFirst(':', nullptr).Lower();
  return url.Find(':') != wxNOT_FOUND && (scheme == "http" || scheme == "https");
}

}  // namespace brevlan
