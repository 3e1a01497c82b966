// The system-information commands: member order and kinds, exact folders under a temporary home,
// interfaces, processes and the machine identifier.

#include "AgentSession.h"
#include "TempFolder.h"
#include "TestProcess.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

namespace systest {
namespace {

// Returns the property names in the order the DynamicObject holds them, which is how the tests
// check member order. A value that is not an object gives an empty list.
std::vector<std::string> memberNames(const juce::var& object)
{
  std::vector<std::string> names;
  if (auto* dynamic = object.getDynamicObject()) {
    for (const auto& property : dynamic->getProperties())
      names.push_back(property.name.toString().toStdString());
  }
  return names;
}

// The empty string is rejected, so an empty key never counts as a process id.
bool allDigits(const std::string& text)
{
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Six two-digit lower-case hexadecimal bytes joined by "-".
bool isHardwareAddressText(const std::string& text)
{
  // Six pairs and five dashes make 17 characters. Dashes must be at positions 2, 5, 8, 11 and 14
  // (i % 3 == 2), and upper-case hex is rejected.
  if (text.size() != 17)
    return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool fits = i % 3 == 2 ? c == '-' : ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    if (!fits)
      return false;
  }
  return true;
}

// PRETTY_NAME of os-release, in the double quotes the distributions write it in.
std::string distributionName()
{
  std::ifstream release("/etc/os-release");
  for (std::string line; std::getline(release, line);) {
    // The prefix `PRETTY_NAME="` is 13 characters long, and substr(13, size - 14) also drops the
    // closing quote. For PRETTY_NAME="Foo 1", which is 19 characters, that gives substr(13, 5) =
    // "Foo 1". The prefix check runs first, so back() never sees an empty line.
    if (line.rfind("PRETTY_NAME=\"", 0) == 0 && line.back() == '"')
      return line.substr(13, line.size() - 14);
  }
  // This text never equals a real name, so the osname check fails visibly when the file has no
  // such line.
  return "(no PRETTY_NAME in /etc/os-release)";
}

std::string json(const juce::var& value)
{
  // Comparing JSON text compares member order and value kinds as well as values.
  return juce::JSON::toString(value, true).toStdString();
}

TEST(SystemInfo, MembersInOrderWithTheirKinds)
{
  AgentSession agent;
  const Reply reply = agent.request("sysinfo");
  ASSERT_TRUE(reply.ok);
  const juce::var& info = reply.result;
  EXPECT_EQ((std::vector<std::string>{"uuid", "osname", "ostype", "osbits", "mybits", "displayLanguage", "logonName",
                                      "userFullName", "userIsRoot", "folders", "ifaces"}),
            memberNames(info));
  EXPECT_TRUE(info["uuid"].isString() || info["uuid"].isVoid());
  EXPECT_TRUE(info["osname"].isString());
  EXPECT_EQ(distributionName(), info["osname"].toString().toStdString());
  EXPECT_TRUE(info["ostype"].isInt());
  EXPECT_EQ(0, static_cast<int>(info["ostype"]));
  ASSERT_TRUE(info["osbits"].isInt());
  EXPECT_TRUE(static_cast<int>(info["osbits"]) == 32 || static_cast<int>(info["osbits"]) == 64);
  ASSERT_TRUE(info["mybits"].isInt());
  EXPECT_EQ(static_cast<int>(sizeof(void*) * 8), static_cast<int>(info["mybits"]));
  EXPECT_TRUE(info["displayLanguage"].isString());
  EXPECT_TRUE(info["logonName"].isString());
  EXPECT_TRUE(info["userFullName"].isString());
  // The full name is expected to be the logon name itself.
  EXPECT_EQ(info["logonName"].toString(), info["userFullName"].toString());
  EXPECT_TRUE(info["userIsRoot"].isBool());
  EXPECT_EQ(geteuid() == 0, static_cast<bool>(info["userIsRoot"]));
  // The nested members must match, exactly, the replies to the standalone commands.
  EXPECT_EQ(json(agent.request("fs_folders").result), json(info["folders"]));
  EXPECT_EQ(json(agent.request("ifaces").result), json(info["ifaces"]));
  EXPECT_EQ(json(agent.request("sysuuid").result), json(info["uuid"]));
}

// Precedence is LC_ALL, then LC_MESSAGES, then LANG. The underscore becomes a dash, and the
// encoding and @modifier are dropped, so "ja_JP.eucJP@x" gives "ja-JP". C, POSIX or no value gives
// "en".
TEST(SystemInfo, DisplayLanguageFollowsTheLocaleEnvironment)
{
  // An empty value leaves the variable out of the agent's environment.
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expected;
  };
  const Case cases[] = {
      {"", "", "de_DE.UTF-8", "de-DE"},
      {"", "fr_CA.UTF-8", "pt_BR", "fr-CA"},
      {"ja_JP.eucJP@x", "fr_CA.UTF-8", "pt_BR", "ja-JP"},
      {"", "", "sv", "sv"},
      {"", "", "C.UTF-8", "en"},
      {"", "", "POSIX", "en"},
      {"", "", "", "en"},
  };
  for (const Case& item : cases) {
    // A new agent is started for each case, because it reads its environment when it starts.
    AgentSession agent({{"LC_ALL", item.lcAll}, {"LC_MESSAGES", item.lcMessages}, {"LANG", item.lang}});
    EXPECT_EQ(item.expected, agent.request("sysinfo").result["displayLanguage"].toString().toStdString())
        << item.lcAll << "|" << item.lcMessages << "|" << item.lang;
  }
}

class FoldersTest : public ::testing::Test {
protected:
  // The agent's folders with a home of the test's own and the other variables as given.
  juce::var foldersOf(testsupport::EnvironmentChanges environment = {}, const std::string& arguments = std::string())
  {
    // The test's own settings stay; these fill in the rest.
    environment.insert({{"HOME", home},
                        {"XDG_CONFIG_HOME", home + "/config"},
                        {"XDG_DATA_HOME", ""},
                        {"XDG_DATA_DIRS", ""},
                        {"TMPDIR", ""}});
    AgentSession agent(environment);
    return agent.request("fs_folders" + arguments).result;
  }

