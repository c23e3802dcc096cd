// The icon and its menu, the Info box, the hotkey, the fatal-error box and the icon's return.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/expected.h"
#include "tests/e2e/program_fixture.h"

namespace {

constexpr int kForeignHotkeyId = 77;

using Spine = ProgramTest;

TEST_F(Spine, OnlyButtonPressesOpenTheMenu) {
  for (UINT ignored : {WM_LBUTTONUP, WM_RBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK,
                       WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MOUSEMOVE}) {
    SCOPED_TRACE(ignored);
    PostTrayMouse(main, ignored);
    ASSERT_NO_FATAL_FAILURE(AwaitPostedMessages());
    EXPECT_EQ(FindPopupMenu(pid()), nullptr);
  }
  for (UINT press : {WM_LBUTTONDOWN, WM_RBUTTONDOWN}) {
    SCOPED_TRACE(press);
    PostTrayMouse(main, press);
    ASSERT_NE(WaitForMenuLoop(pid()), nullptr);
    TapKey(VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return FindPopupMenu(pid()) == nullptr; }));
  }
}

TEST_F(Spine, AccessKeysReachTheDialogs) {
  ChooseFromMenu('S');
  HWND search = WaitForWindow(pid(), kSearchClass);
  EXPECT_NE(search, nullptr);
  ChooseFromMenu('O');
  HWND page = WaitForWindow(pid(), kPageClass);
  EXPECT_NE(page, nullptr);
  EXPECT_EQ(ExitProgram(), 0u);
}

TEST_F(Spine, InfoBoxShowsTheTwoLinesUnderTheProgramName) {
  ChooseFromMenu('I');
  HWND box = WaitForWindow(pid(), kMessageBoxClass);
  ASSERT_NE(box, nullptr);
  ExpectBox(box, kProgramName, kInfoText, kInfoIcon, main);
  ClickCentre(BoxButton(box));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  EXPECT_TRUE(StillRunning(program));
}

struct MenuRow {
  POINT pointer;
  POINT anchor;
  bool fits;  // the menu fits the screen below and left of the anchor
};
// The menu's top right corner at the pointer, moved back by 10 and 15 pixels beyond the
// screen's halves.
constexpr MenuRow kMenuRows[] = {
    {{200, 150}, {200, 150}, true},
    {{512, 384}, {512, 384}, true},
    {{513, 385}, {503, 370}, true},
    {{1000, 760}, {990, 745}, false},
    {{1023, 767}, {1013, 752}, false},
};
constexpr size_t kMenuRowCount = sizeof kMenuRows / sizeof kMenuRows[0];

// A menu of the same entries that the driver opens itself at each row's anchor, before the
// program starts.
class MenuPlacement : public ProgramTest {
 protected:
  void TakeReferences() override {
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    const std::vector<std::wstring> entries(std::begin(kMenuEntries), std::end(kMenuEntries));
    for (size_t i = 0; i < kMenuRowCount; ++i) {
      own[i] = TrackOwnMenu(entries, kMenuRows[i].anchor, TPM_RIGHTALIGN | TPM_TOPALIGN);
    }
  }
  TrackedMenu own[kMenuRowCount] = {};
};

// The menu's entries as the platform draws them: like those of a menu with the same texts that
// the driver opened itself at the same place.
void ExpectMenuLikeTheDriversOwn(HWND menu, const TrackedMenu& own) {
  const std::vector<std::wstring> entries(std::begin(kMenuEntries), std::end(kMenuEntries));
  const RECT shown = RectOf(menu);
  const ScreenShot drawn = DrawnShotOf(shown);
  if (WineQuirks::kMenusReadableFromAnotherProcess) {
    const auto handle = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
    ASSERT_EQ(GetMenuItemCount(handle), static_cast<int>(entries.size()));
    for (UINT i = 0; i < entries.size(); ++i) {
      wchar_t text[64] = {};
      GetMenuStringW(handle, i, text, 64, MF_BYPOSITION);
      EXPECT_EQ(std::wstring(text), entries[i]);
    }
  }
  TapKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(menu); }));
  EXPECT_EQ(shown.left, own.rect.left);
  EXPECT_EQ(shown.top, own.rect.top);
  EXPECT_EQ(shown.right, own.rect.right);
  EXPECT_EQ(shown.bottom, own.rect.bottom);
  ExpectSameShot("menu-at-" + std::to_string(own.rect.right) + "-" + std::to_string(own.rect.top),
                 drawn, own.shot);
}

// The menu's top right corner at the anchor; near the screen's corner the platform then moves
// it onto the screen, as it does a menu of the same size that the driver opens at that point.
TEST_F(MenuPlacement, MenuOpensWithItsTopRightCornerAtTheAnchor) {
  for (size_t i = 0; i < kMenuRowCount; ++i) {
    const MenuRow& row = kMenuRows[i];
    SCOPED_TRACE(testing::Message() << row.pointer.x << "," << row.pointer.y);
    PlaceCursor(row.pointer.x, row.pointer.y);
    HWND menu = OpenMenu();
    ASSERT_NE(menu, nullptr) << "the tray menu did not open";
    const RECT shown = RectOf(menu);
    EXPECT_EQ(shown.right, row.anchor.x);
    if (row.fits) {
      EXPECT_EQ(shown.top, row.anchor.y);
    } else {
      EXPECT_LT(shown.top, row.anchor.y) << "the platform did not move the menu up";
    }
    ExpectMenuLikeTheDriversOwn(menu, own[i]);
  }
}

