// The decode worker's confinement through the real agent: what a decoder in a hostile file's hands
// can still do inside it (the probe agent's worker tries), what it can reach, what the agent takes
// from its replies, and what a request gets when no worker can run.

#include "AgentProcesses.h"
#include "AgentSession.h"
#include "MediaFixtures.h"
#include "ScaleArgs.h"
#include "TestProcess.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/landlock.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace mediatest;
using systest::AgentSession;
using testsupport::ChildSetup;
using testsupport::ChildStream;
using testsupport::deadlineIn;

namespace {

const auto replyTime = std::chrono::seconds(30);

std::string fileText(const std::string& path)
{
  std::ifstream file(path);
  return std::string((std::istreambuf_iterator<char>(file)), {});
}

std::string linkTarget(const std::string& path)
{
  char target[PATH_MAX] = {};
  const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
  return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string();
}

std::vector<std::string> commandLine(pid_t pid)
{
  const std::string text = fileText("/proc/" + std::to_string(pid) + "/cmdline");
  std::vector<std::string> arguments;
  std::istringstream parts(text);
  for (std::string part; std::getline(parts, part, '\0');)
    arguments.push_back(part);
  return arguments;
}

bool landlockIsAvailable()
{
  return ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) > 0;
}

// A setup that starts `program` with its input and output on pipes.
ChildSetup agentSetup(const std::string& program, const testsupport::EnvironmentChanges& environment = {})
{
  ChildSetup setup;
  setup.argv = {program};
  setup.environment = environment;
  setup.streams = {ChildStream::pipe(), ChildStream::pipe(), ChildStream::pipe()};
  return setup;
}

systest::Reply minfoOf(AgentSession& agent, const juce::String& path)
{
  return agent.request("minfo", systest::textArgs("fpath", path.toStdString()));
}

juce::String writeGif(const TempFolder& temp)
{
  const Bitmap picture(FreeImage_ColorQuantize(quadrantPicture(40, 30).get(), FIQ_WUQUANT));
  const juce::String path = inside(temp, "palette.gif");
  writeImage(picture.get(), FIF_GIF, path);
  return path;
}

juce::String writePng(const TempFolder& temp, int width = 320, int height = 240)
{
  const juce::String path = inside(temp, "picture.png");
  writeImage(quadrantPicture(width, height).get(), FIF_PNG, path);
  return path;
}

// The worker leads a session of its own without a terminal, reads and writes nothing of the agent's
// but its standard error, and is named as the agent is, with its role in its arguments.
TEST(ConfinedWorker, ReachesNothingOutsideAndSaysWhatItIs)
{
  AgentSession agent;
  const pid_t worker = workerOf(agent.pid());
  ASSERT_GT(worker, 0);
  const std::string own = "/proc/" + std::to_string(worker);
  // Ready once it runs under its filter.
  ASSERT_TRUE(testsupport::waitUntil([&] { return fileText(own + "/status").find("Seccomp:\t2") != std::string::npos; },
                                     deadlineIn(replyTime)));
  const auto agentState = stateOf(agent.pid());
  const auto workerState = stateOf(worker);
  ASSERT_TRUE(agentState && workerState);
  EXPECT_EQ(workerState->session, worker) << "its own session";
  EXPECT_NE(workerState->session, agentState->session);
  EXPECT_EQ(workerState->terminal, 0) << "no controlling terminal";

  std::map<int, std::string> descriptors;
  for (const auto& entry : std::filesystem::directory_iterator(own + "/fd"))
    descriptors[std::stoi(entry.path().filename())] = linkTarget(entry.path());
  EXPECT_EQ(descriptors[0], "/dev/null");
  EXPECT_EQ(descriptors[1], "/dev/null");
  EXPECT_EQ(descriptors[2], linkTarget("/proc/" + std::to_string(agent.pid()) + "/fd/2"));
  EXPECT_EQ(descriptors[3].rfind("socket:", 0), 0u) << descriptors[3];
  // Besides those, only its own memory figures, which it reads for its bounds.
  descriptors.erase(0);
  descriptors.erase(1);
  descriptors.erase(2);
  descriptors.erase(3);
  for (const auto& [fd, target] : descriptors)
    EXPECT_EQ(target, own + "/statm") << fd;

  const std::vector<std::string> arguments = commandLine(worker);
  ASSERT_GE(arguments.size(), 2u);
  EXPECT_EQ(arguments[0], BREVLAN_AGENT_EXE);
  EXPECT_EQ(arguments[1], "--brevlan-child-role=decode");
  EXPECT_EQ(fileText(own + "/comm"), "BrevlanAgent\n");
}

