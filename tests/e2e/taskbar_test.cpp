// The fatal boxes of a program whose taskbar has gone. Wine's taskbar belongs to its explorer
// process; once that has ended, no icon can be added or removed for the rest of the Wine
// server's life, so the rig gives each of these tests a Wine server of its own.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/e2e/expected.h"
#include "tests/e2e/program_fixture.h"

#include <tlhelp32.h>

namespace {

// The process that owns the shell's taskbar window, or 0.
DWORD TaskbarOwner() {
  HWND taskbar = FindWindowA("Shell_TrayWnd", nullptr);
  DWORD pid = 0;
  if (taskbar != nullptr) {
    GetWindowThreadProcessId(taskbar, &pid);
  }
  return pid;
}

std::string ImageName(DWORD pid) {
  std::string name;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (entry.th32ProcessID == pid) {
      name = entry.szExeFile;
    }
  }
  CloseHandle(snapshot);
  return name;
}

// Ends the taskbar's process, as a crash of the shell would. The reference icons are taken
// first, while Wine's desktop still belongs to a live explorer.
void EndTaskbar() {
  for (UINT type : {MB_ICONWARNING, MB_ICONINFORMATION, MB_ICONERROR}) {
    ReferenceIconPixels(type);
  }
  DWORD owner = 0;
  ASSERT_TRUE(WaitUntil([&] { return (owner = TaskbarOwner()) != 0; })) << "no Shell_TrayWnd";
  std::printf("[ taskbar  ] Shell_TrayWnd belongs to %s (pid %lu)\n", ImageName(owner).c_str(),
              static_cast<unsigned long>(owner));
  HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, owner);
  ASSERT_NE(process, nullptr);
  ASSERT_TRUE(TerminateProcess(process, 0));
  WaitForSingleObject(process, kDefaultWaitMs);
  CloseHandle(process);
  ASSERT_TRUE(WaitUntil([] { return TaskbarOwner() == 0; }));
  Sleep(WineQuirks::kSettleAfterTaskbarEndsMs);
}

// The fatal box as the user sees it; after OK the program ends with code 1.
void ExpectFatalBox(const RunningProgram& program, const wchar_t* text) {
  HWND ok = nullptr;
  HWND box = WaitForBox(program.info.dwProcessId, ok);
  ASSERT_NE(box, nullptr) << "no box";
  ExpectBox(box, kErrorCaption, text, kErrorIcon, nullptr);
  EXPECT_EQ(WaitForExit(program, 0), static_cast<DWORD>(STILL_ACTIVE));
  PressButton(ok);
  EXPECT_EQ(WaitForExit(program), 1u);
}

using Taskbar = ProgramTest;

TEST_F(Taskbar, IconThatCannotBeAddedAgainOnTaskbarCreatedIsFatal) {
  ASSERT_NO_FATAL_FAILURE(EndTaskbar());
  EXPECT_FALSE(IconPresent(main));
  EXPECT_EQ(WaitForExit(program, 0), static_cast<DWORD>(STILL_ACTIVE));
  PostMessageA(main, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
  ExpectFatalBox(program, kAddFailed);
}

TEST_F(Taskbar, IconThatCannotBeRemovedAtExitIsFatal) {
  ASSERT_NO_FATAL_FAILURE(EndTaskbar());
  EXPECT_EQ(WaitForExit(program, 0), static_cast<DWORD>(STILL_ACTIVE));
  ChooseFromMenu('Z');
  ExpectFatalBox(program, kRemoveFailed);
}

TEST(TaskbarGone, IconThatCannotBeAddedAtStartIsFatal) {
  ASSERT_NO_FATAL_FAILURE(EndTaskbar());
  RunningProgram program;
  ASSERT_TRUE(StartProgram(program));
  ExpectFatalBox(program, kAddFailed);
}

}  // namespace
