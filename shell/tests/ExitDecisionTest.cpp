// Closing the main window: the state of the server, who launched it, ExitMode and the answer.
#include "CaseName.h"
#include "windows/ExitDecision.h"

#include <gtest/gtest.h>

namespace brevlan {
namespace {

// One set of inputs to closeOutcome and the outcome it must decide before any question is shown.
struct CloseCase {
  bool canVeto;
  bool ownedAndRunning;  // a server this program launched is running
  int exitMode;
  CloseOutcome outcome;
};

// Labels a case in test listings, e.g. {true, true, 1} prints "vetoable owned server mode 1".
void PrintTo(const CloseCase& c, std::ostream* out)
{
  *out << (c.canVeto ? "vetoable" : "forced") << (c.ownedAndRunning ? " owned server" : " no server") << " mode "
       << c.exitMode;
}

class CloseDecisionTest : public testing::TestWithParam<CloseCase> {};

TEST_P(CloseDecisionTest, DecidesBeforeAnyQuestion)
{
  const CloseCase& c = GetParam();
  EXPECT_EQ(closeOutcome(c.canVeto, c.ownedAndRunning, c.exitMode), c.outcome);
}

// Short names that keep the table of all twenty combinations readable.
constexpr auto Quit = CloseOutcome::QuitProgram;
constexpr auto Close = CloseOutcome::CloseWindow;
constexpr auto Ask = CloseOutcome::AskUser;

// Every input: only a close the system lets us refuse, with our own server running, may keep the
// program; ExitMode 1 keeps it in the tray, 2 ends it, anything else (unset, broken) asks.
INSTANTIATE_TEST_SUITE_P(AllCombinations, CloseDecisionTest,
                         testing::Values(CloseCase{true, true, 0, Ask}, CloseCase{true, true, 1, Close},
                                         CloseCase{true, true, 2, Quit}, CloseCase{true, true, 5, Ask},
                                         CloseCase{true, true, -1, Ask}, CloseCase{true, false, 0, Quit},
                                         CloseCase{true, false, 1, Quit}, CloseCase{true, false, 2, Quit},
                                         CloseCase{true, false, 5, Quit}, CloseCase{true, false, -1, Quit},
                                         CloseCase{false, true, 0, Quit}, CloseCase{false, true, 1, Quit},
                                         CloseCase{false, true, 2, Quit}, CloseCase{false, true, 5, Quit},
                                         CloseCase{false, true, -1, Quit}, CloseCase{false, false, 0, Quit},
                                         CloseCase{false, false, 1, Quit}, CloseCase{false, false, 2, Quit},
                                         CloseCase{false, false, 5, Quit}, CloseCase{false, false, -1, Quit}),
                         testsupport::CaseName());

// answeredClose's expected outcome for a dialog answer, and the ExitMode it should store; nullopt
// means nothing is stored.
struct AnswerCase {
  ExitAnswer answer;
  bool remember;
  CloseOutcome outcome;
  std::optional<int> stored;
};

void PrintTo(const AnswerCase& c, std::ostream* out)
{
  // Indexed by the enum's underlying value, so this relies on Yes, No and Cancel being 0, 1 and 2;
  // a further ExitAnswer value would read past the array.
  static const char* const names[] = {"yes", "no", "cancel"};
  *out << names[static_cast<int>(c.answer)] << (c.remember ? " remembered" : "");
}

class ExitAnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(ExitAnswerTest, FollowsTheAnswer)
{
  // The answer and the "remember" choice together decide both the outcome and what gets stored.
  const AnsweredClose answered = answeredClose(GetParam().answer, GetParam().remember);
  EXPECT_EQ(answered.outcome, GetParam().outcome);
  EXPECT_EQ(answered.rememberedExitMode, GetParam().stored);
}

// A remembered Yes quits and stores 2, a remembered No closes the window and stores 1, which match
// the ExitMode values that closeOutcome acts on without asking; Cancel keeps the window open and
// stores nothing even when remember is set.
INSTANTIATE_TEST_SUITE_P(Answers, ExitAnswerTest,
                         testing::Values(AnswerCase{ExitAnswer::Yes, false, CloseOutcome::QuitProgram, std::nullopt},
                                         AnswerCase{ExitAnswer::Yes, true, CloseOutcome::QuitProgram, 2},
                                         AnswerCase{ExitAnswer::No, false, CloseOutcome::CloseWindow, std::nullopt},
                                         AnswerCase{ExitAnswer::No, true, CloseOutcome::CloseWindow, 1},
                                         AnswerCase{ExitAnswer::Cancel, false, CloseOutcome::KeepOpen, std::nullopt},
                                         AnswerCase{ExitAnswer::Cancel, true, CloseOutcome::KeepOpen, std::nullopt}),
                         testsupport::CaseName());

}  // namespace
}  // namespace brevlan
