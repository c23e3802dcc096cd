// The icon and its menu: a real click on the icon, its tip under the pointer, which of the
// icon's mouse messages open the menu, where the menu opens and what it shows, its access keys,
// and the icon's record and pixels as the taskbar receives them.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/expected.h"
#include "tests/e2e/program_fixture.h"
#include "tests/e2e/recorded_taskbar_fixture.h"

namespace {

using Icon = ProgramTest;

// A click on the icon as the system's input queue takes it (SendInput) and as a mouse gives it
// through the X server; either must reach the program and open the menu. The rows click points
// of the icon a double-click rectangle apart, so that the second row's click is a click of its
// own and not the second half of a double-click, which opens no menu.
TEST_F(Icon, RealClickOnTheIconOpensTheMenu) {
  struct Way {
    const char* name;
    bool (*click)(int x, int y);
    int side;  // left or right of the icon's centre
  };
  const Way ways[] = {
      {"SendInput",
       [](int x, int y) {
         ClickAt(x, y);
         return true;
       },
       -1},
      {"xdotool through X", ClickThroughX, 1},
  };
  const int apart = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    HWND iconWindow = WaitForTrayIconWindow();
    ASSERT_NE(iconWindow, nullptr) << "no window shows the icon in the notification area";
    const RECT icon = RectOf(iconWindow);
    ASSERT_GT(icon.right - icon.left, 2 * apart + 2) << "the icon is too narrow for the rows";
    ASSERT_GT(icon.bottom, icon.top);
    const int x = (icon.left + icon.right) / 2 + way.side * apart;
    ASSERT_TRUE(way.click(x, (icon.top + icon.bottom) / 2)) << "the click could not be given";
    EXPECT_NE(WaitForMenuLoop(pid()), nullptr) << "a click on the icon opened no menu";
    TapKey(VK_ESCAPE);
    ASSERT_TRUE(WaitForMenuClosed(pid())) << "the menu stayed after Esc";
    // Away from the tray, so that no tip of the icon comes up over the next click.
    PointerToTheScreensMiddle();
  }
}

