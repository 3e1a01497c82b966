#include "platform/KeepAwake.h"

#include "platform/LogindInhibitor.h"

#include <mutex>

#include <unistd.h>

namespace {

// How long a request may wait for logind before it is served without the lock.
constexpr int inhibitTimeoutMs = 5000;

// The process-wide lock: one inhibitor descriptor shared by every guard that holds.
struct SleepLock
{
  std::mutex mutex;
  int holders = 0;
  int fd = -1;
};

SleepLock& sleepLock()
{
  static SleepLock lock;
  return lock;
}

}  // namespace

KeepAwake::KeepAwake()
{
  SleepLock& lock = sleepLock();
  const std::lock_guard<std::mutex> guard(lock.mutex);
  if (lock.holders == 0)
  {
    lock.fd = takeInhibitorLock("sleep:idle", "BrevlanProxy", "Serving media", inhibitTimeoutMs);
    if (lock.fd < 0) return;
  }
  ++lock.holders;
  _holds = true;
}

KeepAwake::~KeepAwake()
{
  if (!_holds) return;
  SleepLock& lock = sleepLock();
  const std::lock_guard<std::mutex> guard(lock.mutex);
  if (--lock.holders > 0) return;
  ::close(lock.fd);
  lock.fd = -1;
}

bool KeepAwake::holds() const
{
  return _holds;
}