// The hotkey is told by its identifier in the low word of wParam.
TEST_F(Spine, OnlyItsHotkeyIdentifierOpensTheSearchDialog) {
  struct Row {
    WPARAM wParam;
    bool opens;
  };
  const Row rows[] = {{kHotkeyId - 1, false}, {kHotkeyId + 1, false}, {kHotkeyId, true},
                      {0x10000 | kHotkeyId, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.wParam);
    PostMessageA(main, WM_HOTKEY, row.wParam, MAKELPARAM(MOD_CONTROL | MOD_SHIFT, 'R'));
    if (!row.opens) {
      ASSERT_NO_FATAL_FAILURE(AwaitPostedMessages());
      EXPECT_TRUE(ProcessWindows(pid(), kSearchClass).empty());
      continue;
    }
    HWND dialog = WaitForWindow(pid(), kSearchClass);
    ASSERT_NE(dialog, nullptr) << "the hotkey did not open the search dialog";
    PostMessageA(dialog, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
  }
}

// The Info box's own message loop still passes the hotkey to the main window.
TEST_F(Spine, HotkeyOpensTheSearchDialogWhileTheInfoBoxIsOpen) {
  ChooseFromMenu('I');
  HWND ok = nullptr;
  HWND box = WaitForBox(pid(), ok);
  ASSERT_NE(box, nullptr) << "no Info box";
  ASSERT_TRUE(PressHotkey(box)) << "xdotool could not press the keys";
  EXPECT_NE(WaitForWindow(pid(), kSearchClass), nullptr);
  EXPECT_TRUE(IsWindowVisible(box));
  PressButton(ok);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  EXPECT_EQ(ExitProgram(), 0u);
}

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

// The hotkey another program holds is released on every path, so one failure stays in its test.
struct HeldHotkey {
  bool held = RegisterHotKey(nullptr, kForeignHotkeyId, MOD_CONTROL | MOD_SHIFT, 'R') != 0;
  ~HeldHotkey() {
    if (held) {
      UnregisterHotKey(nullptr, kForeignHotkeyId);
    }
  }
};

TEST(SpineFailure, TakenHotkeyIsFatal) {
  TakeReferenceIcons();
  ASSERT_NO_FATAL_FAILURE(ExpectReferenceIconsApart());
  const HeldHotkey hotkey;
  ASSERT_TRUE(hotkey.held);
  RunningProgram program;
  ASSERT_TRUE(StartProgram(program));
  HWND ok = nullptr;
  ASSERT_NE(WaitForBox(program.info.dwProcessId, ok), nullptr) << "no box";
  // The icon added just before stays while the box is up.
  EXPECT_TRUE(IconPresent(FirstWindowOf(program.info.dwProcessId, kMainClass)));
  ExpectFatalBox(program, kHotkeyFailed);
}

}  // namespace

namespace {

using SpineX = ProgramTest;

TEST_F(SpineX, ClickOnTheTrayIconOpensTheMenu) {
  HWND iconWindow = WaitForTrayIconWindow();
  ASSERT_NE(iconWindow, nullptr) << "no window shows the icon in the notification area";
  const RECT icon = RectOf(iconWindow);
  ASSERT_GT(icon.right, icon.left);
  ASSERT_GT(icon.bottom, icon.top);
  const int x = (icon.left + icon.right) / 2;
  const int y = (icon.top + icon.bottom) / 2;
  ASSERT_TRUE(ClickThroughX(x, y)) << "xdotool could not click";
  EXPECT_NE(WaitForMenuLoop(pid()), nullptr);
  TapKey(VK_ESCAPE);
  PointerToTheScreensMiddle();
}

// The pointer rests on the icon, and the taskbar shows the icon's tip.
TEST_F(SpineX, IconShowsItsTipUnderThePointer) {
  HWND iconWindow = WaitForTrayIconWindow();
  ASSERT_NE(iconWindow, nullptr) << "no window shows the icon in the notification area";
  const RECT icon = RectOf(iconWindow);
  // The tip comes when the pointer moves onto the icon, so it starts away from it.
  PointerToTheScreensMiddle();
  PlaceCursor((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2);
  HWND tip = nullptr;
  EXPECT_TRUE(WaitUntil([&] { return (tip = VisibleTaskbarTooltip()) != nullptr; }))
      << "no tip showed for the icon";
  if (tip != nullptr) {
    EXPECT_EQ(ShownText(tip), kProgramName);
  }
  // Away from the tray, so that the tip goes.
  PointerToTheScreensMiddle();
}

// X delivers keys to the window with the X focus; the hotkey must work from whatever
// program has it, here a window of the driver's own.
TEST_F(SpineX, CtrlShiftRFromTheKeyboardOpensTheSearchDialog) {
  ASSERT_TRUE(PressHotkey()) << "xdotool could not press the keys";
  EXPECT_NE(WaitForWindow(pid(), kSearchClass), nullptr);
}

}  // namespace