// The pointer rests on the icon, and the taskbar shows the icon's tip.
TEST_F(Icon, IconShowsItsTipUnderThePointer) {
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

TEST_F(Icon, OnlyButtonPressesOpenTheMenu) {
  for (UINT ignored : {WM_LBUTTONUP, WM_RBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK,
                       WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MOUSEMOVE}) {
    SCOPED_TRACE(ignored);
    PostTrayMouse(main, ignored);
    ASSERT_EQ(AwaitPostedMessages(main), "");
    EXPECT_EQ(FindPopupMenu(pid()), nullptr);
  }
  for (UINT press : {WM_LBUTTONDOWN, WM_RBUTTONDOWN}) {
    SCOPED_TRACE(press);
    PostTrayMouse(main, press);
    ASSERT_NE(WaitForMenuLoop(pid()), nullptr);
    TapKey(VK_ESCAPE);
    ASSERT_TRUE(WaitForMenuClosed(pid())) << "the menu stayed after Esc";
  }
}

TEST_F(Icon, AccessKeysReachTheDialogs) {
  ChooseFromMenu('S');
  HWND search = WaitForWindow(pid(), kSearchClass);
  EXPECT_NE(search, nullptr);
  ChooseFromMenu('O');
  HWND page = WaitForWindow(pid(), kPageClass);
  EXPECT_NE(page, nullptr);
  EXPECT_EQ(ExitProgram(), 0u);
}

// The menu's entries send the commands 1, 2, 4 and 5. Any other command, which no window of the
// program's sends, does nothing: no dialog, no box, no end.
TEST_F(Icon, OnlyTheMenusCommandsAct) {
  for (WORD command : {0, 3, 6, 0xFFFF}) {
    SCOPED_TRACE(command);
    PostMessageA(main, WM_COMMAND, command, 0);
    ASSERT_EQ(AwaitPostedMessages(main), "");
    EXPECT_TRUE(ProcessWindows(pid(), kSearchClass).empty());
    EXPECT_TRUE(ProcessWindows(pid(), kPageClass).empty());
    EXPECT_TRUE(ProcessWindows(pid(), kMessageBoxClass).empty());
    EXPECT_TRUE(StillRunning(program));
  }
}

// The menu's handling as the call record gives it, for what the screen does not show.
class MenuCalls : public ProgramTest {
 protected:
  bool RecordsCalls() const override { return true; }
};

// Each time the menu opens and closes, dismissed or with an entry chosen.
TEST_F(MenuCalls, EachMenuReadsTheScreenHeightFirstAndTakesTheForegroundBack) {
  struct Row {
    const char* name;
    WORD key;
  };
  const Row rows[] = {{"dismissed with Esc", VK_ESCAPE}, {"\"Info..\" chosen", 'I'}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<RecordedCall> record;
    ASSERT_EQ(WaitForIdleRecord(program, record), "");
    const size_t from = record.size();
    ASSERT_NE(OpenMenu(), nullptr) << "the tray menu did not open";
    TapKey(row.key);
    ASSERT_TRUE(WaitForMenuClosed(pid())) << "the menu stayed";
    if (row.key == 'I') {
      HWND ok = nullptr;
      ASSERT_NE(WaitForBox(pid(), ok), nullptr) << "no Info box";
      PressButton(ok);
      ASSERT_TRUE(WaitUntil([&] { return ProcessWindows(pid(), kMessageBoxClass).empty(); }));
    }
    ASSERT_EQ(WaitForIdleRecord(program, record), "");
    // The screen's size, its height read before its width, from the one device context. The
    // two come out the same in either order, on Windows as on Wine: only the record shows the
    // order in which the program reads them.
    const std::vector<RecordedCall> sizes = CallsOf(record, from, {"gdi32.GetDeviceCaps"});
    ASSERT_EQ(sizes.size(), 2u) << CallsText(sizes);
    const DWORD dc = sizes[0].arguments[0].value;
    EXPECT_EQ(CallsText(sizes), CallText("gdi32.GetDeviceCaps", dc, VERTRES) + "; " +
                                    CallText("gdi32.GetDeviceCaps", dc, HORZRES));
    // After the menu has closed, the main window asks for the foreground once more whenever
    // TrackPopupMenu says the menu was shown. On Windows only the program in the foreground may
    // bring its windows forward: the box or dialog that a chosen entry opens next would come up
    // behind the user's window, with a flashing taskbar button. Wine lets any program bring its
    // windows forward, so nothing shows.
    size_t tracked = from;
    while (tracked < record.size() && record[tracked].name != "user32.TrackPopupMenu") {
      ++tracked;
    }
    ASSERT_LT(tracked, record.size()) << "the record shows no menu";
    ASSERT_TRUE(record[tracked].returned);
    const std::vector<RecordedCall> after =
        CallsOf(record, tracked + 1, {"user32.SetForegroundWindow"}, HandleValue(main));
    EXPECT_EQ(CallsText(after), record[tracked].result != 0
                                    ? CallText("user32.SetForegroundWindow", main)
                                    : std::string())
        << "TrackPopupMenu returned " << record[tracked].result;
  }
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
class IconMenuPlacement : public ProgramTest {
 protected:
  void TakeReferences() override {
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    const std::vector<std::wstring> entries(std::begin(kMenuEntries), std::end(kMenuEntries));
    for (size_t i = 0; i < kMenuRowCount; ++i) {
      own[i] = TrackOwnMenu(entries, kMenuRows[i].anchor, TPM_RIGHTALIGN | TPM_TOPALIGN);
      ASSERT_TRUE(own[i].ended)
          << "the rig: the driver's own menu did not end on EndMenu from another thread";
    }
  }
  TrackedMenu own[kMenuRowCount] = {};
};

// The menu's entries as the platform draws them: like those of a menu with the same texts that
// the driver opened itself at the same place. They are compared as drawn because this process
// cannot read the menu, which is seen here on the running Wine.
void ExpectMenuLikeTheDriversOwn(DWORD pid, HWND menu, const TrackedMenu& own) {
  const RECT shown = RectOf(menu);
  const ScreenShot drawn = DrawnShotOf(shown);
  const auto handle = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
  SetLastError(0);
  const int count = GetMenuItemCount(handle);
  const DWORD error = GetLastError();
  EXPECT_EQ(count >= 0, WineQuirks::kMenusReadableFromAnotherProcess)
      << "GetMenuItemCount in the driver on the program's menu " << handle << " gave " << count
      << ", error " << error;
  TapKey(VK_ESCAPE);
  ASSERT_TRUE(WaitForMenuClosed(pid)) << "the menu stayed after Esc";
  EXPECT_EQ(shown.left, own.rect.left);
  EXPECT_EQ(shown.top, own.rect.top);
  EXPECT_EQ(shown.right, own.rect.right);
  EXPECT_EQ(shown.bottom, own.rect.bottom);
  ExpectSameShot("menu-at-" + std::to_string(own.rect.right) + "-" + std::to_string(own.rect.top),
                 drawn, own.shot);
}

// The menu's top right corner at the anchor; near the screen's corner the platform then moves
// it onto the screen, as it does a menu of the same size that the driver opens at that point.
TEST_F(IconMenuPlacement, MenuOpensWithItsTopRightCornerAtTheAnchor) {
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
    ExpectMenuLikeTheDriversOwn(pid(), menu, own[i]);
  }
}

// The icon as the taskbar receives it, read by the stand-in taskbar.
using IconAtTheTaskbar = RecordedTaskbarTest;

TEST_F(IconAtTheTaskbar, StartAddsTheIconOnceWithItsRecord) {
  ASSERT_NO_FATAL_FAILURE(StartAndSettle());
  const std::vector<TaskbarRequest> requests = Record();
  EXPECT_EQ(Sequence(requests), "NIM_ADD");
  ExpectProgramsRecord(requests.front());
}

TEST_F(IconAtTheTaskbar, IconIsTheExesMainIcon) {
  ASSERT_NO_FATAL_FAILURE(StartWatched());
  const std::vector<TaskbarRequest> requests = Record();
  const IconPicture& shown = requests.front().icon;
  // The program loads its icon at the system's icon size.
  EXPECT_EQ(shown.width, GetSystemMetrics(SM_CXICON));
  EXPECT_EQ(shown.height, GetSystemMetrics(SM_CYICON));
  const IconPicture expected =
      PictureOfModuleIcon(ProgramPath(), kMainIconName, shown.width, shown.height);
  ASSERT_FALSE(expected.color.empty()) << "the driver found no " << kMainIconName << " in "
                                       << ProgramPath();
  const IconPicture system = PictureOfIcon(LoadIconA(nullptr, IDI_APPLICATION));
  ASSERT_FALSE(SamePicture(system, expected))
      << kMainIconName << " cannot be told from the system's application icon";
  EXPECT_FALSE(SamePicture(shown, system)) << "the taskbar received the system's application icon";
  ExpectSamePicture(shown, expected);
}

}  // namespace
