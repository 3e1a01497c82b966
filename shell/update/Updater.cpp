/*
 * Runs the program's update checks through one UpdateService. The service holds a timer that
 * re-examines the schedule, a worker thread for the running check, and flags shared with that
 * thread. The worker fetches and judges the feed, then posts the outcome to the GUI thread, where
 * finish() joins it, records the time, reports the result and reschedules. stop() bumps the
 * generation, cancels the worker and joins it, so any answer still queued is discarded.
 */
#include "update/Updater.h"

#include "update/ProgramVersion.h"
#include "update/UpdateCheck.h"
#include "update/UpdateDialog.h"
#include "update/UpdateSchedule.h"
#include "update/UpdateSettings.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/timer.h>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace brevlan {
namespace {

// Runs one check at a time on a worker thread and hands its outcome to the GUI thread.
class UpdateService {
public:
  ~UpdateService() { stop(); }

  void start()
  {
    if (!timer)
      timer = std::make_unique<Timer>(*this);
    reschedule();
  }

  void stop()
  {
    // Bumped first, so an outcome already queued through CallAfter carries an older ticket and is
    // dropped.
    ++generation;
    timer.reset();
    cancel = true;
    if (worker.joinable())
      worker.join();
    // Reset only after the join, when the worker has returned, so that a later check() can run.
    cancel = false;
    busy = false;
  }

  void check(const bool withUi)
  {
    if (withUi) {
      uiWanted = true;
      UpdateDialog::showChecking();
    }
    // A request made while a check runs only raises uiWanted, so the running check's answer
    // appears in the window.
    if (busy)
      return;
    // Initialised once, on the first check, before any worker thread uses libcurl.
    [[maybe_unused]] static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    const std::string host = update::updateHost().ToStdString(wxConvUTF8);
    busy = true;
    wxLogMessage("Checking for updates at \"%s\"", update::feedUrl(host));
    // The ticket ties this check to the current generation. The host is copied, so the worker
    // reads no settings.
    worker = std::thread([this, host, ticket = generation] { run(host, ticket); });
  }

  void reschedule()
  {
    if (!timer)
      return;
    timer->Stop();
    if (!update::autoCheckEnabled() || update::updateHost().empty())
      return;
    const long wait = update::secondsUntilDue(std::time(nullptr), update::lastCheckTime(), update::checkInterval());
    // When a check is due but one is already running, the clamp below turns the wait of 0 into a
    // one-second retry.
    if (wait == 0 && !busy) {
      check(false);
      return;
    }
    // Re-examined at least hourly, so a changed clock or setting takes effect.
    timer->StartOnce(static_cast<int>(std::clamp(wait, 1L, update::minimumCheckInterval)) * 1000);
  }

private:
  class Timer : public wxTimer {
  public:
    explicit Timer(UpdateService& service) : service(service) {}
    void Notify() override { service.reschedule(); }

  private:
    UpdateService& service;
  };

  // Worker thread: nothing here touches the GUI; the outcome goes back through the event queue.
  void run(const std::string& host, const unsigned ticket)
  {
    const update::UpdateOutcome outcome = update::checkHost(host, update::programVersion, cancel);
    // A cancelled check posts nothing, because stop() is joining this thread.
    if (cancel)
      return;
    wxTheApp->CallAfter([this, outcome, ticket] {
      // An answer that arrives after the checker was stopped is dropped.
      if (ticket == generation)
        finish(outcome);
    });
  }

  void finish(const update::UpdateOutcome& outcome)
  {
    // The worker has already posted its outcome and is only returning, so this join waits briefly.
    if (worker.joinable())
      worker.join();
    busy = false;
    update::setLastCheckTime(std::time(nullptr));
    // An open update window also gets the answer, even when this check was automatic.
    const bool showUi = uiWanted || UpdateDialog::current();
    uiWanted = false;
    report(outcome, showUi);
    reschedule();
  }

  static void report(const update::UpdateOutcome& outcome, const bool showUi)
  {
    if (outcome.status == update::UpdateStatus::Failed)
      wxLogMessage("Update check failed: %s", wxString::FromUTF8(outcome.error));
    else
      wxLogMessage("Newest version available: %s", wxString::FromUTF8(outcome.newest.version));
    // Automatic checks stay silent unless a newer version turned up.
    if (showUi || outcome.status == update::UpdateStatus::NewerAvailable)
      UpdateDialog::showOutcome(outcome);
  }

  std::unique_ptr<Timer> timer;
  std::thread worker;
  std::atomic<bool> cancel{false};
  bool busy = false;
  bool uiWanted = false;
  unsigned generation = 0;  // counts stops; GUI thread only
};

UpdateService& service()
{
  static UpdateService theService;
  return theService;
}

}  // namespace

void initUpdater()
{
  service().start();
}

void cleanupUpdater()
{
  service().stop();
}

void checkForUpdate(const bool withUi)
{
  service().check(withUi);
}

bool getUpdaterAutoCheck()
{
  return update::autoCheckEnabled();
}

void setUpdaterAutoCheck(const bool on)
{
  update::setAutoCheckEnabled(on);
  service().reschedule();
}

int getUpdaterInterval()
{
  return static_cast<int>(update::checkInterval());
}

void setUpdaterInterval(const int interval)
{
  update::setCheckInterval(interval);
  service().reschedule();
}

int updaterCanShutdown()
{
  return 1;
}

}  // namespace brevlan
