// The taskbar going and coming back: TaskbarCreated after the icon has gone and while it is
// there, what the taskbar receives then, and the fatal boxes once Wine's taskbar has ended.
// Wine's taskbar belongs to its explorer process; once that has ended, no icon can be added or
// removed for the rest of the Wine server's life, so the rig gives each of this suite's tests a
// Wine server of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/expected.h"
#include "tests/e2e/program_fixture.h"
#include "tests/e2e/recorded_taskbar_fixture.h"

namespace {

// Ends the taskbar's process, as a crash of the shell would. The reference icons were taken
// before, while Wine's desktop still belonged to a live explorer.
void EndTaskbar() {
  DWORD owner = 0;
  ASSERT_TRUE(WaitUntil([&] { return (owner = TaskbarOwner()) != 0; }))
      << "no window of class " << kTaskbarClass;
  std::printf("[ taskbar  ] %s belongs to %s (pid %lu)\n", kTaskbarClass,
              ImageNameOf(owner).c_str(), static_cast<unsigned long>(owner));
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

TEST_F(Taskbar, IconComesBackWhenTheTaskbarIsCreatedAgain) {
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
TEST_F(Taskbar, TaskbarCreatedWhileTheIconExistsKeepsTheProgram) {
  const UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
  PostMessageA(main, taskbarCreated, 0, 0);
  ASSERT_EQ(AwaitPostedMessages(main), "");
  EXPECT_TRUE(StillRunning(program));
  EXPECT_EQ(FindPopupMenu(pid()), nullptr);
  EXPECT_TRUE(ProcessWindows(pid(), kMessageBoxClass).empty());
  EXPECT_TRUE(IconPresent(main));
  EXPECT_EQ(ExitProgram(), 0u);
}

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

// TaskbarCreated as the taskbar receives what follows, read by the stand-in taskbar.
using TaskbarCreatedAtTheTaskbar = RecordedTaskbarTest;

// On TaskbarCreated the icon is added again; when the taskbar refuses the add (the icon may
// still be there), the same record changes it in place; only when that fails too is it fatal.
TEST_F(TaskbarCreatedAtTheTaskbar, TaskbarCreatedAddsTheIconAgain) {
  struct Row {
    const char* name;
    int refusedAdds;
    int refusedModifies;
    const char* requests;  // after the add at start
    size_t count;
    bool fatal;
  };
  const Row rows[] = {
      {"the icon gone: added again", 0, 0, "NIM_ADD", 1, false},
      {"the add refused: the same record changes it", 1, 0, "NIM_ADD refused, NIM_MODIFY", 2,
       false},
      {"the add and the change refused: fatal", 1, 1, "NIM_ADD refused, NIM_MODIFY refused", 2,
       true},
  };
  const UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NO_FATAL_FAILURE(StartRow());
    ASSERT_NO_FATAL_FAILURE(StartAndSettle());
    for (int i = 0; i < row.refusedAdds; ++i) {
      taskbar->RefuseNext(NIM_ADD);
    }
    for (int i = 0; i < row.refusedModifies; ++i) {
      taskbar->RefuseNext(NIM_MODIFY);
    }
    PostMessageA(main, taskbarCreated, 0, 0);
    RecordOf(1 + row.count);
    if (row.fatal) {
      ASSERT_NO_FATAL_FAILURE(ExpectFatalBox(program, kAddFailed));
    } else {
      ASSERT_EQ(AwaitPostedMessages(main), "");
      EXPECT_TRUE(StillRunning(program));
    }
    const std::vector<TaskbarRequest> requests = Record();
    EXPECT_EQ(Sequence(requests), std::string("NIM_ADD, ") + row.requests);
    for (size_t i = 1; i < requests.size(); ++i) {
      SCOPED_TRACE(RequestName(requests[i].request) + " on TaskbarCreated");
      ExpectProgramsRecord(requests[i]);
      ExpectSamePicture(requests[i].icon, requests.front().icon);
    }
  }
}

}  // namespace
