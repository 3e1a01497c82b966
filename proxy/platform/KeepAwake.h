#pragma once
// Keeps the machine from sleeping while a file or a stream is served.

// Scoped guard: while at least one guard in the process holds, the proxy holds a logind inhibitor
// lock ("sleep:idle", mode "block") taken over the system D-Bus. The lock is taken when the first
// guard is made and released when the last one goes. When no system bus or logind answers, the
// guard holds nothing and the caller goes on all the same.
class KeepAwake
{
public:
  KeepAwake();
  /// Takes the lock for the first guard of the process, or joins the lock already held.

  ~KeepAwake();
  /// Releases the lock when this was the last guard that holds it.

  KeepAwake(const KeepAwake&) = delete;
  KeepAwake& operator=(const KeepAwake&) = delete;

  bool holds() const;
  /// True when the guard's construction kept the machine awake.

private:
  bool _holds = false;
};
