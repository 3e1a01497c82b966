/*
 * Runs a private dbus-daemon, starts python3-dbusmock's logind template with that daemon as its
 * system bus, and talks to the mock over a GDBus connection. The constructor's order matters: the
 * daemon's address must be read before the mock is started and before the connection is opened.
 * The constructor then waits until the login service name has an owner, since the mock registers
 * it after it starts. callMock turns every call error into runtime_error, and recordedCalls and
 * inhibitors turn the replies into strings. The destructor body closes the connection before the
 * members mock_ and then daemon_ are destroyed.
 */
#include "MockLogind.h"

#include <gio/gio.h>

#include <stdexcept>
#include <thread>

namespace systest {
namespace {

const char* const loginService = "org.freedesktop.login1";
const char* const loginObject = "/org/freedesktop/login1";
const char* const loginManager = "org.freedesktop.login1.Manager";
const char* const mockInterface = "org.freedesktop.DBus.Mock";

// The deleter lets a reply be unreffed on every path, including when an exception is thrown.
struct VariantOwner {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using Variant = std::unique_ptr<GVariant, VariantOwner>;

Variant callMock(GDBusConnection* connection, const char* interface, const char* method, GVariant* parameters)
{
  GError* error = nullptr;
  // A null reply type skips checking the reply; 10000 is the timeout in milliseconds; a floating
  // parameters value is consumed by the call.
  Variant reply(g_dbus_connection_call_sync(connection, loginService, loginObject, interface, method, parameters,
                                            nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error));
  // On failure the reply is null; the message is copied before the error is freed.
  if (error != nullptr) {
    const std::string text = error->message;
    g_error_free(error);
    throw std::runtime_error(std::string(method) + ": " + text);
  }
  return reply;
}

bool nameHasOwner(GDBusConnection* connection)
{
  // The error is discarded, so a failed call reads as "not owned" and waitUntil simply asks again.
  Variant reply(g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                            "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", loginService),
                                            G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr));
  gboolean owned = FALSE;
  if (reply)
    g_variant_get(reply.get(), "(b)", &owned);
  return owned;
}

}  // namespace

// The condition is checked before the deadline, so it runs at least once even with a zero timeout;
// between checks the caller sleeps 10 ms.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

MockLogind::MockLogind(const std::string& folder)
{
  daemon_ = std::make_unique<SpawnedProcess>(std::vector<std::string>{
      "dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + folder + "/system_bus",
      "--print-address=3"});
  address_ = daemon_->readReport();
  if (address_.empty())
    throw std::runtime_error("dbus-daemon did not start");
  // Debian's python3 carries dbusmock; another python3 may come first on PATH.
  mock_ = std::make_unique<SpawnedProcess>(
      std::vector<std::string>{"/usr/bin/python3", "-m", "dbusmock", "--template", "logind"},
      std::map<std::string, std::string>{{"DBUS_SYSTEM_BUS_ADDRESS", address_}});
  // MESSAGE_BUS_CONNECTION sends Hello, which is needed before the connection can call the bus
  // itself, as NameHasOwner does.
  const auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                       G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
  connection_ = g_dbus_connection_new_for_address_sync(address_.c_str(), flags, nullptr, nullptr, nullptr);
  if (connection_ == nullptr || !waitUntil([this] { return nameHasOwner(connection_); }))
    throw std::runtime_error("the mock login manager did not appear");
}

MockLogind::~MockLogind()
{
  if (connection_ != nullptr) {
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
  }
}

void MockLogind::refuse(const std::string& method, const std::string& inSignature, const std::string& outSignature)
{
  // Python source that dbusmock runs as the body of the replaced method.
  const std::string code =
      "raise dbus.exceptions.DBusException('refused', name='org.freedesktop.DBus.Error.AccessDenied')";
  callMock(connection_, mockInterface, "AddMethod",
           g_variant_new("(sssss)", loginManager, method.c_str(), inSignature.c_str(), outSignature.c_str(),
                         code.c_str()));
}

std::vector<std::string> MockLogind::recordedCalls()
{
  const Variant reply = callMock(connection_, mockInterface, "GetCalls", nullptr);
  std::vector<std::string> calls;
  GVariantIter* iter = nullptr;
  // GetCalls answers with an array of (timestamp, method name, argument variants).
  g_variant_get(reply.get(), "(a(tsav))", &iter);
  guint64 time = 0;
  const gchar* name = nullptr;
  GVariantIter* args = nullptr;
  // g_variant_iter_loop frees the previous round's values itself, so name, args and arg stay valid
  // only inside the loop body.
  while (g_variant_iter_loop(iter, "(t&sav)", &time, &name, &args)) {
    std::string call = std::string(name) + "(";
    GVariant* arg = nullptr;
    bool first = true;
    while (g_variant_iter_loop(args, "v", &arg)) {
      gchar* printed = g_variant_print(arg, FALSE);
      // FALSE leaves out type annotations, so a boolean argument prints as "false" and the call
      // reads "Reboot(false)".
      call += (first ? "" : ",") + std::string(printed);
      g_free(printed);
      first = false;
    }
    calls.push_back(call + ")");
  }
  g_variant_iter_free(iter);
  return calls;
}

std::vector<std::string> MockLogind::inhibitors()
{
  const Variant reply = callMock(connection_, loginManager, "ListInhibitors", nullptr);
  std::vector<std::string> kinds;
  GVariantIter* iter = nullptr;
  // Each inhibitor is (what, who, why, mode, uid, pid); null pointers skip all but "what".
  g_variant_get(reply.get(), "(a(ssssuu))", &iter);
  const gchar* what = nullptr;
  while (g_variant_iter_loop(iter, "(&s&s&s&suu)", &what, nullptr, nullptr, nullptr, nullptr, nullptr))
    kinds.push_back(what);
  g_variant_iter_free(iter);
  return kinds;
}

}  // namespace systest
