#include "windows/ExitDecision.h"

namespace brevlan {

namespace {
constexpr int exitModeCloseWindow = 1;
constexpr int exitModeQuit = 2;
}  // namespace

// A close that cannot be refused (the session ends, the program is told to terminate) always ends
// the program, as does closing while no server of ours would be left running.
CloseOutcome closeOutcome(bool canVeto, bool serverOwnedAndRunning, int exitMode)
{
  if (!canVeto || !serverOwnedAndRunning || exitMode == exitModeQuit)
    return CloseOutcome::QuitProgram;
  if (exitMode == exitModeCloseWindow)
    return CloseOutcome::CloseWindow;
  return CloseOutcome::AskUser;
}

AnsweredClose answeredClose(ExitAnswer answer, bool remember)
{
  switch (answer) {
    case ExitAnswer::Cancel: return {CloseOutcome::KeepOpen, std::nullopt};
    case ExitAnswer::No:
      return {CloseOutcome::CloseWindow, remember ? std::optional<int>(exitModeCloseWindow) : std::nullopt};
    case ExitAnswer::Yes: break;
  }
  return {CloseOutcome::QuitProgram, remember ? std::optional<int>(exitModeQuit) : std::nullopt};
}

}  // namespace brevlan
