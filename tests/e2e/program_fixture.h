// A fresh marrowquill.exe for each test, ended on every path.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/driver.h"

// Compares two pictures of the screen; on a difference saves both where the log says.
inline void ExpectSameShot(const std::string& what, const ScreenShot& shown,
                           const ScreenShot& expected) {
  ASSERT_FALSE(shown.pixels.empty()) << what << ": the program's side was never drawn";
  ASSERT_FALSE(expected.pixels.empty()) << what << ": the driver's side was never drawn";
  if (shown.pixels == expected.pixels) {
    return;
  }
  const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  ADD_FAILURE() << what << ": the screen shows otherwise than expected; pictures: shown "
                << SaveShot(name + "-" + what + "-shown", shown) << ", expected "
                << SaveShot(name + "-" + what + "-expected", expected);
}

// A box as the user sees it: its caption and text in Unicode, its one button (OK), its icon
// compared with that of a box of the type the driver showed itself before the test, and its
// owner.
inline void ExpectBox(HWND box, const wchar_t* caption, const wchar_t* text, UINT iconType,
                      const void* owner) {
  ASSERT_NE(box, nullptr) << "no box";
  const ShownBox shown = ReadShownBox(box);
  EXPECT_EQ(shown.caption, caption);
  EXPECT_EQ(shown.text, text);
  EXPECT_EQ(static_cast<const void*>(GetWindow(box, GW_OWNER)), owner) << "the box's owner";
  const std::vector<HWND> buttons = VisibleButtons(box);
  EXPECT_EQ(buttons.size(), 1u) << "the box shows other buttons than OK alone";
  for (HWND button : buttons) {
    EXPECT_EQ(GetDlgCtrlID(button), IDOK) << "a button \"" << Utf8Of(ShownText(button))
                                          << "\" that is not OK";
  }
  struct IconType {
    UINT type;
    const char* name;
  };
  const IconType types[] = {{MB_ICONWARNING, "exclamation mark"},
                            {MB_ICONINFORMATION, "information"},
                            {MB_ICONERROR, "stop sign"}};
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const ScreenShot icon = BoxIconShot(box);
  ASSERT_FALSE(icon.pixels.empty()) << "the box shows no icon";
  const ScreenShot& expected = ReferenceIcon(iconType);
  ASSERT_FALSE(expected.pixels.empty())
      << "the driver's own box showed no icon (the references are taken before a test starts "
         "its program)";
  for (const IconType& other : types) {
    if (other.type == iconType) {
      continue;
    }
    const ScreenShot& reference = ReferenceIcon(other.type);
    EXPECT_FALSE(reference.pixels == expected.pixels)
        << "the icons cannot be told apart from the screen";
    if (icon.pixels == reference.pixels) {
      ADD_FAILURE() << "the box shows the " << other.name << " icon; pictures: shown "
                    << SaveShot(test + "-box-icon-shown", icon) << ", that icon "
                    << SaveShot(test + "-box-icon-" + other.name, reference);
    }
  }
  ExpectSameShot("box icon", icon, expected);
}

