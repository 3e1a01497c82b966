/*
 * Prepares and drives the program under test. The constructor makes the runtime and home folders;
 * install copies the shell binary, and optionally the server, a page and a script, under a root
 * and writes the server's argument file; runShell then starts that root's bin/Brevlan with
 * environment() merged with per-call changes. The program writes a journal file: lines that begin
 * "log " are log records, and all other lines are events, which the wait helpers poll for a
 * prefix.
 */
#include "ShellFixture.h"

#include "TestPaths.h"

#include <sys/stat.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

ShellFixture::ShellFixture()
{
  fs::create_directories(runtimeFolder());
  ::chmod(runtimeFolder().c_str(), 0700);
  fs::create_directories(folder / "home");
}

void ShellFixture::install(const std::string& root, const std::vector<std::string>& serverArgs, InstalledFiles files)
{
  fs::create_directories(root + "/bin");
  fs::copy_file(BREVLAN_SHELL_EXE, root + "/bin/Brevlan", fs::copy_options::overwrite_existing);
  if (files.server)
    fs::copy_file(testsupport::programPath("BrevlanServer"), root + "/BrevlanServer",
                  fs::copy_options::overwrite_existing);
  if (files.gui)
    testsupport::writeFile(root + "/gui/index.html", "<!DOCTYPE html><title>Brevlan</title>\n");
  if (files.script)
    testsupport::writeFile(root + "/app/run.js", "// the media server's script\n");
  // The record option always comes first, followed by each of serverArgs, one per line.
  std::string args = "--record=" + recordPath() + "\n";
  for (const std::string& line : serverArgs)
    args += line + "\n";
  testsupport::writeFile(root + "/app/srv.arg", args);
}

testsupport::EnvironmentChanges ShellFixture::environment(const std::string& journal) const
{
  return {{"HOME", folder / "home"},
          {"XDG_CONFIG_HOME", configFolder()},
          {"XDG_RUNTIME_DIR", runtimeFolder()},
          {"DISPLAY", xvfb.display()},
          {"WAYLAND_DISPLAY", ""},
          {"NO_AT_BRIDGE", "1"},
          // No session bus: nothing is started on the display's behalf that would outlive the test.
          {"DBUS_SESSION_BUS_ADDRESS", "disabled:"},
          {"BREVLAN_TEST_JOURNAL", journal}};
}

std::unique_ptr<testsupport::SpawnedProcess> ShellFixture::runShell(const std::string& root, const std::string& journal,
                                                                    const testsupport::EnvironmentChanges& extra,
                                                                    const std::vector<std::string>& launcher)
{
  testsupport::EnvironmentChanges changes = environment(journal);
  // `extra` replaces same-named entries from environment() and adds new ones, for example a sync
  // delay in milliseconds.
  for (const auto& change : extra)
    changes[change.first] = change.second;
  // Launcher words come before the program path, so a launcher such as {"setpriv", ..., "--"} runs
  // the program as its command.
  std::vector<std::string> arguments = launcher;
  arguments.push_back(root + "/bin/Brevlan");
  return std::make_unique<testsupport::SpawnedProcess>(arguments, changes, folder / "shell-output.txt",
                                                       folder.path().string());
}

namespace {

bool isLogRecord(const std::string& line)
{
  return line.rfind("log ", 0) == 0;
}

std::vector<std::string> linesWhere(const std::string& journal, bool logRecords)
{
  std::vector<std::string> lines;
  std::istringstream text(testsupport::readFile(journal));
  for (std::string line; std::getline(text, line);)
    if (isLogRecord(line) == logRecords)
      lines.push_back(line);
  return lines;
}

}  // namespace

std::vector<std::string> ShellFixture::journalLines(const std::string& journal) const
{
  return linesWhere(journal, false);
}

std::vector<std::string> ShellFixture::logRecords(const std::string& journal) const
{
  return linesWhere(journal, true);
}

namespace {

// The journal line that starts with `prefix`, or empty text.
std::string lineStartingWith(const std::vector<std::string>& lines, const std::string& prefix)
{
  for (const std::string& line : lines)
    if (line.compare(0, prefix.size(), prefix) == 0)
      return line;
  return {};
}

}  // namespace

std::string ShellFixture::waitForLine(const std::string& journal, const std::string& prefix) const
{
  std::string found;
  // Polls for up to 30 seconds and leaves `found` empty when nothing matches in time.
  testsupport::waitUntil([&] { return !(found = lineStartingWith(journalLines(journal), prefix)).empty(); },
                         std::chrono::seconds(30));
  return found;
}

std::string ShellFixture::waitForLineWhileBusy(const std::string& journal, const std::string& prefix,
                                               testsupport::SpawnedProcess& program) const
{
  // The wait gives up only after the journal has stopped growing for this long.
  constexpr std::chrono::seconds quietLimit(60);
  std::string found;
  for (;;) {
    // Size is taken at the start of each round, so any growth ends the round and the next round
    // measures from the new size.
    const std::size_t before = testsupport::readFile(journal).size();
    const bool done = testsupport::waitUntil(
        [&] {
          found = lineStartingWith(journalLines(journal), prefix);
          return !found.empty() || testsupport::readFile(journal).size() != before;
        },
        quietLimit);
    // Returns on a match, after a full quiet period (done is false), or once the program has
    // exited (checked without waiting), even if `found` is empty; otherwise the journal grew and
    // another round begins.
    if (!found.empty() || !done || program.waitForExit(std::chrono::milliseconds(0)).has_value())
      return found;
  }
}
