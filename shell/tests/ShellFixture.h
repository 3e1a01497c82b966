#pragma once
// An installation of Brevlan with the test media server in a fresh folder (with a blank in its
// name), a private X server and a private user environment, and the program run from there.

#include "OrphanReaper.h"
#include "SpawnedProcess.h"
#include "TempFolder.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Which installation files are present.
struct InstalledFiles {
  bool gui = true;
  bool server = true;
  bool script = true;
};

class ShellFixture : public testing::Test {
protected:
  ShellFixture();

  // Installs under `root` (the program in its bin folder) with app/srv.arg holding `serverArgs`
  // lines, and --record=<recordPath()> first.
  void install(const std::string& root, const std::vector<std::string>& serverArgs = {},
               InstalledFiles files = InstalledFiles());

  // The environment of a program run: private home, config and runtime folders, the X server.
  testsupport::EnvironmentChanges environment(const std::string& journal) const;

  // Starts the installed program; `journal` receives its test journal (empty: none). `extra`
  // changes the environment further; a `launcher` (a program and its arguments, such as setpriv)
  // starts the program in its place.
  std::unique_ptr<testsupport::SpawnedProcess> runShell(const std::string& root, const std::string& journal,
                                                        const testsupport::EnvironmentChanges& extra = {},
                                                        const std::vector<std::string>& launcher = {});

  // The journal's lines but its log records.
  std::vector<std::string> journalLines(const std::string& journal) const;
  // The log records of the journal ("log <level>\t<text>").
  std::vector<std::string> logRecords(const std::string& journal) const;
  // Waits until a journal line starts with `prefix`; that line, or empty text after the time is up.
  std::string waitForLine(const std::string& journal, const std::string& prefix) const;
  // The same for a program that works through many steps, each leaving a line in the journal: it
  // waits as long as the journal keeps growing, and gives up once `program` has ended or nothing
  // was added for a long while. A busy machine makes it slower, never wrong.
  std::string waitForLineWhileBusy(const std::string& journal, const std::string& prefix,
                                   testsupport::SpawnedProcess& program) const;

  std::string installRoot() const { return folder / "Brevlan Media"; }
  std::string recordPath() const { return folder / "record.json"; }
  std::string runtimeFolder() const { return folder / "runtime"; }
  std::string configFolder() const { return folder / "config"; }
  std::string journalPath() const { return folder / "journal"; }

  // Servers left behind by a program the test ends become this process's children and are reaped.
  testsupport::OrphanReaper orphans;
  testsupport::TempFolder folder;
  testsupport::XvfbServer xvfb;
};
