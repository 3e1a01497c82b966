#include "app/Termination.h"

#include "app/AppHooks.h"
#include "windows/TopFrame.h"

#include <wx/app.h>
#include <wx/dialog.h>

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <signal.h>

#include <csignal>
#include <vector>

namespace {

// Native message boxes run GTK's own dialog loop; the toolkit's dialogs run its modal loop.
void cancelModalDialogs()
{
  GList* const toplevels = gtk_window_list_toplevels();
  for (GList* at = toplevels; at != nullptr; at = at->next)
    g_object_ref(at->data);
  for (GList* at = toplevels; at != nullptr; at = at->next) {
    auto* const window = static_cast<GtkWidget*>(at->data);
    if (GTK_IS_DIALOG(window) && gtk_widget_get_visible(window) && gtk_window_get_modal(GTK_WINDOW(window)))
      gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
  }
  g_list_free_full(toplevels, g_object_unref);

  const std::vector<wxWindow*> windows(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
  for (wxWindow* const window : windows) {
    auto* const dialog = dynamic_cast<wxDialog*>(window);
    if (dialog != nullptr && dialog->IsModal())
      dialog->EndModal(wxID_CANCEL);
  }
}

// The main window's close logic ends the program, saving what windows save on the way out.
void endProgram()
{
  if (brevlan::theMainWindow != nullptr) {
    brevlan::theMainWindow->Close(true);
    return;
  }
  app::quit();
}

gboolean onTerminationSignal(gpointer)
{
  if (wxTheApp == nullptr)
    return G_SOURCE_CONTINUE;
  cancelModalDialogs();
  // After the cancelled boxes' loops have returned to their callers.
  wxTheApp->CallAfter([] { endProgram(); });
  return G_SOURCE_CONTINUE;
}

}  // namespace

void installTerminationHandlers()
{
  g_unix_signal_add(SIGTERM, onTerminationSignal, nullptr);
  g_unix_signal_add(SIGINT, onTerminationSignal, nullptr);
  // Started under nohup (hang-up ignored), the program outlives its terminal as asked.
  struct sigaction hangUp {};
  if (::sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler == SIG_IGN)
    return;
  g_unix_signal_add(SIGHUP, onTerminationSignal, nullptr);
}