  // Members are set in the order the agent writes them, "path" then "name".
  static juce::var entry(const std::string& path, const std::string& name)
  {
    auto* object = new juce::DynamicObject();
    object->setProperty("path", juce::String(path));
    object->setProperty("name", juce::String(name));
    return object;
  }

  static juce::var texts(std::initializer_list<std::string> values)
  {
    juce::Array<juce::var> list;
    for (const std::string& value : values)
      list.add(juce::String(value));
    return list;
  }

  // Builds the expected folders object in the agent's member order. In these cases cache and logs
  // are always two empty strings and applications is "/usr".
  static juce::var folders(const juce::var& appData, const std::string& sharedPublic, const std::string& temp,
                           const juce::var& image, const juce::var& audio, const juce::var& video)
  {
    auto* object = new juce::DynamicObject();
    object->setProperty("appData", appData);
    object->setProperty("cache", texts({"", ""}));
    object->setProperty("logs", texts({"", ""}));
    object->setProperty("sharedPublic", juce::String(sharedPublic));
    object->setProperty("applications", "/usr");
    object->setProperty("temp", juce::String(temp));
    object->setProperty("image", image);
    object->setProperty("audio", audio);
    object->setProperty("video", video);
    return object;
  }

  testsupport::TempFolder folder;
  // Declared after `folder`, so `folder` is already built when this initialiser runs.
  const std::string home = folder / "home";
};

TEST_F(FoldersTest, DefaultsUnderTheHomeFolder)
{
  // With XDG_DATA_HOME and XDG_DATA_DIRS empty, appData is home/.local/share followed by
  // /usr/local/share. An empty TMPDIR gives /tmp.
  const juce::var expected = folders(texts({home + "/.local/share", "/usr/local/share"}), home + "/Public", "/tmp",
                                     juce::Array<juce::var>{entry(home + "/Pictures", "Pictures")},
                                     juce::Array<juce::var>{entry(home + "/Music", "Music")},
                                     juce::Array<juce::var>{entry(home + "/Videos", "Videos")});
  EXPECT_EQ(json(expected), json(foldersOf()));
}

TEST(TempFolder, EmptyOrRelativeSettingGivesTheSystemFolder)
{
  const std::pair<const char*, const char*> cases[] = {
      {"TMPDIR=", "/tmp"}, {"TMPDIR=relative/folder", "/tmp"}, {"TMPDIR=/var/tmp//", "/var/tmp"}};
  for (const auto& [setting, expected] : cases) {
    AgentSession agent({setting}, AgentSession::ThroughEnv());
    EXPECT_EQ(agent.request("fs_folders").result["temp"].toString().toStdString(), expected) << setting;
  }
}

TEST_F(FoldersTest, UserDirectoriesAndBaseDirectoriesAsConfigured)
{
  const std::string music = folder / "Music Library";
  // $HOME is expanded and the trailing slash after the music folder is trimmed. A videos folder
  // equal to the home folder yields an empty video list. Each entry's name is its folder's last
  // component, non-ASCII text included.
  testsupport::writeFile(home + "/config/user-dirs.dirs",
                         "# written by the test\n"
                         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
                         "XDG_MUSIC_DIR=\"" +
                             music +
                             "/\"\n"
                             "XDG_VIDEOS_DIR=\"$HOME\"\n"
                             "XDG_PUBLICSHARE_DIR=\"$HOME/Öffentlich\"\n");
  // appData takes the data home and only the first XDG_DATA_DIRS entry, with its trailing slash
  // trimmed, so /usr/share is absent. TMPDIR loses its trailing slash as well.
  const testsupport::EnvironmentChanges environment = {{"XDG_DATA_HOME", folder / "data"},
                                                       {"XDG_DATA_DIRS", folder / "shared/" + ":/usr/share"},
                                                       {"TMPDIR", folder / "tmp/"}};

  const juce::var expected = folders(texts({folder / "data", folder / "shared"}), home + "/Öffentlich", folder / "tmp",
                                     juce::Array<juce::var>{entry(home + "/Bilder", "Bilder")},
                                     juce::Array<juce::var>{entry(music, "Music Library")}, juce::Array<juce::var>());
  EXPECT_EQ(json(expected), json(foldersOf(environment)));
  // Arguments are ignored, in either request form.
  EXPECT_EQ(json(expected), json(foldersOf(environment, "?x=1")));
}

TEST(Interfaces, ListsLoopbackByItsName)
{
  AgentSession agent;
  const Reply reply = agent.request("ifaces");
  ASSERT_TRUE(reply.ok);
  const std::vector<std::string> names = memberNames(reply.result);
  EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "lo"));
  // Every member of the interface list carries its own name as its value.
  for (const std::string& name : names)
    EXPECT_EQ(name, reply.result[juce::Identifier(name)].toString().toStdString());
}

