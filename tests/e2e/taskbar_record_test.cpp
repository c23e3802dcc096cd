// What the taskbar receives from the program, read exactly: each test runs the program against
// a taskbar window of the driver's own, which records every request in order and can refuse
// one. Wine's explorer goes on running beside it, so a refusal needs no Wine server of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/expected.h"
#include "tests/e2e/program_fixture.h"
#include "tests/e2e/stand_in_taskbar.h"

namespace {

// The requests in order, each refused one marked: "NIM_ADD, NIM_DELETE refused".
std::string Sequence(const std::vector<TaskbarRequest>& requests) {
  std::string text;
  for (const TaskbarRequest& request : requests) {
    text += (text.empty() ? "" : ", ") + RequestName(request.request) +
            (request.granted ? "" : " refused");
  }
  return text;
}

// Where two byte strings first differ, for a failure message.
std::string FirstDifference(const std::vector<unsigned char>& shown,
                            const std::vector<unsigned char>& expected) {
  if (shown.size() != expected.size()) {
    return std::to_string(shown.size()) + " bytes where " + std::to_string(expected.size()) +
           " were expected";
  }
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] != expected[i]) {
      char text[96];
      std::snprintf(text, sizeof text, "byte %u of %u is 0x%02X where 0x%02X was expected",
                    static_cast<unsigned>(i), static_cast<unsigned>(shown.size()), shown[i],
                    expected[i]);
      return text;
    }
  }
  return "";
}

void ExpectSamePicture(const IconPicture& shown, const IconPicture& expected) {
  EXPECT_EQ(shown.width, expected.width);
  EXPECT_EQ(shown.height, expected.height);
  EXPECT_EQ(shown.planes, expected.planes);
  EXPECT_EQ(shown.bitsPerPixel, expected.bitsPerPixel);
  EXPECT_EQ(FirstDifference(shown.mask, expected.mask), "") << "the icon's mask";
  EXPECT_EQ(FirstDifference(shown.color, expected.color), "") << "the icon's colours";
}

bool SamePicture(const IconPicture& one, const IconPicture& other) {
  return one.width == other.width && one.height == other.height &&
         one.planes == other.planes && one.bitsPerPixel == other.bitsPerPixel &&
         one.mask == other.mask && one.color == other.color;
}

// The program against a stand-in taskbar that records what it receives. The driver makes no
// request of its own meanwhile, so every request recorded is the program's.
class TaskbarRecord : public ProgramTest {
 protected:
  void SetUp() override {
    TakeReferenceIcons();
    ASSERT_NO_FATAL_FAILURE(MakeTaskbar());
  }

  void TearDown() override {
    ProgramTest::TearDown();
    ASSERT_NO_FATAL_FAILURE(EndTaskbar());
  }

  void MakeTaskbar() {
    taskbar = std::make_unique<StandInTaskbar>();
    const std::string trouble = taskbar->Start();
    ASSERT_EQ(trouble, "") << "the stand-in taskbar: " << trouble;
    reported = 0;
  }

  // Once the stand-in is gone, Wine's own taskbar is the one found again.
  void EndTaskbar() {
    if (taskbar == nullptr) {
      return;
    }
    Record();
    const std::string trouble = taskbar->Stop();
    EXPECT_EQ(trouble, "") << "the stand-in taskbar: " << trouble;
    taskbar.reset();
  }

  // A fresh program against a fresh stand-in, for each row of a table.
  void StartRow() {
    StopProgram(program);
    main = nullptr;
    ASSERT_NO_FATAL_FAILURE(EndTaskbar());
    ASSERT_NO_FATAL_FAILURE(MakeTaskbar());
  }

  // Starts the program and waits for its first request, made while its main window is being
  // created.
  void StartWatched() {
    ASSERT_TRUE(StartProgram(program));
    ASSERT_TRUE(taskbar->WaitForRequests(1, Limits::kAction))
        << "the program asked nothing of the taskbar";
    main = FirstWindowOf(pid(), kMainClass);
    ASSERT_NE(main, nullptr) << "no main window";
  }

  // Starts the program and waits until it has finished its start and takes its messages.
  void StartAndSettle() {
    ASSERT_NO_FATAL_FAILURE(StartWatched());
    ASSERT_NO_FATAL_FAILURE(AwaitPostedMessages());
  }

