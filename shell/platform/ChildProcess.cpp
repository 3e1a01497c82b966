/*
 * Starts a program on three close-on-exec pipes and watches it from the GLib main loop through one
 * heap State shared with three fd watches. Standard output is read and dropped, standard error is
 * read into a bounded tail, and the process descriptor wakes onProcessEnd once the child ends.
 * That callback collects the child, drains both pipes and then schedules the end handler on an
 * idle source. The State may outlive its ChildProcess: if the owner goes first, the watch frees
 * the State itself.
 */
#include "platform/ChildProcess.h"

#include <glib-unix.h>
#include <glib.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace brevlan {

// A descriptor of -1 or a source id of 0 means none; `ended` is set once the child is collected,
// `released` once the owner is gone.
struct ChildProcess::State {
  pid_t pid = 0;
  int input = -1;
  int output = -1;
  int error = -1;
  int processFd = -1;
  guint outputSource = 0;
  guint errorSource = 0;
  guint endSource = 0;
  guint notifySource = 0;
  bool ended = false;
  bool released = false;
  std::string errorTail;
  EndHandler onEnd;
};

namespace {

using State = ChildProcess::State;

// Reset to -1 so that a second cleanup path closes nothing.
void closeDescriptor(int& fd)
{
  if (fd >= 0)
    ::close(fd);
  fd = -1;
}

void removeSource(guint& source)
{
  if (source != 0)
    g_source_remove(source);
  source = 0;
}

// Keeps only the last errorOutputLimit bytes: 60000 kept plus 10000 arriving make 70000, so the
// first 4464 are dropped.
void keepTail(std::string& tail, const char* data, std::size_t length)
{
  tail.append(data, length);
  if (tail.size() > ChildProcess::errorOutputLimit)
    tail.erase(0, tail.size() - ChildProcess::errorOutputLimit);
}

// Reads what the pipe holds now; true at its end (or on a read error, which ends it as well).
bool drain(int fd, std::string* tail)
{
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count > 0) {
      if (tail != nullptr)
        keepTail(*tail, buffer, static_cast<std::size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR)
      continue;
    // A count of 0 is end of file; a failed read ends the pipe too, unless it only has nothing
    // more for now (EAGAIN).
    return count == 0 || errno != EAGAIN;
  }
}

// Reads what remains before closing, whatever drain reports, so that output written just before
// the end is not lost.
void drainAndClose(int& fd, guint& source, std::string* tail)
{
  if (fd < 0)
    return;
  drain(fd, tail);
  removeSource(source);
  closeDescriptor(fd);
}

void releaseEverything(State* state)
{
  removeSource(state->outputSource);
  removeSource(state->errorSource);
  removeSource(state->endSource);
  removeSource(state->notifySource);
  closeDescriptor(state->input);
  closeDescriptor(state->output);
  closeDescriptor(state->error);
  closeDescriptor(state->processFd);
}

gboolean onOutput(gint fd, GIOCondition, gpointer data)
{
  auto* state = static_cast<State*>(data);
  if (!drain(fd, nullptr))
    return G_SOURCE_CONTINUE;
  // Cleared before the source removes itself by returning G_SOURCE_REMOVE, so that
  // releaseEverything does not remove it a second time.
  state->outputSource = 0;
  closeDescriptor(state->output);
  return G_SOURCE_REMOVE;
}

gboolean onError(gint fd, GIOCondition, gpointer data)
{
  auto* state = static_cast<State*>(data);
  if (!drain(fd, &state->errorTail))
    return G_SOURCE_CONTINUE;
  state->errorSource = 0;
  closeDescriptor(state->error);
  return G_SOURCE_REMOVE;
}

gboolean notifyEnd(gpointer data)
{
  auto* state = static_cast<State*>(data);
  // Cleared before the handler runs: if the handler destroys the owner, releaseEverything in the
  // destructor must not remove this source, which ends on return anyway.
  state->notifySource = 0;
  // The handler may delete the owner, and the state with it: nothing of it is used afterwards.
  const ChildProcess::EndHandler handler = state->onEnd;
  if (handler)
    handler();
  return G_SOURCE_REMOVE;
}

