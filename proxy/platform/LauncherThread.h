#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <sys/types.h>
#include <thread>

// Linux sends a child its parent-death signal when the thread that started it ends, not when the
// process does. Children are started on this one thread, which lives as long as the proxy, so that
// their signal comes only when the proxy itself ends (killed, or exiting).

class LauncherThread
/// The process's one thread for starting children.
{
public:
  static LauncherThread& instance();
  /// The thread of the process, started on first use.

  pid_t run(const std::function<pid_t()>& start);
  /// Runs start (which starts a child and returns its id) on the thread and waits for it; what
  /// start throws is thrown here.

private:
  LauncherThread();
  ~LauncherThread();
  void serve();

  std::mutex _mutex;
  std::condition_variable _queued;
  std::deque<std::packaged_task<pid_t()>*> _tasks;
  bool _stopping = false;
  std::thread _thread;
};