  // The requests so far. One in a layout the stand-in does not know fails the test, once.
  std::vector<TaskbarRequest> Record() {
    std::vector<TaskbarRequest> requests = taskbar->Requests();
    for (; reported < requests.size(); ++reported) {
      const TaskbarRequest& request = requests[reported];
      if (request.layout == nullptr) {
        ADD_FAILURE() << "the stand-in taskbar does not know the layout of "
                      << RequestName(request.request) << " with cbData " << request.dataSize;
      } else if (reported == 0) {
        std::printf("[ taskbar  ] the stand-in read %s's layout (cbData %lu)\n",
                    request.layout->name, static_cast<unsigned long>(request.dataSize));
      }
    }
    return requests;
  }

  // Waits until the record holds that many requests, and returns them.
  std::vector<TaskbarRequest> RecordOf(size_t count) {
    EXPECT_TRUE(taskbar->WaitForRequests(count, Limits::kAction))
        << "the taskbar received only " << Sequence(taskbar->Requests()) << " where "
        << count << " requests were expected";
    return Record();
  }

  // The record the program's icon is added with, as the taskbar receives it.
  void ExpectProgramsRecord(const TaskbarRequest& request) {
    ASSERT_NE(request.layout, nullptr);
    EXPECT_EQ(request.window, main) << "not the main window";
    EXPECT_EQ(request.id, kTrayIconUid);
    EXPECT_EQ(request.flags, kTrayIconFlags);
    EXPECT_EQ(request.callbackMessage, kTrayCallback);
    EXPECT_EQ(request.tip, kTrayTip);
    EXPECT_TRUE(request.restOfFixedPartZero)
        << "the record carries more than its callback message, icon and tip";
    EXPECT_TRUE(request.windowExisted);
  }

  // The fatal box as the user sees it; after OK the program ends with code 1.
  void ExpectFatalBox(const wchar_t* text) {
    HWND ok = nullptr;
    HWND box = WaitForBox(pid(), ok);
    ASSERT_NE(box, nullptr) << "no box";
    ExpectBox(box, kErrorCaption, text, kErrorIcon, nullptr);
    EXPECT_TRUE(StillRunning(program));
    PressButton(ok);
    EXPECT_EQ(WaitForExit(program), 1u);
  }

  std::unique_ptr<StandInTaskbar> taskbar;
  size_t reported = 0;
};

TEST_F(TaskbarRecord, StartAddsTheIconOnceWithItsRecord) {
  ASSERT_NO_FATAL_FAILURE(StartAndSettle());
  const std::vector<TaskbarRequest> requests = Record();
  EXPECT_EQ(Sequence(requests), "NIM_ADD");
  ExpectProgramsRecord(requests.front());
}

TEST_F(TaskbarRecord, IconIsTheExesMainIcon) {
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

// On TaskbarCreated the icon is added again; when the taskbar refuses the add (the icon may
// still be there), the same record changes it in place; only when that fails too is it fatal.
TEST_F(TaskbarRecord, TaskbarCreatedAddsTheIconAgain) {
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
      ASSERT_NO_FATAL_FAILURE(ExpectFatalBox(kAddFailed));
    } else {
      ASSERT_NO_FATAL_FAILURE(AwaitPostedMessages());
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

// The icon is removed while the main window is being destroyed, before the process ends,
// however the window is closed.
TEST_F(TaskbarRecord, ClosingRemovesTheIconOnce) {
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

// A refusal at either end of the icon's life is fatal, and nothing more is asked.
TEST_F(TaskbarRecord, RefusedAddAtStartAndRefusedDeleteAtExitAreFatal) {
  struct Row {
    const char* name;
    DWORD refused;
    bool exitFirst;
    const wchar_t* text;
    const char* requests;
  };
  const Row rows[] = {
      {"the add refused at start", NIM_ADD, false, kAddFailed, "NIM_ADD refused"},
      {"the delete refused at Exit", NIM_DELETE, true, kRemoveFailed,
       "NIM_ADD, NIM_DELETE refused"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NO_FATAL_FAILURE(StartRow());
    taskbar->RefuseEvery(row.refused);
    if (row.exitFirst) {
      ASSERT_NO_FATAL_FAILURE(StartAndSettle());
      ChooseFromMenu('Z');
    } else {
      ASSERT_NO_FATAL_FAILURE(StartWatched());
    }
    ASSERT_NO_FATAL_FAILURE(ExpectFatalBox(row.text));
    EXPECT_EQ(Sequence(Record()), row.requests);
  }
}

}  // namespace
