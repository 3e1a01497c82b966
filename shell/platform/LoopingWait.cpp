/*
 * Waits for a descriptor by running the default GLib main context until one of two temporary
 * sources fires: an fd watch sets `readable`, a timer for the time left sets `late`. A deadline
 * already due, or a context owned by another thread, falls back to a plain poll.
 */
#include "platform/LoopingWait.h"

#include <glib-unix.h>
#include <glib.h>

#include <poll.h>

#include <memory>

namespace {

struct SourceRemover {
  void operator()(GSource* source) const
  {
    g_source_destroy(source);
    g_source_unref(source);
  }
};
using AttachedSource = std::unique_ptr<GSource, SourceRemover>;

struct ContextReleaser {
  void operator()(GMainContext* context) const { g_main_context_release(context); }
};
using AcquiredContext = std::unique_ptr<GMainContext, ContextReleaser>;

int millisecondsLeft(LoopDeadline deadline)
{
  // Truncated to whole milliseconds and never negative: 1.9 ms left gives 1, a past deadline gives
  // 0.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - LoopClock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

bool pollReadable(int fd, LoopDeadline deadline)
{
  pollfd descriptor{fd, POLLIN, 0};
  return ::poll(&descriptor, 1, millisecondsLeft(deadline)) > 0;
}

gboolean noteReadable(gint, GIOCondition, gpointer flag)
{
  *static_cast<bool*>(flag) = true;
  return G_SOURCE_REMOVE;
}

gboolean noteTimeout(gpointer flag)
{
  *static_cast<bool*>(flag) = true;
  return G_SOURCE_REMOVE;
}

AttachedSource attach(GSource* source, GMainContext* context)
{
  g_source_attach(source, context);
  return AttachedSource(source);
}

}  // namespace

bool waitReadableWhileLoopRuns(int fd, LoopDeadline deadline)
{
  GMainContext* context = g_main_context_default();
  // The acquire fails when another thread owns the context, which then cannot be iterated from
  // here.
  if (millisecondsLeft(deadline) == 0 || !g_main_context_acquire(context))
    return pollReadable(fd, deadline);
  // Declared before both sources, so on return the sources are destroyed before the context is
  // released.
  const AcquiredContext acquired(context);
  bool readable = false;
  bool late = false;
  GSource* input = g_unix_fd_source_new(fd, G_IO_IN);
  g_source_set_callback(input, G_SOURCE_FUNC(noteReadable), &readable, nullptr);
  const AttachedSource inputWatch = attach(input, context);
  GSource* timer = g_timeout_source_new(static_cast<guint>(millisecondsLeft(deadline)));
  g_source_set_callback(timer, noteTimeout, &late, nullptr);
  const AttachedSource timerWatch = attach(timer, context);
  // Each iteration may block and dispatches every other ready source too, so windows and timers
  // keep running during the wait.
  while (!readable && !late)
    g_main_context_iteration(context, TRUE);
  return readable;
}
