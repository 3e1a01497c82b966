#pragma once
// A helper program started by a test: it reports one line on a pipe of its own (its descriptor 3)
// and is killed and reaped when the test lets it go.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace systest {

class SpawnedProcess {
public:
  // Starts `argv` with the test's environment plus `environment`; its descriptor 3 is the write
  // end of the report pipe, its standard output and error go to /dev/null.
  SpawnedProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment = {});
  ~SpawnedProcess();
  SpawnedProcess(const SpawnedProcess&) = delete;
  SpawnedProcess& operator=(const SpawnedProcess&) = delete;

  // The first line the program writes on descriptor 3, or empty when none came before the deadline.
  std::string readReport(std::chrono::milliseconds timeout = std::chrono::seconds(20));

private:
  pid_t pid_ = -1;
  int reportFd_ = -1;
};

// A fresh folder under the system's temporary folder, removed with its content at the end.
class TempFolder {
public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }

private:
  std::string path_;
};

}  // namespace systest
