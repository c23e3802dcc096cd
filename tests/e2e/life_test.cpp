// The program's life: its start (a hidden main window at idle priority, the guard), a second
// copy and copies started together, a copy after the end, and Exit, also while windows and
// boxes are open, with the one removal of the icon that the taskbar receives at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/expected.h"
#include "tests/e2e/program_fixture.h"
#include "tests/e2e/recorded_taskbar_fixture.h"

namespace {

constexpr int kCopies = 5;

bool GuardExists() {
  HANDLE guard = OpenFileMappingA(FILE_MAP_READ, FALSE, kGuardName);
  if (guard == nullptr) {
    return false;
  }
  CloseHandle(guard);
  return true;
}

using Life = ProgramTest;

TEST_F(Life, MainWindowStaysHiddenAtIdlePriority) {
  EXPECT_EQ(ClassOf(main), kMainClass);
  EXPECT_EQ(ShownText(main), kProgramName);
  ExpectTopLevelStyle(main, kMainWindowStyle);
  EXPECT_EQ(GetPriorityClass(program.info.hProcess), static_cast<DWORD>(IDLE_PRIORITY_CLASS));
  // Opening and closing the menu must not bring the main window up either.
  ASSERT_NE(OpenMenu(), nullptr);
  TapKey(VK_ESCAPE);
  ASSERT_TRUE(WaitForMenuClosed(pid())) << "the menu stayed after Esc";
  for (HWND window : ProcessWindows(pid(), kMainClass)) {
    EXPECT_FALSE(IsWindowVisible(window));
  }
  EXPECT_EQ(ProcessWindows(pid(), kMainClass).size(), 1u);
}

// The program closes its guard at its very end, which nothing outside can tell apart from the
// end of the process; what can be seen is that the name is there while the program runs.
TEST_F(Life, GuardLivesAsLongAsTheProgram) {
  EXPECT_TRUE(GuardExists());
  EXPECT_EQ(ExitProgram(), 0u);
  EXPECT_FALSE(GuardExists()) << "the rig: the system should remove an object whose last "
                                 "handle went with its ended process";
}

// The recorder that watches a second copy records what a thread makes: here the first copy's
// main window, made by its main thread. Without it a recorder that recorded nothing would pass
// the second copy's check. The platform reports a window made once its creation has returned,
// after the program's own handling of it, where the icon is added; the program takes posted
// messages only after that.
TEST_F(Life, WindowRecorderSeesTheMainWindowMadeByTheFirstCopy) {
  StopProgram(program);
  StartRecordingWindows();
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_EQ(AwaitPostedMessages(main), "");
  const std::vector<HWND> made = WindowsMadeByThread(program.info.dwThreadId);
  EXPECT_NE(std::find(made.begin(), made.end(), main), made.end())
      << "the rig: the recorder did not record the main window (" << made.size()
      << " windows recorded for the main thread)";
}

// The second copy is watched through its whole life: a window it made for a moment is recorded
// by the platform's window events even after it has gone.
TEST_F(Life, SecondCopyEndsWithCodeOneAndNoWindow) {
  StartRecordingWindows();
  RunningProgram second;
  ASSERT_TRUE(StartProgram(second, ProgramPath(), CallRecording::kOn));
  EXPECT_EQ(WaitForExit(second), 1u);
  EXPECT_TRUE(WindowsMadeByThread(second.info.dwThreadId).empty())
      << "the second copy made a window";
  // On Windows the one beep is all the user meets of a second copy: the simple beep, from the
  // speaker or as the default sound, once. Without it nothing at all tells that the program is
  // already running; twice, it sounds like an error. Wine's rig plays no sound and draws
  // nothing for a beep, so only the call record shows it.
  EXPECT_EQ(CallsText(CallsOf(CallRecordOf(second), 0, {"user32.MessageBeep"})),
            CallText("user32.MessageBeep", 0xFFFFFFFFu));
  StopProgram(second);
  EXPECT_TRUE(StillRunning(program));
  EXPECT_TRUE(IconPresent(main));
}

// The start as the call record gives it, for what the screen does not show.
class StartCalls : public ProgramTest {
 protected:
  bool RecordsCalls() const override { return true; }
};

// What the program asks of the platform before its loop starts, each call exactly as given
// once; the screen shows the first copy's start the same whatever these ask.
TEST_F(StartCalls, ArgumentsOfTheCallsBeforeTheLoop) {
  std::vector<RecordedCall> record;
  ASSERT_EQ(WaitForIdleRecord(program, record), "");
  size_t loop = 0;
  while (loop < record.size() && record[loop].name != "user32.GetMessageA") {
    ++loop;
  }
  record.resize(loop);
  struct Row {
    const char* function;
    std::string expected;
  };
  const Row rows[] = {
      // The font of every dialog control and of the label measurements. On Windows the font
      // mapper chooses a face and a size from every argument: another height, weight or
      // character set can give another face, another size, or letters without their Polish
      // accents. Wine's MS Sans Serif is a bitmap font that gives the same face at the heights
      // around 9, so every picture and every measured extent comes out the same.
      {"gdi32.CreateFontA",
       CallText("gdi32.CreateFontA", 9, 0, 0, 0, FW_NORMAL, 0, 0, 0, EASTEUROPE_CHARSET,
                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif")},
      // The main window hidden once it is made. It is made without WS_VISIBLE, so it is
      // hidden already and the call changes nothing on the screen, on Windows as on Wine:
      // only the record shows that the start hides it. A main window shown instead is seen by
      // MainWindowStaysHiddenAtIdlePriority.
      {"user32.ShowWindow", CallText("user32.ShowWindow", main, SW_HIDE)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.function);
    EXPECT_EQ(CallsText(CallsOf(record, 0, {row.function})), row.expected);
  }
}

TEST_F(Life, CopyStartedAfterTheEndRunsNormally) {
  EXPECT_EQ(ExitProgram(), 0u);
  RunningProgram third;
  ASSERT_TRUE(StartProgram(third));
  EXPECT_NE(WaitForIcon(third.info.dwProcessId), nullptr);
  EXPECT_TRUE(StillRunning(third));
  StopProgram(third);
}

TEST(LifeOfCopies, FiveCopiesAtOnceLeaveExactlyOneRunning) {
  RunningProgram copies[kCopies] = {};
  for (RunningProgram& copy : copies) {
    ASSERT_TRUE(StartProgram(copy));
  }
  int ended = 0;
  EXPECT_TRUE(WaitUntil(
      [&] {
        ended = 0;
        for (const RunningProgram& copy : copies) {
          ended += WaitForExit(copy, 0) != STILL_ACTIVE ? 1 : 0;
        }
        return ended >= kCopies - 1;
      },
      Limits::kActionMax))
      << ended << " copies ended";
  const RunningProgram* survivor = nullptr;
  for (RunningProgram& copy : copies) {
    const DWORD code = WaitForExit(copy, 0);
    if (code == STILL_ACTIVE) {
      EXPECT_EQ(survivor, nullptr) << "two copies are running";
      survivor = &copy;
    } else {
      EXPECT_EQ(code, 1u);
    }
  }
  ASSERT_NE(survivor, nullptr) << "no copy kept running";
  HWND main = WaitForIcon(survivor->info.dwProcessId);
  ASSERT_NE(main, nullptr) << "the running copy has no icon";
  PostMessageA(main, WM_COMMAND, kCommandExit, 0);
  EXPECT_EQ(WaitForExit(*survivor), 0u);
  for (RunningProgram& copy : copies) {
    StopProgram(copy);
  }
}

TEST_F(Life, ExitRemovesTheIconAndEndsWithCodeZero) {
  ASSERT_TRUE(IconPresent(main));
  EXPECT_EQ(ExitWatchingTheIcon(), 0u);
}

enum class OpenWhenExiting { SearchDialog, PageDialog, BothDialogs, NoticeBox, InfoBox };

struct ExitRow {
  const char* name;
  OpenWhenExiting open;
};

// Exit is chosen from the tray menu in every case: the modal boxes run their own message
// loop, which also takes the icon's messages, so the menu opens over them as well.
TEST_F(Life, ExitWhileWindowsAndBoxesAreOpenEndsWithCodeZero) {
  const ExitRow rows[] = {
      {"search dialog", OpenWhenExiting::SearchDialog},
      {"page dialog", OpenWhenExiting::PageDialog},
      {"both dialogs", OpenWhenExiting::BothDialogs},
      {"notice box", OpenWhenExiting::NoticeBox},
      {"Info box", OpenWhenExiting::InfoBox},
  };
  for (const ExitRow& row : rows) {
    SCOPED_TRACE(row.name);
    if (program.info.hProcess == nullptr) {
      ASSERT_NO_FATAL_FAILURE(Start());
    }
    // Every window the row opens ends with the process.
    std::vector<HWND> opened;
    const auto open = [&](const DialogKind& kind) {
      OpenedDialog dialog = OpenDialog(kind);
      opened.push_back(dialog.window);
      return dialog;
    };
    switch (row.open) {
      case OpenWhenExiting::SearchDialog:
        ASSERT_NE(open(kSearchDialog).window, nullptr);
        break;
      case OpenWhenExiting::PageDialog:
        ASSERT_NE(open(kPageDialog).window, nullptr);
        break;
      case OpenWhenExiting::BothDialogs:
        ASSERT_NE(open(kSearchDialog).window, nullptr);
        ASSERT_NE(open(kPageDialog).window, nullptr);
        break;
      case OpenWhenExiting::NoticeBox: {
        const OpenedDialog dialog = open(kPageDialog);
        ASSERT_NE(dialog.window, nullptr);
        TypeText("0");
        ClickCentre(dialog.action);
        HWND ok = nullptr;
        HWND box = WaitForBox(pid(), ok);
        ASSERT_NE(box, nullptr) << "no notice for 0";
        ASSERT_EQ(ReadShownBox(box).text, kNotPageNumber);
        opened.push_back(box);
        break;
      }
      case OpenWhenExiting::InfoBox: {
        PostMessageA(main, WM_COMMAND, kCommandInfo, 0);
        HWND ok = nullptr;
        opened.push_back(WaitForBox(pid(), ok));
        ASSERT_NE(opened.back(), nullptr);
        break;
      }
    }
    EXPECT_EQ(ExitWatchingTheIcon(), 0u);
    // The program leaves its open windows to the end of its process.
    for (HWND window : opened) {
      EXPECT_FALSE(IsWindow(window)) << "the rig: the system should remove the windows of an "
                                        "ended process";
    }
    StopProgram(program);
  }
}

// The icon's removal at the end as the taskbar receives it, read by the stand-in taskbar.
using ExitAtTheTaskbar = RecordedTaskbarTest;

// The icon is removed while the main window is being destroyed, before the process ends,
// however the window is closed.
TEST_F(ExitAtTheTaskbar, ClosingRemovesTheIconOnce) {
  struct Row {
    const char* name;
    std::function<void()> close;
  };
  const Row rows[] = {
      {"\"Zakończ\" from the menu", [this] { ChooseFromMenu('Z'); }},
      {"WM_CLOSE posted to the main window", [this] { PostMessageA(main, WM_CLOSE, 0, 0); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NO_FATAL_FAILURE(StartRow());
    ASSERT_NO_FATAL_FAILURE(StartAndSettle());
    row.close();
    EXPECT_EQ(WaitForExit(program), 0u);
    const std::vector<TaskbarRequest> requests = Record();
    ASSERT_EQ(Sequence(requests), "NIM_ADD, NIM_DELETE");
    const TaskbarRequest& removal = requests.back();
    EXPECT_EQ(removal.window, main) << "not the main window";
    EXPECT_EQ(removal.id, kTrayIconUid);
    EXPECT_TRUE(removal.windowExisted) << "the main window was gone when the removal came";
  }
}

}  // namespace
