// Closing the main window as a window manager asks for it, with the setting ExitMode and the
// server's state deciding; the main window's geometry kept between runs.
#include "WebWindowFixture.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace {

using shelltest::askToClose;
using shelltest::resizeWindow;
using shelltest::windowSize;
using shelltest::windowTitled;

const std::string serverHome = "Brevlan media: Home";
const std::string confirmExit = "Confirm exit";
constexpr std::chrono::milliseconds now(0);

class MainWindowClose : public WebWindowFixture {
protected:
  // The shell with a server it launched, running and shown in the main window.
  unsigned long startWithOwnServer(const std::string& settings)
  {
    installWithPages();
    setSettings(settings);
    start();
    return waitForTitle(serverHome);
  }
};

TEST_F(MainWindowClose, ExitModeTwoEndsTheProgram)
{
  const unsigned long window = startWithOwnServer("ExitMode=2\n");
  ASSERT_NE(window, 0u) << journal();
  askToClose(display(), window);
  const std::optional<int> status = program().waitForExit(webPatience);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_EQ(journal().find("ask " + confirmExit), std::string::npos);
}

TEST_F(MainWindowClose, ExitModeOneClosesOnlyTheWindow)
{
  const unsigned long window = startWithOwnServer("ExitMode=1\n");
  ASSERT_NE(window, 0u) << journal();
  askToClose(display(), window);
  EXPECT_TRUE(waitForNoTitle(serverHome));
  EXPECT_FALSE(program().waitForExit(now).has_value());
  EXPECT_EQ(journal().find("ask " + confirmExit), std::string::npos);
  EXPECT_EQ(journal().find("state 0"), std::string::npos) << "the server keeps running";
}

TEST_F(MainWindowClose, NoServerOfOursEndsTheProgramWithoutAQuestion)
{
  installWithPages();
  setSettings("AutoStartServer=0\nExitMode=0\n");
  start();
  const unsigned long window = waitForTitle("Brevlan: server stopped");
  ASSERT_NE(window, 0u) << journal();
  askToClose(display(), window);
  EXPECT_TRUE(program().waitForExit(webPatience).has_value());
  EXPECT_EQ(journal().find("ask " + confirmExit), std::string::npos);
}

// ExitMode 0 asks; Cancel keeps the window, "No" with the box ticked closes it and stores 1.
TEST_F(MainWindowClose, ExitModeZeroAsksAndFollowsTheAnswer)
{
  const unsigned long window = startWithOwnServer("ExitMode=0\n");
  ASSERT_NE(window, 0u) << journal();

  askToClose(display(), window);
  unsigned long dialog = waitForTitle(confirmExit);
  ASSERT_NE(dialog, 0u);
  shelltest::screenshot(display(), folder / "confirm-exit.png");
  shelltest::sendKeys(display(), dialog, "Escape");
  ASSERT_TRUE(waitForNoTitle(confirmExit));
  EXPECT_NE(windowTitled(display(), serverHome), 0u) << "Cancel keeps the window";

  askToClose(display(), window);
  dialog = waitForTitle(confirmExit);
  ASSERT_NE(dialog, 0u);
  shelltest::sendKeys(display(), dialog, "Tab space alt+n");
  EXPECT_TRUE(waitForNoTitle(serverHome));
  EXPECT_FALSE(program().waitForExit(now).has_value());
  EXPECT_NE(settings().find("ExitMode=1"), std::string::npos) << settings();
}

// The page reports its size in the title, so the test knows when the program has seen a resize.
TEST_F(MainWindowClose, MainWindowReopensAtItsSavedSize)
{
  installWithPages();
  setSettings("AutoStartServer=0\n");
  setLocalPage(pageRunning("function show() { document.title = 'size ' + innerWidth; } show(); onresize = show;"));
  start();
  unsigned long window = waitForTitlePrefix("size ");
  ASSERT_NE(window, 0u) << journal();
  resizeWindow(display(), window, 720, 480);
  ASSERT_NE(waitForTitle("size 720"), 0u);
  askToClose(display(), window);
  ASSERT_TRUE(program().waitForExit(webPatience).has_value());
  EXPECT_NE(settings().find("w=720\nh=480\n"), std::string::npos) << settings();

  start();
  window = waitForTitle("size 720");
  ASSERT_NE(window, 0u) << journal();
  const shelltest::Size size = windowSize(display(), window);
  EXPECT_EQ(size.width, 720);
  EXPECT_EQ(size.height, 480);
}

}  // namespace
