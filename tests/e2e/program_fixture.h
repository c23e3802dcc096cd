// A fresh marrowquill.exe for each test, ended on every path.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/driver.h"

// Waits for a visible message box of the process with its button; null if none came.
inline HWND WaitForBox(DWORD pid, HWND& ok, DWORD waitMs = kDefaultWaitMs) {
  HWND box = nullptr;
  ok = nullptr;
  WaitTightly(
      [&] {
        box = VisibleWindowOf(pid, kMessageBoxClass);
        ok = box == nullptr ? nullptr : BoxButton(box);
        return ok != nullptr;
      },
      waitMs);
  return ok == nullptr ? nullptr : box;
}

// A box as the user sees it: its caption and text in Unicode, its icon compared with that of a
// box of the type the driver shows itself, and its owner.
inline void ExpectBox(HWND box, const wchar_t* caption, const wchar_t* text, UINT iconType,
                      const void* owner) {
  ASSERT_NE(box, nullptr) << "no box";
  const ShownBox shown = ReadShownBox(box);
  EXPECT_EQ(shown.caption, caption);
  EXPECT_EQ(shown.text, text);
  EXPECT_EQ(static_cast<const void*>(GetWindow(box, GW_OWNER)), owner) << "the box's owner";
  const std::vector<DWORD> icon = BoxIconPixels(box);
  ASSERT_FALSE(icon.empty()) << "the box shows no icon";
  struct IconType {
    UINT type;
    const char* name;
  };
  const IconType types[] = {{MB_ICONWARNING, "exclamation mark"},
                            {MB_ICONINFORMATION, "information"},
                            {MB_ICONERROR, "stop sign"}};
  const std::vector<DWORD>& expected = ReferenceIconPixels(iconType);
  for (const IconType& other : types) {
    const std::vector<DWORD>& reference = ReferenceIconPixels(other.type);
    if (other.type == iconType) {
      EXPECT_FALSE(reference.empty()) << "the driver's own box showed no icon";
      continue;
    }
    EXPECT_FALSE(reference == expected) << "the icons cannot be told apart from the screen";
    EXPECT_FALSE(icon == reference) << "the box shows the " << other.name << " icon";
  }
  EXPECT_TRUE(icon == expected) << "the box's icon is not the one of its type";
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
    TakeCaptures();
    ASSERT_NO_FATAL_FAILURE(Start());
  }

  // Starts the program and waits for its main window and its icon.
  void Start() {
    ASSERT_TRUE(StartProgram(program));
    main = WaitForMainWindow();
    ASSERT_NE(main, nullptr) << "the main window did not appear";
    ASSERT_TRUE(WaitUntil([&] { return IconPresent(main); })) << "the icon did not appear";
  }
  void TearDown() override { StopProgram(program); }

  DWORD pid() const { return program.info.dwProcessId; }

  HWND WaitForMainWindow() {
    HWND found = nullptr;
    WaitUntil([&] {
      found = FirstWindowOf(pid(), kMainClass);
      return found != nullptr;
    });
    return found;
  }

  // Opens the dialog as its menu entry would and waits until its last control, the Close
  // button, exists; all null if it did not open.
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

  // Opens the tray menu as a right press on the icon would, and waits for it.
  HWND OpenMenu() {
    PostTrayMouse(main, WM_RBUTTONDOWN);
    HWND menu = nullptr;
    WaitUntil([&] { return (menu = FindPopupMenu(pid())) != nullptr; });
    return menu;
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

  RunningProgram program{};
  HWND main = nullptr;
};
