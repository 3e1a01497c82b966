// Closing the main window: the state of the server, who launched it, ExitMode and the answer.
#include "windows/ExitDecision.h"

#include <gtest/gtest.h>

namespace brevlan {
namespace {

struct CloseCase {
  bool canVeto;
  int state;  // ServerState values
  bool ownsProcess;
  int exitMode;
  CloseOutcome outcome;
};

class CloseDecisionTest : public testing::TestWithParam<CloseCase> {};

TEST_P(CloseDecisionTest, DecidesBeforeAnyQuestion) {
  const CloseCase& c = GetParam();
  const bool ownedAndRunning = c.state == 2 && c.ownsProcess;
  EXPECT_EQ(closeOutcome(c.canVeto, ownedAndRunning, c.exitMode), c.outcome)
      << "canVeto " << c.canVeto << " state " << c.state << " owns " << c.ownsProcess << " mode "
      << c.exitMode;
}

std::vector<CloseCase> allCloseCases() {
  std::vector<CloseCase> cases;
  for (const bool canVeto : {true, false})
    for (const int state : {0, 1, 2, 3})
      for (const bool owns : {true, false})
        for (const int mode : {0, 1, 2, 5, -1}) {
          CloseOutcome expected = CloseOutcome::QuitProgram;
          if (canVeto && state == 2 && owns && mode == 1) expected = CloseOutcome::CloseWindow;
          if (canVeto && state == 2 && owns && mode != 1 && mode != 2)
            expected = CloseOutcome::AskUser;
          cases.push_back({canVeto, state, owns, mode, expected});
        }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(AllCombinations, CloseDecisionTest, testing::ValuesIn(allCloseCases()));

struct AnswerCase {
  ExitAnswer answer;
  bool remember;
  CloseOutcome outcome;
  std::optional<int> stored;
};

class ExitAnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(ExitAnswerTest, FollowsTheAnswer) {
  const AnsweredClose answered = answeredClose(GetParam().answer, GetParam().remember);
  EXPECT_EQ(answered.outcome, GetParam().outcome);
  EXPECT_EQ(answered.rememberedExitMode, GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitAnswerTest, testing::Values(
    AnswerCase{ExitAnswer::Yes, false, CloseOutcome::QuitProgram, std::nullopt},
    AnswerCase{ExitAnswer::Yes, true, CloseOutcome::QuitProgram, 2},
    AnswerCase{ExitAnswer::No, false, CloseOutcome::CloseWindow, std::nullopt},
    AnswerCase{ExitAnswer::No, true, CloseOutcome::CloseWindow, 1},
    AnswerCase{ExitAnswer::Cancel, false, CloseOutcome::KeepOpen, std::nullopt},
    AnswerCase{ExitAnswer::Cancel, true, CloseOutcome::KeepOpen, std::nullopt}));

}  // namespace
}  // namespace brevlan
