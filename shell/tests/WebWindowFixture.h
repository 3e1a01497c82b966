#pragma once
// The installed shell with the repository's local page set and the sample pages of the test media
// server, and what the web window tests look at: the journal, window titles, the settings file.

#include "ShellFixture.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

constexpr std::chrono::seconds webPatience(40);

class WebWindowFixture : public ShellFixture {
protected:
  ~WebWindowFixture() override;

  // Installs with app/srv.arg serving the sample pages, then `serverArgs`.
  void installWithPages(const std::vector<std::string>& serverArgs = {});
  // Writes a page (or any file) the test media server serves, e.g. "face/index.html"; the sample
  // page set, bridge script included, is there too.
  void setServerPage(const std::string& relative, const std::string& text);
  // Replaces the local page gui/index.html; the page bridge script stays beside it.
  void setLocalPage(const std::string& html);
  // Writes a file below the installation.
  void addFile(const std::string& relative, const std::string& text);
  // The lines of the settings file, e.g. "AutoStartServer=0\n".
  void setSettings(const std::string& lines);
  std::string settings() const;

  // Starts the program; without the journal its message boxes are real ones.
  void start(bool withJournal = true);
  // Starts it with the journal, `extra` changes to its environment and through a `launcher`
  // (see runShell).
  void start(const testsupport::EnvironmentChanges& extra, const std::vector<std::string>& launcher = {});
  testsupport::SpawnedProcess& program() { return *shell; }

  const std::string& display() const { return xvfb.display(); }
  // The address of a file below the installation, as the browser shows it.
  std::string fileUrl(const std::string& relative) const;
  std::string localPageUrl() const { return fileUrl("gui/index.html"); }

  std::string journal() const;
  // Waits until the journal holds `text`.
  bool waitForJournal(const std::string& text) const;
  // Waits until a window has the title (or one beginning with `prefix`); its id, or 0.
  unsigned long waitForTitle(const std::string& title) const;
  unsigned long waitForTitlePrefix(const std::string& prefix) const;
  bool waitForNoTitle(const std::string& title) const;

  // A local page whose script runs `body` with the page bridge script loaded.
  static std::string pageRunning(const std::string& body);
  // The repository's local page set.
  static std::string repositoryGuiFolder();

private:
  std::string serverPages() const { return folder / "pages"; }

  std::unique_ptr<testsupport::SpawnedProcess> shell;
};
