/*
 * Receives registered window messages on X11: a name becomes an atom, a realized window supplies
 * its X id, and ClientMessageFilter watches every GDK event for a ClientMessage of that atom sent
 * to that window. Without an X11 display the ids are 0 and no filter is installed.
 */
#include "platform/ReadyMessage.h"

#include <wx/window.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace {

Display* toolkitDisplay()
{
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display))
    return nullptr;
  return GDK_DISPLAY_XDISPLAY(display);
}

GdkFilterReturn filterClientMessage(GdkXEvent* event, GdkEvent*, gpointer data)
{
  const auto* filter = static_cast<const ClientMessageFilter*>(data);
  if (filter->matches(event))
    filter->deliver();
  // Matched or not, the event goes on to GDK's normal handling.
  return GDK_FILTER_CONTINUE;
}

}  // namespace

unsigned long registerWindowMessage(const wxString& name)
{
  Display* display = toolkitDisplay();
  if (display == nullptr)
    return 0;
  // False makes the server create the atom when it is missing, so every caller with the same name
  // gets the same id.
  return XInternAtom(display, name.utf8_str(), False);
}

unsigned long realizedWindowId(wxWindow& window)
{
  GtkWidget* widget = window.GetHandle();
  if (widget == nullptr)
    return 0;
  gtk_widget_realize(widget);
  GdkWindow* gdkWindow = gtk_widget_get_window(widget);
  if (gdkWindow == nullptr || !GDK_IS_X11_WINDOW(gdkWindow))
    return 0;
  // The window exists on the X server once this returns, so a message posted right after is not
  // missed.
  gdk_display_sync(gdk_window_get_display(gdkWindow));
  return gdk_x11_window_get_xid(gdkWindow);
}

ClientMessageFilter::ClientMessageFilter(unsigned long window, unsigned long message, std::function<void()> handler)
    : windowId(window), messageId(message), onMessage(std::move(handler))
{
  // A zero id can never match, so no filter is installed and the destructor removes none.
  if (windowId == 0 || messageId == 0)
    return;
  // A filter for all windows: the message is matched on the window id here.
  gdk_window_add_filter(nullptr, filterClientMessage, this);
  installed = true;
}

ClientMessageFilter::~ClientMessageFilter()
{
  if (installed)
    gdk_window_remove_filter(nullptr, filterClientMessage, this);
}

bool ClientMessageFilter::matches(const void* xEvent) const
{
  const auto* event = static_cast<const XEvent*>(xEvent);
  return event->type == ClientMessage && event->xclient.window == windowId && event->xclient.message_type == messageId;
}
