/*
 * Keeps a process-wide set of unreaped child ids under one mutex. add records each started child,
 * reap waits for one and removes it, waking endAll when the set empties. endAll closes the table,
 * kills every group and waits up to its timeout.
 */
#include "platform/ChildTable.h"

#include <Poco/Exception.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <sys/wait.h>

ChildTable& ChildTable::instance()
{
  static ChildTable table;
  return table;
}

pid_t ChildTable::add(const std::function<pid_t()>& start)
{
  std::lock_guard<std::mutex> lock(_mutex);
  if (_closed) throw Poco::SystemException("Cannot launch process", "the proxy is stopping");
  // start runs under the lock, so endAll cannot miss a child that is being started at the same
  // moment.
  const pid_t pid = start();
  _children.insert(pid);
  return pid;
}

void ChildTable::reap(pid_t pid)
{
  std::lock_guard<std::mutex> lock(_mutex);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
  {}
  _children.erase(pid);
  if (_children.empty()) _emptied.notify_all();
}

void ChildTable::endAll(int timeoutMilliseconds)
{
  std::unique_lock<std::mutex> lock(_mutex);
  _closed = true;
  for (const pid_t pid : _children)
  {
    // Still unreaped, so the id cannot have been reused: the group is ours.
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
  }
  _emptied.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds), [this] { return _children.empty(); });
}

std::size_t ChildTable::size() const
{
  std::lock_guard<std::mutex> lock(_mutex);
  return _children.size();
}