TEST(Processes, ListsTheTestAndTheAgentInOrder)
{
  AgentSession agent;
  const Reply reply = agent.request("procs");
  ASSERT_TRUE(reply.ok);
  // The test program itself is listed under its process name, keyed by its pid in decimal.
  EXPECT_EQ("agent_tests", reply.result[juce::Identifier(std::to_string(getpid()))].toString().toStdString());
  EXPECT_EQ("BrevlanAgent", reply.result[juce::Identifier(std::to_string(agent.pid()))].toString().toStdString());
  // Starting at 0 requires every key to be a positive pid and the keys to rise strictly.
  long previous = 0;
  for (const std::string& key : memberNames(reply.result)) {
    ASSERT_TRUE(allDigits(key)) << key;
    EXPECT_LT(previous, std::stol(key));
    previous = std::stol(key);
    EXPECT_TRUE(reply.result[juce::Identifier(key)].isString());
  }
}

// Forks children that end at once, as fast as it can reap them, until it is stopped: a machine
// where processes come and go while the agent reads their files in /proc.
int churnProcesses()
{
  // The child leaves through _exit, so it runs none of the test program's exit handlers. A failed
  // fork just loops again.
  for (;;) {
    const pid_t child = fork();
    if (child == 0)
      _exit(0);
    if (child > 0)
      waitpid(child, nullptr, 0);
  }
}

