#pragma once
// What closing the main window does: end the program, close only the window, or ask the user
// ("Confirm exit") and follow the answer, remembering it when the user asks for that.

#include <optional>

namespace brevlan {

enum class CloseOutcome { QuitProgram, CloseWindow, AskUser, KeepOpen };

// The close of the main window before any question: `serverOwnedAndRunning` is true while a server
// this program launched is running; `exitMode` is the ExitMode setting (0 ask, 1 close, 2 exit).
CloseOutcome closeOutcome(bool canVeto, bool serverOwnedAndRunning, int exitMode);

enum class ExitAnswer { Yes, No, Cancel };

// The user's answer to "Confirm exit", and the ExitMode to store when the box was ticked.
struct AnsweredClose {
  CloseOutcome outcome;
  std::optional<int> rememberedExitMode;
};
AnsweredClose answeredClose(ExitAnswer answer, bool remember);

}  // namespace brevlan
