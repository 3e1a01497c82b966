// The decode worker's life through the real agent: a worker that died between requests costs no
// request and leaves no zombie, a worker never outlives its agent, and it runs confined.

#include "AgentProcesses.h"
#include "AgentSession.h"
#include "HostileFiles.h"
#include "MediaFixtures.h"
#include "ScaleArgs.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <fstream>

using namespace mediatest;
using systest::AgentSession;
using testsupport::deadlineIn;
using testsupport::ProcessDriver;

namespace {

const auto replyTime = std::chrono::seconds(30);

bool isGoneOrZombie(pid_t pid)
{
  const auto state = stateOf(pid);
  return !state || state->state == 'Z';
}

void killWorker(pid_t agent)
{
  const pid_t worker = workerOf(agent);
  ASSERT_GT(worker, 0);
  ASSERT_EQ(::kill(worker, SIGKILL), 0);
  ASSERT_TRUE(testsupport::waitUntil([&] { return isGoneOrZombie(worker); }, replyTime));
}

bool hasZombieChild(pid_t agent)
{
  for (const pid_t child : childrenOf(agent)) {
    const auto state = stateOf(child);
    if (state && state->state == 'Z')
      return true;
  }
  return false;
}

class WorkerDeath : public ::testing::Test {
protected:
  TempFolder temp;
  AgentSession agent;
};

// A worker killed between two `scale` requests (as the OOM killer would): the second is answered
// as with a live worker, with the same thumbnail, and the dead worker is reaped.
TEST_F(WorkerDeath, BetweenTwoScalesCostsNoRequest)
{
  const juce::String source = inside(temp, "picture.png");
  writeImage(quadrantPicture(320, 240).get(), FIF_PNG, source);
  const juce::String first = inside(temp, "first.jpg");
  const juce::String second = inside(temp, "second.jpg");
  ASSERT_TRUE(agent.request("scale", ScaleArgs{source, first}.toVar()).ok);
  killWorker(agent.pid());
  const systest::Reply made = agent.request("scale", ScaleArgs{source, second}.toVar());
  ASSERT_TRUE(made.ok) << made.error;
  EXPECT_EQ(juce::File(first).loadFileAsString(), juce::File(second).loadFileAsString());
  EXPECT_FALSE(hasZombieChild(agent.pid()));
}

// The same between two `minfo` requests of a GIF, whose header the worker reads: the second
// still has its picture members.
TEST_F(WorkerDeath, BetweenTwoGifMinfosCostsNoMember)
{
  const Bitmap picture(FreeImage_ColorQuantize(quadrantPicture(40, 30).get(), FIQ_WUQUANT));
  const juce::String source = inside(temp, "palette.gif");
  writeImage(picture.get(), FIF_GIF, source);
  const systest::Reply before = agent.request("minfo", systest::textArgs("fpath", source.toStdString()));
  ASSERT_TRUE(before.ok) << before.error;
  ASSERT_EQ(static_cast<int>(before.result["width"]), 40);
  killWorker(agent.pid());
  const systest::Reply after = agent.request("minfo", systest::textArgs("fpath", source.toStdString()));
  ASSERT_TRUE(after.ok) << after.error;
  EXPECT_EQ(juce::JSON::toString(after.result, true), juce::JSON::toString(before.result, true));
  EXPECT_FALSE(hasZombieChild(agent.pid()));
}

// An agent ended while its worker decodes a file that takes minutes, by each signal a parent
// might send: the worker ends too.
class AgentEnd : public ::testing::TestWithParam<int> {};

TEST_P(AgentEnd, LeavesNoWorkerRunning)
{
  const TempFolder temp;
  const juce::String source = inside(temp, "jbig2.pdf");
  writeText(source, hugeJbig2Pdf());
  ProcessDriver agent(BREVLAN_AGENT_EXE, {});
  ASSERT_EQ(agent.readLine(deadlineIn(replyTime)), "ready");
  const pid_t worker = workerOf(agent.pid());
  ASSERT_GT(worker, 0);
  ScaleArgs args{source, inside(temp, "page.jpg")};
  args.mtype = 8;
  auto* request = new juce::DynamicObject();
  const juce::var owner(request);
  request->setProperty("name", "scale");
  request->setProperty("args", args.toVar());
  ASSERT_TRUE(agent.write(juce::JSON::toString(owner, true).toStdString() + "\n"));
  // The worker has begun the decode once it has used a tenth of a second of processor time.
  const long long startTicks = stateOf(worker).value_or(ProcessState{}).processorTicks;
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return stateOf(worker).value_or(ProcessState{}).processorTicks > startTicks + 10; }, replyTime));

  ASSERT_EQ(::kill(agent.pid(), GetParam()), 0);
  ASSERT_TRUE(agent.wait(deadlineIn(replyTime)));
  EXPECT_TRUE(testsupport::waitUntil([&] { return isGoneOrZombie(worker); }, std::chrono::seconds(5)));
}

INSTANTIATE_TEST_SUITE_P(Signals, AgentEnd, ::testing::Values(SIGKILL, SIGTERM),
                         [](const auto& info) { return info.param == SIGKILL ? "Kill" : "Terminate"; });

// The seccomp mode of a process from its status file: "2" for a filter.
std::string seccompMode(pid_t pid)
{
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Seccomp:", 0) == 0)
      return line.substr(line.find_first_not_of(" \t", 8));
  }
  return "";
}

// The worker confines itself as it starts, before its first job: the agent never is.
TEST(WorkerConfinement, TheAgentsWorkerIsFiltered)
{
  AgentSession agent;
  const pid_t worker = workerOf(agent.pid());
  ASSERT_GT(worker, 0);
  EXPECT_TRUE(testsupport::waitUntil([&] { return seccompMode(worker) == "2"; }, replyTime)) << seccompMode(worker);
  EXPECT_EQ(seccompMode(agent.pid()), "0");
}

}  // namespace
