/*
 * Checks the program's icon sets. The window bundle must hold exactly six icons, one each at 16 to
 * 64 pixels, and be the same object on every call. The tray bundle holds four icons, and the small
 * tray icon lies between 16 and 32 pixels. addIconFromResource adds nothing for a resource number
 * and size the program lacks, and one icon for 100 at 256.
 */
#include "icons/AppIcons.h"

#include "GuiSession.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramIcons, WindowIconsHoldEverySizeTheWindowsUse)
{
  guitest::GuiSession::get();
  const wxIconBundle& icons = windowIcons();
  ASSERT_EQ(icons.GetIconCount(), 6u);
  for (const int size : {16, 20, 24, 32, 48, 64}) {
    // FALLBACK_NONE makes a missing size come back not OK instead of as the nearest icon, so each
    // listed size must be present itself.
    const wxIcon icon = icons.GetIcon(wxSize(size, size), wxIconBundle::FALLBACK_NONE);
    ASSERT_TRUE(icon.IsOk()) << size;
    EXPECT_EQ(icon.GetWidth(), size);
  }
  EXPECT_EQ(&windowIcons(), &icons);
}

TEST(ProgramIcons, TrayIconsAndTheSmallOne)
{
  guitest::GuiSession::get();
  EXPECT_EQ(trayIcons().GetIconCount(), 4u);
  const wxIcon small = smallTrayIcon();
  ASSERT_TRUE(small.IsOk());
  EXPECT_GE(small.GetWidth(), 16);
  EXPECT_LE(small.GetWidth(), 32);
}

TEST(ProgramIcons, ASizeTheProgramLacksIsLeftOut)
{
  guitest::GuiSession::get();
  wxIconBundle bundle;
  addIconFromResource(bundle, 101, 48);
  addIconFromResource(bundle, 999, 16);
  EXPECT_TRUE(bundle.IsEmpty());
  addIconFromResource(bundle, 100, 256);
  EXPECT_EQ(bundle.GetIconCount(), 1u);
}

}  // namespace
