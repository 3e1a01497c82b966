/*
 * Asks logind's Inhibit method for a lock over a private system-bus connection opened for each
 * call, and returns the lock's descriptor. Unique-pointer deleters free every GIO object and error
 * on every return path, so only the returned descriptor outlives the call.
 */
#include "platform/LogindInhibitor.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include <memory>

namespace {

struct ObjectUnref
{
  void operator()(gpointer object) const { g_object_unref(object); }
};

struct VariantUnref
{
  void operator()(GVariant* variant) const { g_variant_unref(variant); }
};

struct ErrorFree
{
  void operator()(GError* error) const { g_error_free(error); }
};

using Connection = std::unique_ptr<GDBusConnection, ObjectUnref>;
using FdList = std::unique_ptr<GUnixFDList, ObjectUnref>;
using Variant = std::unique_ptr<GVariant, VariantUnref>;

// A private connection of our own: the shared system-bus connection of GIO would end the whole
// process if the bus went away.
Connection openSystemBus()
{
  GError* error = nullptr;
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
  std::unique_ptr<GError, ErrorFree> addressError(error);
  // Without a bus address there is nothing to connect to; addressError frees the error, if there
  // is one.
  if (!address) return nullptr;
  error = nullptr;
  GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr,
      nullptr,
      &error);
  std::unique_ptr<GError, ErrorFree> connectError(error);
  g_free(address);
  // A failed connection leaves the pointer null, which takeInhibitorLock reads as no bus.
  return Connection(connection);
}

}  // namespace

int takeInhibitorLock(const std::string& what, const std::string& who, const std::string& why, int timeoutMs)
{
  const Connection bus = openSystemBus();
  if (!bus) return -1;
  GUnixFDList* outFds = nullptr;
  GError* error = nullptr;
  const Variant reply(g_dbus_connection_call_with_unix_fd_list_sync(
      bus.get(),
      "org.freedesktop.login1",
      "/org/freedesktop/login1",
      "org.freedesktop.login1.Manager",
      "Inhibit",
      g_variant_new("(ssss)", what.c_str(), who.c_str(), why.c_str(), "block"),
      G_VARIANT_TYPE("(h)"),
      G_DBUS_CALL_FLAGS_NONE,
      timeoutMs,
      nullptr,
      &outFds,
      nullptr,
      &error));
  const FdList fds(outFds);
  std::unique_ptr<GError, ErrorFree> callError(error);
  // The reply and the descriptor list are already held, so the connection can close before they
  // are read.
  g_dbus_connection_close_sync(bus.get(), nullptr, nullptr);
  if (!reply || !fds) return -1;
  gint32 index = -1;
  g_variant_get(reply.get(), "(h)", &index);
  // GIO returns a duplicate that the caller owns, while fds closes its own copy; an invalid index
  // gives -1.
  return g_unix_fd_list_get(fds.get(), index, nullptr);
}
