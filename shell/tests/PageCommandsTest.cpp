// The program itself under a private X server: a page calls the bridge commands through the real
// clipboard and the program's real browser view. With the test journal the program's boxes and
// dialogs are recorded and answered; without it the real dialogs are answered with xdotool.
#include "ShellFixture.h"
#include "XWindows.h"

#include "Deadline.h"
#include "SpawnedProcess.h"
#include "TempFolder.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>

namespace {

using testsupport::SpawnedProcess;

const std::string displayName = "Brevlan Media Server";

class PageCommands : public ShellFixture {
protected:
  // Installs with `script` running in the local page once it has loaded; the server is not
  // started by itself, so the local page stays.
  void installPage(const std::string& script)
  {
    install(installRoot());
    const std::filesystem::path gui = std::filesystem::path(testsupport::sourcePath("gui"));
    std::filesystem::copy_file(gui / "bridge.js", installRoot() + "/gui/bridge.js",
                               std::filesystem::copy_options::overwrite_existing);
    testsupport::writeFile(installRoot() + "/gui/index.html",
                           "<!DOCTYPE html><html><head><title>Command page</title>"
                           "<script src=\"bridge.js\"></script></head><body><script>\n"
                           "function call(name, args) {\n"
                           "  return brevlan.call(name, args).then(function (r) {\n"
                           "    return r === undefined ? '<none>' : r; });\n"
                           "}\n"
                           "window.addEventListener('load', async function () {\n" +
                               script + "\n});\n</script></body></html>\n");
    testsupport::writeFile(configFolder() + "/Brevlan/settings.ini", "AutoStartServer=0\n");
  }

  std::unique_ptr<SpawnedProcess> start(bool withJournal)
  {
    auto env = environment(withJournal ? journalPath() : "");
    // No session bus: the browser engine would otherwise start one that outlives the test.
    env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (folder / "no-session-bus");
    return std::make_unique<SpawnedProcess>(std::vector<std::string>{installRoot() + "/bin/Brevlan"}, env,
                                            folder / "shell-output.txt", folder.path().string());
  }

  // A shown window titled `title`, other than `previous` (a box of the same title that may still
  // be closing); 0 when none came in time.
  unsigned long waitForWindow(const std::string& title, unsigned long previous = 0)
  {
    return waitForShown([&] { return shelltest::otherWindowTitled(xvfb.display(), title, previous); });
  }

  // A shown window whose title begins with `prefix`; 0 when none came in time.
  unsigned long waitForWindowStartingWith(const std::string& prefix)
  {
    return waitForShown([&] { return shelltest::windowTitleStartingWith(xvfb.display(), prefix); });
  }

  // The window `find` names (0: none), once it is shown; 0 when none came in time.
  template <typename Find>
  unsigned long waitForShown(Find find)
  {
    unsigned long window = 0;
    const bool shown = testsupport::waitUntil(
        [&] {
          window = find();
          return window != 0 && windowVisible(window);
        },
        std::chrono::seconds(40));
    return shown ? window : 0;
  }

  std::string windowName(unsigned long window)
  {
    SpawnedProcess namer({"/usr/bin/xdotool", "getwindowname", std::to_string(window)}, environment(""),
                         folder / "name.txt");
    namer.waitForExit(std::chrono::seconds(10));
    std::string name = testsupport::readFile(folder / "name.txt");
    std::filesystem::remove(folder / "name.txt");
    if (!name.empty() && name.back() == '\n')
      name.pop_back();
    return name;
  }

  // False once the window is unmapped or gone.
  bool windowVisible(unsigned long window)
  {
    SpawnedProcess info({"/usr/bin/xwininfo", "-id", std::to_string(window)}, environment(""), folder / "info.txt");
    info.waitForExit(std::chrono::seconds(10));
    const std::string text = testsupport::readFile(folder / "info.txt");
    std::filesystem::remove(folder / "info.txt");
    return text.find("IsViewable") != std::string::npos;
  }

