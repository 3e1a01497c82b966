#include "GuiSession.h"

#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/init.h>

#include <glib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace traytest {
namespace {

void stopProcess(std::optional<Poco::ProcessHandle>& process)
{
  if (!process)
    return;
  Poco::Process::requestTermination(process->id());
  process->wait();
  process.reset();
}

}  // namespace

TempFolder::TempFolder()
    : folderPath((std::filesystem::temp_directory_path() / "brevlan-tray-XXXXXX").string())
{
  if (!mkdtemp(folderPath.data()))
    throw std::runtime_error("mkdtemp failed");
}

TempFolder::~TempFolder()
{
  std::error_code ignored;
  std::filesystem::remove_all(folderPath, ignored);
}

int runProgram(const std::string& command, const std::vector<std::string>& args,
               const std::string& folder)
{
  Poco::Pipe out;
  Poco::ProcessHandle handle =
      Poco::Process::launch(command, args, folder.empty() ? std::string(".") : folder, nullptr,
                            &out, &out);
  out.close(Poco::Pipe::CLOSE_WRITE);
  Poco::PipeInputStream drain(out);
  std::string ignored;
  while (std::getline(drain, ignored)) {
  }
  return handle.wait();
}

GuiSession& GuiSession::get()
{
  static GuiSession session;
  return session;
}

GuiSession::GuiSession()
{
  Poco::Pipe displayPipe;
  xserver = Poco::Process::launch(
      "Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, nullptr,
      &displayPipe, nullptr);
  displayPipe.close(Poco::Pipe::CLOSE_WRITE);
  Poco::PipeInputStream displayStream(displayPipe);
  std::string number;
  if (!std::getline(displayStream, number) || number.empty())
    throw std::runtime_error("Xvfb did not report a display");
  displayName = ":" + number;
  setenv("DISPLAY", displayName.c_str(), 1);
  setenv("GDK_BACKEND", "x11", 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  setenv("XDG_CONFIG_HOME", (folder() + "/config").c_str(), 1);

  wxApp::SetInstance(new wxApp());
  static int argc = 1;
  static char name[] = "shell_tests";
  static char* argv[] = {name, nullptr};
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
    throw std::runtime_error("the toolkit did not start");
  wxTheApp->SetAppName("Brevlan");
  wxTheApp->SetAppDisplayName("Brevlan Media Server");
  wxTheApp->SetExitOnFrameDelete(false);
  wxConfigBase::Set(new wxFileConfig("Brevlan", "", folder() + "/settings.ini", "",
                                     wxCONFIG_USE_LOCAL_FILE));
  loop = std::make_unique<wxGUIEventLoop>();
  activeLoop = std::make_unique<wxEventLoopActivator>(loop.get());
}

GuiSession::~GuiSession()
{
  activeLoop.reset();
  loop.reset();
  delete wxConfigBase::Set(nullptr);
  wxEntryCleanup();
  stopProcess(tray);
  stopProcess(xserver);
}

void GuiSession::startTray()
{
  if (tray)
    return;
  Poco::Process::Env env;
  env["DISPLAY"] = displayName;
  tray = Poco::Process::launch("trayer",
                               {"--edge", "top", "--align", "right", "--widthtype", "request",
                                "--height", "32", "--transparent", "false", "--SetDockType",
                                "true"},
                               folder(), nullptr, nullptr, nullptr, env);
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
  wxConfigBase::Get()->DeleteAll();
  wxConfigBase::Get()->Flush();
}

}  // namespace traytest
