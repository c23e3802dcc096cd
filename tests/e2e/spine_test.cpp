// The icon's return when the taskbar is created again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/expected.h"
#include "tests/e2e/program_fixture.h"

namespace {

using Spine = ProgramTest;

TEST_F(Spine, IconComesBackWhenTheTaskbarIsCreatedAgain) {
  const UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
  ASSERT_TRUE(RemoveIcon(main));
  ASSERT_FALSE(IconPresent(main));
  PostMessageA(main, taskbarCreated, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return IconPresent(main); }));
  EXPECT_TRUE(StillRunning(program));
  // The icon added again answers a real click with the menu.
  HWND iconWindow = WaitForTrayIconWindow();
  ASSERT_NE(iconWindow, nullptr) << "no window shows the icon in the notification area";
  ClickCentre(iconWindow);
  EXPECT_NE(WaitForMenuLoop(pid()), nullptr) << "a click on the icon added again opened no menu";
  TapKey(VK_ESCAPE);
  // Away from the tray, so that no tip of the icon comes up over a later test.
  PointerToTheScreensMiddle();
}

// The shell may keep its icons, or another program may send the message: the icon is
// still there, adding it fails, and the program must go on all the same.
TEST_F(Spine, TaskbarCreatedWhileTheIconExistsKeepsTheProgram) {
  const UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
  PostMessageA(main, taskbarCreated, 0, 0);
  ASSERT_NO_FATAL_FAILURE(AwaitPostedMessages());
  EXPECT_TRUE(StillRunning(program));
  EXPECT_EQ(FindPopupMenu(pid()), nullptr);
  EXPECT_TRUE(ProcessWindows(pid(), kMessageBoxClass).empty());
  EXPECT_TRUE(IconPresent(main));
  EXPECT_EQ(ExitProgram(), 0u);
}

}  // namespace
