#pragma once
// The parts this program plays in its own child processes. A child is this same program started
// anew in one of its roles (never a fork of the agent, whose other threads may hold locks a fork
// would copy), told by a private argument which role it plays and which process is its parent.

#include <functional>
#include <string>

namespace brevlan {

// The descriptor a child finds its channel to the parent at.
constexpr int childChannelFd = 3;

class ChildRole {
public:
  // What the child does with its end of the channel; its return value is the child's exit status.
  using Main = std::function<int(int channel)>;

  // Makes the role known to this program. Roles are objects of static lifetime, made before main
  // begins, so that the child, which starts this program anew, knows them when it reads its
  // arguments.
  ChildRole(std::string name, Main main);
  ChildRole(const ChildRole&) = delete;
  ChildRole& operator=(const ChildRole&) = delete;

  const std::string& name() const { return name_; }

  // The arguments, after the program's path, that start this program as a child in this role.
  std::string roleArgument() const;

private:
  std::string name_;
  Main main_;

  friend void playChildRoleIfAsked(int argc, char* argv[]);
};

// Called first thing in main. Notes the name the program was started by (programName). When the
// arguments start this program as a child in one of its roles, the child gets ready (it ends when
// its parent does, and ends at once when its parent is gone already; it writes no core file; its
// process name is the program's), plays the role and ends with the role's exit status, without
// running the program's exit handlers, which belong to a whole run of the program. Returns only
// when the program was not started as a child.
void playChildRoleIfAsked(int argc, char* argv[]);

// The name this program was started by (its first argument), which its children carry as theirs.
std::string programName();

}  // namespace brevlan
