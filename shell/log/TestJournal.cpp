/*
 * Writes the black-box test journal. Each line is appended by opening the file named in the
 * environment, writing once and closing again, and the variable is read afresh on every call.
 * journalEscape keeps texts on one line, and attachServerJournal adds a listener that writes one
 * line per server state announcement.
 */
#include "log/TestJournal.h"

#include "server/Srv.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

const char* journalPath()
{
  const char* path = std::getenv("BREVLAN_TEST_JOURNAL");
  // A variable that is set but empty counts as unset.
  return path != nullptr && path[0] != '\0' ? path : nullptr;
}

}  // namespace

bool journalEnabled()
{
  return journalPath() != nullptr;
}

wxString journalEscape(const wxString& text)
{
  wxString escaped;
  for (const wxUniChar c : text) {
    // Codes 0x7f to 0x9f (DEL and the C1 controls) are escaped too; for example 0x07 becomes \x07.
    if (c == '\\')
      escaped += "\\\\";
    else if (c == '\t')
      escaped += "\\t";
    else if (c == '\r')
      escaped += "\\r";
    else if (c == '\n')
      escaped += "\\n";
    else if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
      escaped += wxString::Format("\\x%02X", static_cast<unsigned>(c.GetValue()));
    else
      escaped += c;
  }
  return escaped;
}

void journalLine(const wxString& line)
{
  const char* path = journalPath();
  if (path == nullptr)
    return;
  // A file that does not exist yet is created readable by its owner only; when it cannot be opened
  // the line is dropped silently.
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0)
    return;
  // One write per line, so a reader never sees half a line.
  const std::string bytes = std::string((line + "\n").utf8_str());
  const ssize_t written = ::write(fd, bytes.data(), bytes.size());
  (void)written;
  ::close(fd);
}

void attachServerJournal()
{
  if (!journalEnabled())
    return;
  srv::addStateListener([](ServerState state) {
    // Written as "state <state>\t<port>\t<1 or 0>\t<error text>"; with no error text the line ends
    // in a tab.
    journalLine(wxString::Format("state %d\t%ld\t%d\t", state, srv::httpPort(), srv::ownsProcess() ? 1 : 0) +
                journalEscape(srv::errorText()));
  });
}
