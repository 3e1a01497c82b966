/*
 * Runs child-starting functions on one long-lived thread: run queues a pointer to a packaged task
 * and blocks on its future, while serve runs the tasks in order outside the lock.
 */
#include "platform/LauncherThread.h"

LauncherThread& LauncherThread::instance()
{
  static LauncherThread launcher;
  return launcher;
}

LauncherThread::LauncherThread() : _thread([this] { serve(); }) {}

LauncherThread::~LauncherThread()
{
  {
    const std::lock_guard<std::mutex> lock(_mutex);
    _stopping = true;
  }
  _queued.notify_all();
  _thread.join();
}

pid_t LauncherThread::run(const std::function<pid_t()>& start)
{
  std::packaged_task<pid_t()> task(start);
  std::future<pid_t> started = task.get_future();
  {
    const std::lock_guard<std::mutex> lock(_mutex);
    // The pointer to this stack task stays valid because run waits until the task has run.
    _tasks.push_back(&task);
  }
  _queued.notify_all();
  return started.get();
}

void LauncherThread::serve()
{
  std::unique_lock<std::mutex> lock(_mutex);
  for (;;)
  {
    _queued.wait(lock, [this] { return _stopping || !_tasks.empty(); });
    // Only an empty queue ends the thread, so tasks queued before a stop still run.
    if (_tasks.empty()) return;
    std::packaged_task<pid_t()>* const task = _tasks.front();
    _tasks.pop_front();
    lock.unlock();
    (*task)();
    lock.lock();
  }
}
