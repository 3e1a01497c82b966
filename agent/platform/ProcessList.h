#pragma once
// The processes running on the machine, read from /proc.

#include <string>
#include <vector>

namespace brevlan {

struct RunningProcess {
  long id;
  // The executable's file name without its folder.
  std::string exeName;
};

// Every process visible in /proc, by ascending process id; one that ends while it is read is left
// out.
std::vector<RunningProcess> runningProcesses();

}  // namespace brevlan
