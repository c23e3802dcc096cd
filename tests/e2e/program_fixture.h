// A fresh marrowquill.exe for each test, ended on every path.
#pragma once

#include <gtest/gtest.h>

#include "tests/e2e/driver.h"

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
