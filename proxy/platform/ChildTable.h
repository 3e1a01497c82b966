#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <sys/types.h>

// Every child the proxy has started and not yet reaped, so that a stopping proxy can end them all.

class ChildTable
/// The process-wide table of live children.
{
public:
  static ChildTable& instance();
  /// The one table of the process.

  pid_t add(const std::function<pid_t()>& start);
  /// Runs start (which starts a child and returns its id) and records the child, both under
  /// the table's lock; refuses with Poco::SystemException once endAll has run.

  void reap(pid_t pid);
  /// Waits for the child's end and forgets it, under the table's lock, so that endAll never
  /// signals an id that may already belong to another process.

  void endAll(int timeoutMilliseconds);
  /// Refuses further children, kills the process group of every live child and waits until
  /// their owners have reaped them, at most the given time.

  std::size_t size() const;
  /// The number of live children.

private:
  ChildTable() = default;

  mutable std::mutex _mutex;
  std::condition_variable _emptied;
  std::set<pid_t> _children;
  bool _closed = false;
};