// A top-level window of the program's: its class style, and its styles as the platform reports
// them beside those of a window the driver makes with the style the program asks for (the
// platform adds bits of its own, such as the caption of an overlapped window).
inline void ExpectTopLevelStyle(HWND window, DWORD style) {
  EXPECT_EQ(GetClassLongA(window, GCL_STYLE), kClassStyle)
      << std::hex << GetClassLongA(window, GCL_STYLE);
  static const ATOM plainClass = [] {
    WNDCLASSA plain = {};
    plain.lpfnWndProc = DefWindowProcA;
    plain.lpszClassName = "e2e driver: plain window";
    return RegisterClassA(&plain);
  }();
  HWND own = CreateWindowExA(0, "e2e driver: plain window", "e2e driver: same style", style, 0,
                             0, 100, 60, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(own, nullptr) << "the driver could not make a window of class " << plainClass;
  EXPECT_EQ(StyleOf(window) & ~WS_VISIBLE, StyleOf(own) & ~WS_VISIBLE)
      << std::hex << StyleOf(window) << " beside the driver's " << StyleOf(own);
  EXPECT_EQ(ExStyleOf(window), ExStyleOf(own))
      << std::hex << ExStyleOf(window) << " beside the driver's " << ExStyleOf(own);
  DestroyWindow(own);
}

// The dialog's controls as the rows give them, in order, each with identifier 0.
template <size_t N>
void ExpectControls(HWND dialog, const ControlRow (&rows)[N]) {
  const std::vector<HWND> controls = ChildWindows(dialog);
  ASSERT_EQ(controls.size(), N);
  for (size_t i = 0; i < N; ++i) {
    const ControlRow& row = rows[i];
    SCOPED_TRACE(testing::Message() << row.className << " \"" << row.text << "\"");
    HWND control = controls[i];
    EXPECT_EQ(lstrcmpiA(ClassOf(control).c_str(), row.className), 0) << ClassOf(control);
    EXPECT_EQ(ShownText(control), row.text);
    int width = row.width;
    int height = row.height;
    if (row.label) {
      const SIZE text = ExtentInUiFont(std::wstring(row.text));
      width = text.cx + 4 * GetSystemMetrics(SM_CXBORDER);
      height = text.cy + 4 * GetSystemMetrics(SM_CYBORDER);
    }
    const RECT at = ClientRectIn(control);
    EXPECT_EQ(at.left, row.x);
    EXPECT_EQ(at.top, row.y);
    EXPECT_EQ(at.right - at.left, width);
    EXPECT_EQ(at.bottom - at.top, height);
    EXPECT_EQ(StyleOf(control), row.style) << std::hex << StyleOf(control);
    EXPECT_EQ(ExStyleOf(control), row.extendedStyle) << std::hex << ExStyleOf(control);
    EXPECT_EQ(GetWindowLongA(control, GWL_ID), 0);
    EXPECT_EQ(GetDlgCtrlID(control), 0);
  }
}

// A dialog opened by its menu command, and its two buttons.
struct OpenedDialog {
  HWND window;
  HWND action;
  HWND close;
};

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TakeReferenceIcons();
    ASSERT_NO_FATAL_FAILURE(TakeReferences());
    TakeCaptures();
    ASSERT_NO_FATAL_FAILURE(Start());
  }

  // What a test compares with that the driver shows itself, taken before the program starts.
  virtual void TakeReferences() {}

  // Starts the program and waits for its main window and its icon.
  void Start() {
    ASSERT_TRUE(StartProgram(program));
    main = WaitForIcon(pid());
    ASSERT_NE(main, nullptr) << "the main window or its icon did not appear";
  }
  void TearDown() override { StopProgram(program); }

  DWORD pid() const { return program.info.dwProcessId; }

  // Opens the dialog as its menu entry would, by posting the entry's command, and waits until
  // its last control, the Close button, exists; all null if it did not open. For tests whose
  // subject is what follows the opening, often many times over.
  OpenedDialog OpenByCommand(const DialogKind& kind) {
    PostMessageA(main, WM_COMMAND, kind.command, 0);
    OpenedDialog opened = {nullptr, nullptr, nullptr};
    WaitTightly([&] {
      opened.window = VisibleWindowOf(pid(), kind.className);
      const std::vector<HWND> controls =
          opened.window == nullptr ? std::vector<HWND>{} : ChildWindows(opened.window);
      if (controls.size() <= kind.closeIndex) {
        return false;
      }
      opened.action = controls[kind.actionIndex];
      opened.close = controls[kind.closeIndex];
      return true;
    });
    if (opened.close == nullptr) {
      opened = OpenedDialog{nullptr, nullptr, nullptr};
    }
    return opened;
  }

  // Opens the tray menu as a right press on the icon would, and waits until its loop takes
  // keys. The press is posted as the message the shell sends for it: that reaches the program
  // also when its icon has been removed or the taskbar ended, and the menu opens wherever the
  // test put the pointer. Real clicks on the icon are the spine suite's and the first-run check's.
  HWND OpenMenu() {
    PostTrayMouse(main, WM_RBUTTONDOWN);
    return WaitForMenuLoop(pid());
  }

  // Chooses a menu entry by its access key, as the user would.
  void ChooseFromMenu(WORD accessKey) {
    ASSERT_NE(OpenMenu(), nullptr) << "the tray menu did not open";
    TapKey(accessKey);
    ASSERT_TRUE(WaitUntil([&] { return FindPopupMenu(pid()) == nullptr; }))
        << "the menu did not close";
  }

  // Chooses "Zakończ" and waits for the end of the process.
  DWORD ExitProgram() {
    ChooseFromMenu('Z');
    return WaitForExit(program);
  }

  // Chooses "Zakończ" with the taskbar's process held still, and returns the exit code. Wine
  // drops the icons of a destroyed window by itself, so the icon's absence after the end
  // proves nothing; instead the program is seen asking the taskbar to remove its icon while
  // its main window still lives: it has released its hotkey, its exit has begun, yet it stays
  // until the taskbar answers, and its window still answers messages meanwhile.
  DWORD ExitWatchingTheIcon() {
    const DWORD taskbar = TaskbarOwner();
    if (taskbar == 0 || OpenMenu() == nullptr) {
      ADD_FAILURE() << "no taskbar, or the tray menu did not open";
      return STILL_ACTIVE;
    }
    FrozenProcess frozen(taskbar);
    EXPECT_FALSE(frozen.threads.empty()) << "the rig could not hold the taskbar's process";
    TapKey('Z');
    EXPECT_TRUE(WaitUntil([] { return !HotkeyTaken(); })) << "the program kept its hotkey";
    DWORD_PTR result = 0;
    const bool answered = SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL,
                                              Scaled(kDefaultWaitMs), &result) != 0;
    EXPECT_TRUE(answered && IsWindow(main))
        << "the main window went without the program asking the taskbar to remove its icon";
    frozen.Thaw();
    return WaitForExit(program);
  }

  // Returns once the program has handled every message posted to it before: it takes its
  // posted messages in order, so an Info box asked for now comes after all of them. The box is
  // closed again.
  void AwaitPostedMessages() {
    PostMessageA(main, WM_COMMAND, kCommandInfo, 0);
    HWND info = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
      for (HWND box : ProcessWindows(pid(), kMessageBoxClass)) {
        if (IsWindowVisible(box) && GetWindow(box, GW_OWNER) == main && BoxButton(box)) {
          info = box;
        }
      }
      return info != nullptr;
    })) << "the Info box asked for after the posted messages did not come";
    PressButton(BoxButton(info));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(info); }));
  }

  RunningProgram program{};
  HWND main = nullptr;
};
