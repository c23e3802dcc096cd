// A fresh marrowquill.exe for each test, ended on every path.
#pragma once

#include <gtest/gtest.h>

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
