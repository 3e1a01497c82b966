/*
 * Starts one toolkit per test process on a private X server and ends it once after every test has
 * run. ensureToolkit builds the shared Toolkit on its first call, points the environment at its X
 * display and private runtime folder, starts the toolkit, sends log records to standard error and
 * makes its own event loop the active one. runtimeFolder, display and dispatchFor use that pointer
 * without a check, so ensureToolkit must have run before any of them.
 */
#include "GuiToolkit.h"

#include "TempFolder.h"
#include "XvfbServer.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sys/stat.h>

namespace guitest {

namespace {

// Members are destroyed in reverse order, so the loop goes first and the X server last.
struct Toolkit {
  testsupport::XvfbServer xvfb;
  testsupport::TempFolder folder;
  std::string runtime;
  std::unique_ptr<wxEventLoop> loop;
};

Toolkit* toolkit = nullptr;

// Ends the toolkit before the X server goes away.
class ToolkitEnvironment : public testing::Environment {
public:
  void TearDown() override
  {
    if (toolkit == nullptr)
      return;
    // The loop stops being the active one before it is freed, and the toolkit ends while the X
    // server still runs.
    wxEventLoopBase::SetActive(nullptr);
    toolkit->loop.reset();
    wxEntryCleanup();
    delete toolkit;
    toolkit = nullptr;
  }
};

testing::Environment* const environment = testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

}  // namespace

void ensureToolkit()
{
  if (toolkit != nullptr)
    return;
  toolkit = new Toolkit;
  toolkit->runtime = toolkit->folder / "runtime";
  ::mkdir(toolkit->runtime.c_str(), 0700);
  ::setenv("XDG_RUNTIME_DIR", toolkit->runtime.c_str(), 1);
  ::setenv("DISPLAY", toolkit->xvfb.display().c_str(), 1);
  ::setenv("NO_AT_BRIDGE", "1", 1);
  ::unsetenv("WAYLAND_DISPLAY");
  gdk_set_allowed_backends("x11");
  wxApp::SetInstance(new wxApp);
  static int argc = 1;
  static char name[] = "shell_tests";
  static char* argv[] = {name, nullptr};
  if (!wxEntryStart(argc, argv))
    throw std::runtime_error("the toolkit did not start");
  wxTheApp->CallOnInit();
  // Records go to standard error, not into message boxes nobody answers.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  toolkit->loop = std::make_unique<wxEventLoop>();
  wxEventLoopBase::SetActive(toolkit->loop.get());
}

const std::string& runtimeFolder()
{
  return toolkit->runtime;
}

const std::string& display()
{
  return toolkit->xvfb.display();
}

void dispatchFor(std::chrono::milliseconds slice)
{
  toolkit->loop->DispatchTimeout(static_cast<unsigned long>(slice.count()));
  wxTheApp->ProcessPendingEvents();
  wxTheApp->ProcessIdle();
}

}  // namespace guitest