gboolean onProcessEnd(gint, GIOCondition, gpointer data)
{
  auto* state = static_cast<State*>(data);
  int status = 0;
  pid_t reaped;
  do {
    // WNOHANG keeps the callback from blocking; 0 means the child has not ended and the watch
    // stays, while any other result, a failure included, counts as the end.
    reaped = ::waitpid(state->pid, &status, WNOHANG);
  } while (reaped < 0 && errno == EINTR);
  if (reaped == 0)
    return G_SOURCE_CONTINUE;
  state->endSource = 0;
  state->ended = true;
  // What the child wrote just before its end is still in the pipes.
  drainAndClose(state->output, state->outputSource, nullptr);
  drainAndClose(state->error, state->errorSource, &state->errorTail);
  closeDescriptor(state->processFd);
  // With the owner gone nobody awaits the handler, so the watch frees the state itself.
  if (state->released) {
    releaseEverything(state);
    delete state;
    return G_SOURCE_REMOVE;
  }
  state->notifySource = g_idle_add(notifyEnd, state);
  return G_SOURCE_REMOVE;
}

struct Pipe {
  int read = -1;
  int write = -1;
  ~Pipe()
  {
    closeDescriptor(read);
    closeDescriptor(write);
  }
  bool open()
  {
    int ends[2];
    // Both ends are close-on-exec; the dup2 actions give the child inheritable copies on 0, 1 and
    // 2 only.
    if (::pipe2(ends, O_CLOEXEC) != 0)
      return false;
    read = ends[0];
    write = ends[1];
    return true;
  }
};

// The child starts with default signal handling and nothing blocked, whatever the toolkit set up.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSetup(const Pipe& input, const Pipe& output, const Pipe& error)
  {
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input.read, 0);
    posix_spawn_file_actions_adddup2(&actions, output.write, 1);
    posix_spawn_file_actions_adddup2(&actions, error.write, 2);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnSetup()
  {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
};

// The pointers point into `arguments`, which must outlive them; the trailing null ends argv.
std::vector<char*> argumentPointers(const std::vector<std::string>& arguments)
{
  std::vector<char*> pointers;
  for (const std::string& argument : arguments)
    pointers.push_back(const_cast<char*>(argument.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const std::vector<std::string>& arguments, EndHandler onEnd,
                                                  std::string& error)
{
  if (arguments.empty() || arguments[0].empty()) {
    error = "no program to start";
    return nullptr;
  }
  Pipe input;
  Pipe output;
  Pipe errorPipe;
  if (!input.open() || !output.open() || !errorPipe.open()) {
    error = std::strerror(errno);
    return nullptr;
  }
  pid_t pid = 0;
  {
    const SpawnSetup setup(input, output, errorPipe);
    std::vector<char*> argv = argumentPointers(arguments);
    // posix_spawn takes argv[0] as a path, with no search of PATH, and returns its error number
    // rather than setting errno.
    const int failure = ::posix_spawn(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), environ);
    if (failure != 0) {
      error = std::strerror(failure);
      return nullptr;
    }
  }
  // Without a process descriptor the end cannot be watched, so the child is killed and collected
  // instead of being left running.
  const int processFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (processFd < 0) {
    error = std::strerror(errno);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return nullptr;
  }
  auto* state = new State;
  state->pid = pid;
  state->onEnd = std::move(onEnd);
  state->processFd = processFd;
  // Swapping leaves -1 in the Pipe objects, whose destructors then close only the child's ends;
  // the parent keeps stdin's write end and the read ends of stdout and stderr.
  std::swap(state->input, input.write);
  std::swap(state->output, output.read);
  std::swap(state->error, errorPipe.read);
  ::fcntl(state->output, F_SETFL, O_NONBLOCK);
  ::fcntl(state->error, F_SETFL, O_NONBLOCK);
  // The read ends were made non-blocking above because drain reads until EAGAIN; HUP and ERR let a
  // pipe closed by the child still wake its watch.
  const auto readable = static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR);
  state->outputSource = g_unix_fd_add(state->output, readable, onOutput, state);
  state->errorSource = g_unix_fd_add(state->error, readable, onError, state);
  state->endSource = g_unix_fd_add(state->processFd, readable, onProcessEnd, state);
  return std::unique_ptr<ChildProcess>(new ChildProcess(state));
}

ChildProcess::ChildProcess(State* childState) : state(childState) {}

ChildProcess::~ChildProcess()
{
  // After the end only a pending notify source may still refer to the state, and releaseEverything
  // removes it before the state is freed.
  if (state->ended) {
    releaseEverything(state);
    delete state;
    return;
  }
  // Still running: the watch lives on by itself and frees the state once the child is collected.
  closeDescriptor(state->input);
  // An end noticed later then calls nothing, and `released` makes onProcessEnd free the state.
  state->onEnd = nullptr;
  state->released = true;
}

long ChildProcess::pid() const
{
  return state->pid;
}

void ChildProcess::closeInput()
{
  closeDescriptor(state->input);
}

bool ChildProcess::hasEnded() const
{
  return state->ended;
}

const std::string& ChildProcess::errorOutput() const
{
  return state->errorTail;
}

}  // namespace brevlan
