// The hotkey, Ctrl+Shift+R: from the keyboard, told by its identifier, during the Info box, and
// beside a search dialog that is already open.
#include <gtest/gtest.h>

#include <vector>

#include "tests/e2e/expected.h"
#include "tests/e2e/program_fixture.h"

namespace {

using Hotkey = ProgramTest;

// X delivers keys to the window with the X focus; the hotkey must work from whatever
// program has it, here a window of the driver's own.
TEST_F(Hotkey, CtrlShiftRFromTheKeyboardOpensTheSearchDialog) {
  ASSERT_TRUE(PressHotkey()) << "xdotool could not press the keys";
  EXPECT_NE(WaitForWindow(pid(), kSearchClass), nullptr);
}

// The hotkey is told by its identifier in the low word of wParam.
TEST_F(Hotkey, OnlyItsHotkeyIdentifierOpensTheSearchDialog) {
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
      ASSERT_EQ(AwaitPostedMessages(main), "");
      EXPECT_TRUE(ProcessWindows(pid(), kSearchClass).empty());
      continue;
    }
    HWND dialog = WaitForWindow(pid(), kSearchClass);
    ASSERT_NE(dialog, nullptr) << "the hotkey did not open the search dialog";
    PostMessageA(dialog, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitForGone(dialog)) << "the dialog stayed after WM_CLOSE";
  }
}

// The Info box's own message loop still passes the hotkey to the main window.
TEST_F(Hotkey, HotkeyOpensTheSearchDialogWhileTheInfoBoxIsOpen) {
  ChooseFromMenu('I');
  HWND ok = nullptr;
  HWND box = WaitForBox(pid(), ok);
  ASSERT_NE(box, nullptr) << "no Info box";
  ASSERT_TRUE(PressHotkey(box)) << "xdotool could not press the keys";
  EXPECT_NE(WaitForWindow(pid(), kSearchClass), nullptr);
  EXPECT_TRUE(IsWindowVisible(box));
  PressButton(ok);
  EXPECT_TRUE(WaitForGone(box)) << "the Info box stayed after OK";
  EXPECT_EQ(ExitProgram(), 0u);
}

// A search dialog already open, moved and typed into, is left as it is when the hotkey asks for
// it again: the same window at the same place with its text, and the keys still go to its
// field. Once closed, the hotkey opens a fresh one, as created. (That a minimised dialog asked
// for again stays minimised is seen in the page dialog's suite, from the menu.)
TEST_F(Hotkey, HotkeyLeavesAnOpenDialogAloneAndLaterOpensAFreshOne) {
  const OpenedDialog first = OpenDialog(kSearchDialog, OpenWay::kHotkey);
  ASSERT_NE(first.window, nullptr);
  TypeText("kot");
  ASSERT_EQ(WaitForText(first.field, "kot"), "kot");
  SetWindowPos(first.window, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitUntil(
      [&] { return RectOf(first.window).left == 10 && RectOf(first.window).top == 20; }));

  // The hotkey, then a letter for the field, both through the X server in that order: once the
  // letter is in the field, the hotkey before it has been handled.
  ASSERT_TRUE(PressKeysThroughX(first.window, "ctrl+shift+r x"))
      << "xdotool could not press the keys";
  ASSERT_EQ(WaitForText(first.field, "kotx"), "kotx")
      << "the letter after the hotkey did not reach the field";
  EXPECT_EQ(ProcessWindows(pid(), kSearchClass), std::vector<HWND>{first.window});
  EXPECT_EQ(RectOf(first.window).left, 10);
  EXPECT_EQ(RectOf(first.window).top, 20);

  ASSERT_TRUE(ClickAndSeeClosed(first.window, first.close));
  const OpenedDialog second = OpenDialog(kSearchDialog, OpenWay::kHotkey);
  ExpectDialogAsCreated(second, kSearchDialog);
  EXPECT_EQ(TextOf(second.field), "");
}

}  // namespace