  // Focuses the box, selects its field with `select` keys and types `text` there (when given),
  // then presses `key`, until the box closes: a box that has just been mapped may not take keys
  // yet, so the answer is given again until it is taken. (xdotool's "type" takes every word after
  // it as text, so the key goes in a call of its own.)
  bool answer(unsigned long window, const std::string& key, const std::vector<std::string>& select = {},
              const std::string& text = "")
  {
    const std::vector<std::string> focus = {"/usr/bin/xdotool", "windowfocus", "--sync", std::to_string(window)};
    return testsupport::waitUntil(
        [&] {
          if (!text.empty()) {
            std::vector<std::string> typing = focus;
            typing.insert(typing.end(), {"key", "--delay", "50"});
            typing.insert(typing.end(), select.begin(), select.end());
            typing.insert(typing.end(), {"type", "--delay", "50", text});
            SpawnedProcess(typing, environment("")).waitForExit(std::chrono::seconds(20));
          }
          std::vector<std::string> press = focus;
          press.insert(press.end(), {"key", "--delay", "50", key});
          SpawnedProcess(press, environment("")).waitForExit(std::chrono::seconds(20));
          return testsupport::waitUntil([&] { return !windowVisible(window); }, std::chrono::seconds(2));
        },
        std::chrono::seconds(60));
  }
};

TEST_F(PageCommands, EveryCommandAnswersThePageThroughTheClipboard)
{
  installPage(R"(
  var r = {};
  r.log = await call('log', ['hello from the page']);
  r.textSet = await call('textSet', ['k', {a: 1, b: [true, null]}]);
  r.textGet = await call('textGet', ['k']);
  r.textDel = await call('textDel', ['k']);
  r.textGone = await call('textGet', ['k']);
  r.winPropSet = await call('winPropSet', [1, 'one']);
  r.winPropGet = await call('winPropGet', ['1']);
  r.winPropDel = await call('winPropDel', ['1']);
  r.winPropGone = await call('winPropGet', ['1']);
  r.startPageURL = await call('startPageURL');
  r.intervalOff = await call('setUpdateInterval', [0]);
  r.interval0 = await call('getUpdateInterval');
  r.intervalOn = await call('setUpdateInterval', [3600]);
  r.interval = await call('getUpdateInterval');
  r.badInterval = await call('setUpdateInterval', ['3600']);
  r.confirm = await call('confirm', ['Sure?']);
  r.prompt = await call('prompt', ['Name?', 'Ann']);
  r.alert = await call('alert', ['Hello']);
  r.dndFiles = await call('dndFiles');
  r.chooseFile = await call('chooseFile', ['Pick']);
  r.chooseFolder = await call('chooseFolder');
  r.revealFile = await call('revealFile', ['/nonexistent/brevlan']);
  r.openURL = await call('openURL', []);
  r.newWin = await call('newWin');
  r.openWin = await call('openWin', ['', location.href, '', 'wide', 0]);
  r.resizeTo = await call('resizeTo', [640, 480]);
  r.showLog = await call('showLog');
  r.checkUpdate = await call('checkUpdate');
  r.closeWin = '<later>';
  r.start = '<later>';
  await call('alert', ['results ' + JSON.stringify(r)]);
  await call('start');
  )");
  auto shell = start(true);
  // Each call leaves its trace in the journal (its log record, box or dialog), so the wait lasts as
  // long as the page is still working through them.
  const std::string results = waitForLineWhileBusy(journalPath(), "box 2053\t" + displayName + "\tresults ", *shell);
  ASSERT_FALSE(results.empty()) << testsupport::readFile(journalPath());
  const std::string json = results.substr(results.find("results ") + 8);
  const char* const expected[] = {
      R"("log":"<none>")",         R"("textSet":"<none>")",      R"("textGet":{"a":1,"b":[true,null]})",
      R"("textDel":"<none>")",     R"("textGone":"<none>")",     R"("winPropGet":"one")",
      R"("winPropGone":"<none>")", R"("startPageURL":"<none>")", R"("interval0":0)",
      R"("interval":3600)",        R"("badInterval":"<none>")",  R"("confirm":true)",
      R"("prompt":"Ann")",         R"("alert":"<none>")",        R"("dndFiles":"<none>")",
      R"("chooseFile":"<none>")",  R"("chooseFolder":"<none>")", R"("revealFile":"<none>")",
      R"("openURL":"<none>")",     R"("newWin":"<none>")",       R"("openWin":"<none>")",
      R"("resizeTo":"<none>")",    R"("showLog":"<none>")",      R"("checkUpdate":"<none>")"};
  for (const char* member : expected)
    EXPECT_NE(json.find(member), std::string::npos) << member << " in " << json;

  // What the user was shown and asked, in the order of the calls.
  const std::string journal = testsupport::readFile(journalPath());
  const std::string shown[] = {
      "box 261\t" + displayName + "\tInvalid update interval",
      "box 1045\t" + displayName + "\tSure?",
      "prompt " + displayName + "\tName?\tAnn",
      "box 2053\t" + displayName + "\tHello",
      "chooseFile Pick\t" + (folder / "home"),
      "chooseFolder Choose Directory\t" + (folder / "home"),
      "box 261\t" + displayName + "\tMissing URL argument",
      "box 261\t" + displayName + "\tInvalid number of arguments for newWin() command",
  };
  size_t at = 0;
  for (const std::string& line : shown) {
    const size_t found = journal.find(line + "\n", at);
    EXPECT_NE(found, std::string::npos) << line << "\n" << journal;
    if (found != std::string::npos)
      at = found;
  }
  // start runs after the call has returned: the server starts.
  EXPECT_FALSE(waitForLineWhileBusy(journalPath(), "state 2\t", *shell).empty()) << journal;
  shell->kill(SIGTERM);
  shell->waitForExit(std::chrono::seconds(30));
}

TEST_F(PageCommands, CloseWinOnTheMainWindowEndsTheProgramWhileNoServerRuns)
{
  installPage("await call('textSet', ['k', 1]); await call('closeWin');");
  auto shell = start(true);
  const std::optional<int> status = shell->waitForExit(std::chrono::seconds(60));
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

TEST_F(PageCommands, RealDialogsAreAnsweredByTheUser)
{
  const std::string chosen = folder / "media/clip one.mkv";
  testsupport::writeFile(chosen, "x");
  installPage(R"(
  var r = {};
  r.confirm = await call('confirm', ['Go on?']);
  r.prompt = await call('prompt', ['Your name?']);
  r.chooseFile = await call('chooseFile', ['Pick a clip']);
  document.title = 'done ' + JSON.stringify(r);
  )");
  auto shell = start(false);

  // The main window carries the display name until the page's title arrives.
  const unsigned long mainWindow = waitForWindow("Command page");
  ASSERT_NE(mainWindow, 0u);
  const unsigned long confirmBox = waitForWindow(displayName, mainWindow);
  ASSERT_NE(confirmBox, 0u);
  ASSERT_TRUE(answer(confirmBox, "Return"));

  const unsigned long promptBox = waitForWindow(displayName, confirmBox);
  ASSERT_NE(promptBox, 0u);
  ASSERT_TRUE(answer(promptBox, "Return", {"ctrl+a"}, "Zoe"));

  const unsigned long chooser = waitForWindow("Pick a clip");
  ASSERT_NE(chooser, 0u);
  ASSERT_TRUE(answer(chooser, "Return", {"ctrl+l", "ctrl+a"}, chosen));

  const unsigned long page = waitForWindowStartingWith("done ");
  ASSERT_NE(page, 0u);
  EXPECT_EQ(windowName(page), "done {\"confirm\":true,\"prompt\":\"Zoe\",\"chooseFile\":\"" + chosen + "\"}");
  EXPECT_NE(
      testsupport::readFile(configFolder() + "/Brevlan/settings.ini").find("LastOpenFolder=" + (folder / "media")),
      std::string::npos);
  shell->kill(SIGTERM);
  shell->waitForExit(std::chrono::seconds(30));
}

}  // namespace