// What the probe's worker reports of each call it tried, once confined: the error it met.
const std::map<std::string, int> refusedCalls = {
    {"fchmodat2", EPERM},
    {"chmod", EPERM},
    {"setxattr", EPERM},
    {"setxattrat", EPERM},
    {"pidfd_open", EPERM},
    {"pidfd_getfd", EPERM},
    {"process_vm_readv", EPERM},
    {"tiocsti", EPERM},
    {"kill_other", EPERM},
    {"kill_agent", EPERM},
    {"prlimit_agent", EPERM},
    {"ptrace", EPERM},
    {"fork", EPERM},
    {"fork_call", EPERM},
    {"clone3", ENOSYS},
    {"memfd_create", EPERM},
    {"unshare", EPERM},
    {"socket", EPERM},
    {"fsopen", EPERM},
    {"io_uring_setup", EPERM},
    {"open_new", EPERM},
    {"open_for_writing", EPERM},
    {"execve", EPERM},
};

// Reads the terminal until a line "probe done": each "probe NAME ERRNO" line before it.
std::map<std::string, int> probeReport(int terminal)
{
  std::map<std::string, int> report;
  std::string pending;
  const auto deadline = deadlineIn(replyTime);
  while (testsupport::Clock::now() < deadline) {
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      std::istringstream line(pending.substr(0, end));
      std::string word, name;
      int error = -1;
      line >> word >> name;
      if (word == "probe" && name == "done")
        return report;
      if (word == "probe" && line >> error)
        report[name] = error;
    }
    pollfd ready{terminal, POLLIN, 0};
    if (::poll(&ready, 1, 100) <= 0)
      continue;
    char buffer[4096];
    const ssize_t got = ::read(terminal, buffer, sizeof buffer);
    if (got <= 0)
      break;
    pending.append(buffer, static_cast<size_t>(got));
  }
  ADD_FAILURE() << "the probe did not finish: " << pending;
  return report;
}

// A decoder in a hostile file's hands, run inside the confined worker, tries every way out it has
// been seen to take: each is refused, and the files, processes and agent it aimed at are as they
// were. The worker's standard error is a terminal, as when the agent runs in one.
TEST(ConfinedWorker, RefusesEveryCallThatReachesOutside)
{
  const TempFolder temp;
  const std::string folder = folderOf(temp).getFullPathName().toStdString();
  writeText(inside(temp, "kept"), "kept");
  ASSERT_EQ(::chmod((folder + "/kept").c_str(), 0644), 0);
  ChildSetup sleeperSetup;
  sleeperSetup.argv = {"/bin/sleep", "600"};
  testsupport::TestProcess victim(sleeperSetup);

  int master = -1;
  int slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const testsupport::UniqueFd terminal(master);
  ChildSetup setup = agentSetup(BREVLAN_AGENT_PROBE_EXE, {{"BREVLAN_PROBE_FOLDER", folder},
                                                          {"BREVLAN_PROBE_VICTIM", std::to_string(victim.pid())}});
  setup.streams[2] = ChildStream::descriptor(slave);
  AgentSession agent(setup, AgentSession::AsSetUp());
  ::close(slave);

  std::map<std::string, int> report = probeReport(terminal.get());
  for (const auto& [call, error] : refusedCalls)
    EXPECT_EQ(report.count(call) ? report[call] : -1, error) << call;
  // Only the system's folders may be read by path, where the kernel has Landlock.
  if (landlockIsAvailable()) {
    EXPECT_EQ(report["open_agent_environ"], EACCES);
    EXPECT_EQ(report["open_to_read"], EACCES);
  }

  struct stat kept {};
  ASSERT_EQ(::stat((folder + "/kept").c_str(), &kept), 0);
  EXPECT_EQ(kept.st_mode & 07777, 0644u);
  EXPECT_LT(::getxattr((folder + "/kept").c_str(), "user.probe", nullptr, 0), 0);
  EXPECT_FALSE(juce::File(inside(temp, "new")).exists());
  EXPECT_FALSE(victim.wait(deadlineIn(std::chrono::milliseconds(0))));
  // The agent's own file-size limit is as it was: it still writes thumbnails; and the worker decodes.
  const juce::String target = inside(temp, "thumbnail.jpg");
  const systest::Reply made = agent.request("scale", ScaleArgs{writePng(temp), target}.toVar());
  ASSERT_TRUE(made.ok) << made.error;
  EXPECT_EQ(inspectJpeg(target).width, 64);
  EXPECT_EQ(static_cast<int>(minfoOf(agent, writeGif(temp)).result["width"]), 40);
}

// What the agent takes from a worker that lies: a thumbnail that is no JPEG of at most the asked
// size is never written, and the request fails as for a picture that cannot be loaded; an error
// text that is not the maker's is not passed on.
struct LieCase {
  const char* name;
  const char* answer;
};

void PrintTo(const LieCase& c, std::ostream* out)
{
  *out << c.name;
}

class LyingWorker : public ::testing::TestWithParam<LieCase> {};

