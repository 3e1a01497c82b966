/*
 * Implements the web window fixture. installWithPages lays out the installation: sample server
 * pages, server arguments and the repository's local page set. Later setters write pages, files
 * and settings into it. start launches the program through runShell and keeps the process, and the
 * destructor ends it. The journal and title queries poll for up to webPatience. start must follow
 * installation, since both use installRoot().
 */
#include "WebWindowFixture.h"

#include "TestPaths.h"
#include "XWindows.h"

#include <csignal>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Resolved once when the test program starts.
const fs::path repository = testsupport::sourcePath("");

std::string spacesEscaped(const std::string& path)
{
  // Only spaces are escaped: "/tmp/my dir/a.html" becomes "/tmp/my%20dir/a.html", and every other
  // character passes through unchanged.
  std::string escaped;
  for (const char c : path)
    escaped += c == ' ' ? std::string("%20") : std::string(1, c);
  return escaped;
}

}  // namespace

std::string WebWindowFixture::repositoryGuiFolder()
{
  return (repository / "gui").string();
}

std::string WebWindowFixture::pageRunning(const std::string& body)
{
  // `body` is inserted as is. bridge.js is loaded by a relative src, so it comes from the folder
  // the page sits in. The "waiting" title lets tests see that the page has loaded.
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>waiting</title>"
         "<script src=\"bridge.js\"></script></head><body><p>test page</p><script>\n" +
         body + "\n</script></body></html>\n";
}

// A program still running is ended as a session end would end it, so that it leaves nothing behind.
WebWindowFixture::~WebWindowFixture()
{
  // `shell` stays null when start was never called.
  if (!shell)
    return;
  // SIGTERM is sent and the program is given up to webPatience to exit.
  shell->kill(SIGTERM);
  shell->waitForExit(webPatience);
}

void WebWindowFixture::installWithPages(const std::vector<std::string>& serverArgs)
{
  // The sample pages are copied before installing, because the install arguments name their
  // folder.
  fs::copy(repository / "tests/support/pages", serverPages(), fs::copy_options::recursive);
  std::vector<std::string> args = {"--pages=" + serverPages()};
  args.insert(args.end(), serverArgs.begin(), serverArgs.end());
  install(installRoot(), args);
  // Copied after install, with overwriting, so the repository's page set replaces whatever the
  // install put in gui.
  fs::copy(repositoryGuiFolder(), installRoot() + "/gui",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void WebWindowFixture::setServerPage(const std::string& relative, const std::string& text)
{
  testsupport::writeFile(serverPages() + "/" + relative, text);
}

void WebWindowFixture::setLocalPage(const std::string& html)
{
  testsupport::writeFile(installRoot() + "/gui/index.html", html);
}

void WebWindowFixture::addFile(const std::string& relative, const std::string& text)
{
  testsupport::writeFile(installRoot() + "/" + relative, text);
}

void WebWindowFixture::setSettings(const std::string& lines)
{
  testsupport::writeFile(configFolder() + "/Brevlan/settings.ini", lines);
}

std::string WebWindowFixture::settings() const
{
  return testsupport::readFile(configFolder() + "/Brevlan/settings.ini");
}

void WebWindowFixture::start(bool withJournal)
{
  // An empty journal path starts the program without a journal.
  shell = runShell(installRoot(), withJournal ? journalPath() : std::string());
}

void WebWindowFixture::start(const testsupport::EnvironmentChanges& extra, const std::vector<std::string>& launcher)
{
  shell = runShell(installRoot(), journalPath(), extra, launcher);
}

std::string WebWindowFixture::fileUrl(const std::string& relative) const
{
  return "file://" + spacesEscaped(installRoot() + "/" + relative);
}

std::string WebWindowFixture::journal() const
{
  return testsupport::readFile(journalPath());
}

bool WebWindowFixture::waitForJournal(const std::string& text) const
{
  return testsupport::waitUntil([&] { return journal().find(text) != std::string::npos; }, webPatience);
}

unsigned long WebWindowFixture::waitForTitle(const std::string& title) const
{
  unsigned long window = 0;
  // The lambda keeps the last id it looked up, so 0 is returned when the wait times out.
  testsupport::waitUntil([&] { return (window = shelltest::windowTitled(display(), title)) != 0; }, webPatience);
  return window;
}

unsigned long WebWindowFixture::waitForTitlePrefix(const std::string& prefix) const
{
  unsigned long window = 0;
  testsupport::waitUntil([&] { return (window = shelltest::windowTitleStartingWith(display(), prefix)) != 0; },
                         webPatience);
  return window;
}

bool WebWindowFixture::waitForNoTitle(const std::string& title) const
{
  // Succeeds once no window has the title, including when none ever had it.
  return testsupport::waitUntil([&] { return shelltest::windowTitled(display(), title) == 0; }, webPatience);
}
