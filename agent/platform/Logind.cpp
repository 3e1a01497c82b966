/*
 * Talks to the login manager over a private system-bus connection that is opened at construction
 * and closed at destruction. Every call is synchronous with the default timeout, and without a
 * connection each call fails at once. inhibitSleep hands back the lock descriptor the manager
 * returns, and the three power calls share callManager.
 */
#include "platform/Logind.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include <memory>

namespace brevlan {
namespace {

const char* const loginService = "org.freedesktop.login1";
const char* const loginObject = "/org/freedesktop/login1";
const char* const loginManager = "org.freedesktop.login1.Manager";

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct GVariantUnref {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
struct GFree {
  void operator()(gchar* text) const { g_free(text); }
};

using Error = std::unique_ptr<GError, GErrorFree>;

GDBusConnection* connectSystemBus()
{
  GError* error = nullptr;
  const std::unique_ptr<gchar, GFree> address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &error));
  // Wrapping the GError straight after the call frees it on every path; errors are dropped here,
  // not reported.
  Error addressError(error);
  if (!address)
    return nullptr;
  // This is a connection of its own that registers on the bus, so the destructor can close it
  // without affecting any other user of the bus in the process.
  const auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                       G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
  GDBusConnection* connection = g_dbus_connection_new_for_address_sync(address.get(), flags, nullptr, nullptr, &error);
  Error connectError(error);
  return connection;
}

}  // namespace

LogindConnection::LogindConnection() : connection_(connectSystemBus()) {}

LogindConnection::~LogindConnection()
{
  if (connection_ == nullptr)
    return;
  g_dbus_connection_close_sync(connection_, nullptr, nullptr);
  g_object_unref(connection_);
}

FileDescriptor LogindConnection::inhibitSleep()
{
  if (connection_ == nullptr)
    return FileDescriptor();
  GError* error = nullptr;
  GUnixFDList* received = nullptr;
  const std::unique_ptr<GVariant, GVariantUnref> reply(g_dbus_connection_call_with_unix_fd_list_sync(
      connection_, loginService, loginObject, loginManager, "Inhibit",
      g_variant_new("(ssss)", "sleep:idle", "BrevlanAgent", "Keeping the machine awake", "block"),
      G_VARIANT_TYPE("(h)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &received, nullptr, &error));
  Error callError(error);
  const std::unique_ptr<GUnixFDList, GObjectUnref> fds(received);
  // The reply carries only an index into the received descriptor list, so without a list there is
  // no descriptor to return.
  if (!reply || !fds)
    return FileDescriptor();
  gint32 index = -1;
  g_variant_get(reply.get(), "(h)", &index);
  // g_unix_fd_list_get returns a duplicate that the caller owns, or -1 on failure, which yields an
  // empty FileDescriptor.
  const int fd = g_unix_fd_list_get(fds.get(), index, &error);
  Error fdError(error);
  return FileDescriptor(fd);
}

bool LogindConnection::suspend()
{
  return callManager("Suspend");
}

bool LogindConnection::reboot()
{
  return callManager("Reboot");
}

bool LogindConnection::powerOff()
{
  return callManager("PowerOff");
}

bool LogindConnection::callManager(const char* method)
{
  if (connection_ == nullptr)
    return false;
  GError* error = nullptr;
  // The single boolean is the manager's interactive flag; false asks for no authorisation prompt,
  // so a call without the rights simply fails.
  const std::unique_ptr<GVariant, GVariantUnref> reply(
      g_dbus_connection_call_sync(connection_, loginService, loginObject, loginManager, method,
                                  g_variant_new("(b)", FALSE), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error));
  Error callError(error);
  return reply != nullptr;
}

}  // namespace brevlan