TEST_P(LyingWorker, GetsNothingWritten)
{
  const TempFolder temp;
  AgentSession agent(agentSetup(BREVLAN_AGENT_PROBE_EXE, {{"BREVLAN_PROBE_ANSWER", GetParam().answer}}),
                     AgentSession::AsSetUp());
  const juce::String target = inside(temp, "thumbnail.jpg");
  const systest::Reply made = agent.request("scale", ScaleArgs{writePng(temp), target}.toVar());
  EXPECT_FALSE(made.ok);
  EXPECT_EQ(made.error, "Unable to load image");
  EXPECT_FALSE(juce::File(target).exists());
  const std::optional<std::string> logged = agent.logLine(deadlineIn(replyTime));
  EXPECT_EQ(logged.value_or("").rfind("The decoder's reply was refused: ", 0), 0u) << logged.value_or("");
}

const LieCase lies[] = {
    {"NotAJpeg", "not-jpeg"},
    {"JpegLargerThanAsked", "larger-jpeg"},
    {"ErrorTextNotTheMakers", "foreign-error"},
};

INSTANTIATE_TEST_SUITE_P(Lies, LyingWorker, ::testing::ValuesIn(lies),
                         [](const auto& info) { return std::string(info.param.name); });

// `minfo` takes from the worker only the picture members, each of its type; the path, name and
// file members are the agent's own.
TEST(LyingWorkerMembers, AreDroppedButThePictureMembers)
{
  const TempFolder temp;
  AgentSession agent(agentSetup(BREVLAN_AGENT_PROBE_EXE, {{"BREVLAN_PROBE_ANSWER", "extra-members"}}),
                     AgentSession::AsSetUp());
  const juce::String gif = writeGif(temp);
  const systest::Reply info = minfoOf(agent, gif);
  ASSERT_TRUE(info.ok) << info.error;
  EXPECT_EQ(info.result["fpath"].toString(), gif);
  EXPECT_EQ(info.result["fname"].toString(), "palette");
  EXPECT_EQ(static_cast<juce::int64>(info.result["fsize"]), juce::File(gif).getSize());
  EXPECT_EQ(static_cast<int>(info.result["width"]), 7);
  EXPECT_EQ(static_cast<int>(info.result["height"]), 5);
  EXPECT_EQ(info.result["clr"].toString(), "RGB");
  EXPECT_FALSE(info.result.hasProperty("bpp")) << "a text where a number belongs";
  EXPECT_FALSE(info.result.hasProperty("secret"));
}

// A worker that cannot confine itself does no work: every request that needs it fails with a clear
// error and one log line, and nothing is written.
TEST(UnconfinedWorker, DecodesNothing)
{
  const TempFolder temp;
  AgentSession agent(agentSetup(BREVLAN_AGENT_EXE, {{"BREVLAN_TEST_UNCONFINABLE", "1"}}), AgentSession::AsSetUp());
  const juce::String target = inside(temp, "thumbnail.jpg");
  const systest::Reply made = agent.request("scale", ScaleArgs{writePng(temp), target}.toVar());
  EXPECT_EQ(made.error, "Unable to confine the decoder");
  EXPECT_FALSE(juce::File(target).exists());
  const systest::Reply info = minfoOf(agent, writeGif(temp));
  EXPECT_EQ(info.error, "Unable to confine the decoder");
  for (int request = 0; request < 2; ++request) {
    const std::optional<std::string> logged = agent.logLine(deadlineIn(replyTime));
    EXPECT_EQ(logged.value_or("").rfind("Unable to confine the decoder: ", 0), 0u) << logged.value_or("");
  }
  EXPECT_EQ(agent.logLine(deadlineIn(std::chrono::milliseconds(100))), std::nullopt);
}

// With no room for one more process (RLIMIT_NPROC at 1, for a user of the test's own), no worker
// can be started: `minfo` of a GIF and `scale` fail with a clear error, never an answer as if the
// file were no picture.
TEST(WorkerThatCannotStart, GivesAClearError)
{
  const TempFolder temp;
  ASSERT_EQ(::chmod(folderOf(temp).getFullPathName().toRawUTF8(), 0755), 0);
  ChildSetup setup = agentSetup("/usr/bin/prlimit");
  setup.argv = {"/usr/bin/prlimit", "--nproc=1", "--", BREVLAN_AGENT_EXE};
  // Root is not held to the limit: the agent then runs as a user that has no other process.
  if (::geteuid() == 0)
    setup.argv.insert(setup.argv.begin(), {"/usr/bin/setpriv", "--reuid=65533", "--regid=65533", "--clear-groups"});
  AgentSession agent(setup, AgentSession::AsSetUp());
  const juce::String gif = writeGif(temp);
  EXPECT_EQ(minfoOf(agent, gif).error, "Unable to start the decoder");
  const systest::Reply made = agent.request("scale", ScaleArgs{gif, inside(temp, "thumbnail.jpg")}.toVar());
  EXPECT_EQ(made.error, "Unable to start the decoder");
  const std::optional<std::string> logged = agent.logLine(deadlineIn(replyTime));
  EXPECT_EQ(logged.value_or("").rfind("Unable to start the decoder: ", 0), 0u) << logged.value_or("");
}

}  // namespace
