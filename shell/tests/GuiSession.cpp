#include "GuiSession.h"

#include "settings/Settings.h"

#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>
#include <Poco/Process.h>
#include <Poco/StreamCopier.h>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/init.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace traytest {

int runProgram(const std::string& command, const std::vector<std::string>& args,
               const std::map<std::string, std::string>& env)
{
  const Poco::Process::Env changes(env.begin(), env.end());
  Poco::ProcessHandle handle = Poco::Process::launch(command, args, nullptr, nullptr, nullptr, changes);
  return handle.wait();
}

std::string programOutput(const std::string& command, const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env)
{
  const Poco::Process::Env changes(env.begin(), env.end());
  Poco::Pipe out;
  Poco::ProcessHandle handle = Poco::Process::launch(command, args, nullptr, &out, nullptr, changes);
  out.close(Poco::Pipe::CLOSE_WRITE);
  Poco::PipeInputStream stream(out);
  std::string text;
  Poco::StreamCopier::copyToString(stream, text);
  handle.wait();
  return text;
}

GuiSession& GuiSession::get()
{
  static GuiSession session;
  return session;
}

GuiSession::GuiSession()
{
  setenv("DISPLAY", xserver.display().c_str(), 1);
  setenv("GDK_BACKEND", "x11", 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  setenv("XDG_CONFIG_HOME", (folder() + "/config").c_str(), 1);

  // As in the program: a failed toolkit assertion is ignored.
  wxSetAssertHandler(nullptr);
  wxApp::SetInstance(new wxApp());
  static int argc = 1;
  static char name[] = "shell_tests";
  static char* argv[] = {name, nullptr};
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
    throw std::runtime_error("the toolkit did not start");
  wxTheApp->SetAppName("Brevlan");
  wxTheApp->SetAppDisplayName("Brevlan Media Server");
  wxTheApp->SetExitOnFrameDelete(false);
  loop = std::make_unique<wxGUIEventLoop>();
  activeLoop = std::make_unique<wxEventLoopActivator>(loop.get());
}

GuiSession::~GuiSession()
{
  activeLoop.reset();
  loop.reset();
  wxEntryCleanup();
  tray.reset();
}

void GuiSession::startTray()
{
  if (tray)
    return;
  tray = std::make_unique<testsupport::SpawnedProcess>(
      std::vector<std::string>{"/usr/bin/trayer", "--edge", "top", "--align", "right", "--widthtype",
                               "request", "--height", "32", "--transparent", "false",
                               "--SetDockType", "true"},
      std::map<std::string, std::string>{{"DISPLAY", xserver.display()}});
}

bool GuiSession::pumpUntil(const std::function<bool()>& done, const double seconds)
{
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    loop->DispatchTimeout(20);
  }
  return true;
}

void GuiSession::resetSettings()
{
  settingsStore().DeleteAll();
}

}  // namespace traytest
