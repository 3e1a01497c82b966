#include "isolation/ChildRole.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>

namespace brevlan {
namespace {

constexpr const char* rolePrefix = "--brevlan-child-role=";
constexpr int roleThrew = 70;
constexpr int parentGone = 71;
constexpr int unknownRole = 72;

std::map<std::string, const ChildRole*>& knownRoles()
{
  static std::map<std::string, const ChildRole*> roles;
  return roles;
}

std::string& startedAs()
{
  static std::string name = "BrevlanAgent";
  return name;
}

// The process name lists of processes show (the kernel's short name, which would otherwise be the
// name of the file the child was started through): the last part of the program's name.
void nameProcess()
{
  const std::string& name = startedAs();
  const size_t slash = name.rfind('/');
  ::prctl(PR_SET_NAME, (slash == std::string::npos ? name : name.substr(slash + 1)).c_str());
}

// The child ends with its parent: the kernel ends it when the parent does, and a parent that ended
// before the request was made leaves the child with another parent, so the child ends itself.
bool followParent(pid_t parent)
{
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
    return false;
  return ::getppid() == parent;
}

void writeNoCoreFile()
{
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
}

// The role's exit status; `main` is null for a role this program does not know.
int playRole(const ChildRole::Main* main, pid_t parent)
{
  if (!followParent(parent))
    return parentGone;
  writeNoCoreFile();
  nameProcess();
  if (main == nullptr)
    return unknownRole;
  try {
    return (*main)(childChannelFd);
  } catch (...) {
    return roleThrew;
  }
}

}  // namespace

ChildRole::ChildRole(std::string name, Main main) : name_(std::move(name)), main_(std::move(main))
{
  knownRoles()[name_] = this;
}

std::string ChildRole::roleArgument() const
{
  return rolePrefix + name_;
}

std::string programName()
{
  return startedAs();
}

void playChildRoleIfAsked(int argc, char* argv[])
{
  if (argc > 0 && argv[0] != nullptr && argv[0][0] != '\0')
    startedAs() = argv[0];
  if (argc < 3 || std::strncmp(argv[1], rolePrefix, std::strlen(rolePrefix)) != 0)
    return;
  const auto role = knownRoles().find(argv[1] + std::strlen(rolePrefix));
  const ChildRole::Main* const main = role != knownRoles().end() ? &role->second->main_ : nullptr;
  ::_exit(playRole(main, static_cast<pid_t>(std::atoll(argv[2]))));
}

}  // namespace brevlan