// A process that ends between the listing of /proc and the reading of its files is left out; the
// request is answered all the same, each time.
TEST(Processes, EveryRequestIsAnsweredWhileProcessesComeAndGo)
{
  std::vector<std::unique_ptr<testsupport::TestProcess>> churners;
  for (int i = 0; i < 4; ++i)
    churners.push_back(std::make_unique<testsupport::TestProcess>(churnProcesses));
  AgentSession agent;
  const juce::Identifier agentKey(std::to_string(agent.pid()));
  std::set<std::string> idsSeen;
  size_t firstCount = 0;
  // 500 requests give the agent many chances to list a process that ends before its files are
  // read.
  for (int request = 0; request < 500; ++request) {
    const Reply reply = agent.request("procs");
    ASSERT_TRUE(reply.ok) << request << ": " << reply.error;
    ASSERT_EQ("BrevlanAgent", reply.result[agentKey].toString().toStdString()) << request;
    const std::vector<std::string> ids = memberNames(reply.result);
    for (const std::string& id : ids)
      ASSERT_NE("", reply.result[juce::Identifier(id)].toString().toStdString()) << id;
    if (request == 0)
      firstCount = ids.size();
    idsSeen.insert(ids.begin(), ids.end());
  }
  // Processes did come and go while the agent listed them.
  EXPECT_GT(idsSeen.size(), firstCount + 50);
  // Signal 0 only checks that the agent still exists, without signalling it.
  EXPECT_EQ(0, kill(agent.pid(), 0));
}

TEST(MachineId, IsAHardwareAddressOfThisMachine)
{
  AgentSession agent;
  // The request is sent in its JSON form, with arguments the command ignores.
  const Reply reply = agent.request(R"({"name":"sysuuid","args":{"ignored":true}})");
  ASSERT_TRUE(reply.ok);
  // A result that is not a string becomes an empty id, which fails the format check below.
  const std::string id = reply.result.isString() ? reply.result.toString().toStdString() : std::string();
  bool anyUsable = false;
  bool anyPhysical = false;
  std::string chosen;
  for (const auto& link : std::filesystem::directory_iterator("/sys/class/net")) {
    std::string address;
    // sysfs writes addresses with colons, so they are changed to dashes to compare with the
    // agent's form.
    std::ifstream(link.path() / "address") >> address;
    std::replace(address.begin(), address.end(), ':', '-');
    // This skips all-zero addresses and any interface whose address file is missing or empty,
    // which leaves `address` too short.
    if (address.size() != 17 || address == "00-00-00-00-00-00")
      continue;
    // A "device" entry marks an interface backed by hardware.
    const bool physical = std::filesystem::exists(link.path() / "device");
    anyUsable = true;
    anyPhysical = anyPhysical || physical;
    if (address == id)
      chosen = physical ? "physical" : "virtual";
  }
  if (!anyUsable) {
    // With no usable address, the agent must answer with no identifier at all.
    EXPECT_TRUE(reply.result.isVoid());
    return;
  }
  EXPECT_TRUE(isHardwareAddressText(id)) << id;
  // When any physical interface exists, the agent must pick a physical one. If the id matches no
  // interface, `chosen` stays empty and this check fails.
  EXPECT_EQ(anyPhysical ? "physical" : "virtual", chosen) << id;
}

}  // namespace
}  // namespace systest
