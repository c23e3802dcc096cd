// The fatal boxes of a program whose taskbar has gone. Wine's taskbar belongs to its explorer
// process; once that has ended, no icon can be added or removed for the rest of the Wine
// server's life, so the rig gives each of these tests a Wine server of its own.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/e2e/expected.h"
#include "tests/e2e/program_fixture.h"

namespace {

// Ends the taskbar's process, as a crash of the shell would. The reference icons were taken
// before, while Wine's desktop still belonged to a live explorer.
void EndTaskbar() {
  DWORD owner = 0;
  ASSERT_TRUE(WaitUntil([&] { return (owner = TaskbarOwner()) != 0; })) << "no Shell_TrayWnd";
  std::printf("[ taskbar  ] Shell_TrayWnd belongs to %s (pid %lu)\n", ImageNameOf(owner).c_str(),
              static_cast<unsigned long>(owner));
  HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, owner);
  ASSERT_NE(process, nullptr);
  ASSERT_TRUE(TerminateProcess(process, 0));
  EXPECT_EQ(WaitForSingleObject(process, Scaled(Limits::kAction)), WAIT_OBJECT_0)
      << "the taskbar's process did not end";
  CloseHandle(process);
  ASSERT_TRUE(WaitUntil([] { return TaskbarOwner() == 0; }));
  Pause(WineQuirks::kSettleAfterTaskbarEndsMs);
}

using Taskbar = ProgramTest;

TEST_F(Taskbar, IconThatCannotBeAddedAgainOnTaskbarCreatedIsFatal) {
  ASSERT_NO_FATAL_FAILURE(EndTaskbar());
  ASSERT_FALSE(IconPresent(main)) << "the rig: an icon is still found with the taskbar ended, "
                                     "so adding it again need not fail";
  EXPECT_TRUE(StillRunning(program)) << "the program ended with the taskbar";
  PostMessageA(main, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
  ExpectFatalBox(program, kAddFailed);
}

TEST_F(Taskbar, IconThatCannotBeRemovedAtExitIsFatal) {
  ASSERT_NO_FATAL_FAILURE(EndTaskbar());
  EXPECT_TRUE(StillRunning(program)) << "the program ended with the taskbar";
  ChooseFromMenu('Z');
  ExpectFatalBox(program, kRemoveFailed);
}

// The program is started only once the taskbar has ended.
class TaskbarGone : public ProgramTest {
 protected:
  bool StartsAtSetUp() const override { return false; }
};

TEST_F(TaskbarGone, IconThatCannotBeAddedAtStartIsFatal) {
  ASSERT_NO_FATAL_FAILURE(EndTaskbar());
  ASSERT_TRUE(StartProgram(program));
  ExpectFatalBox(program, kAddFailed);
}

}  // namespace
