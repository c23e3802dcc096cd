// The suites' fixture against a stand-in taskbar, which records every request the program
// makes of the taskbar in order and can refuse one, and the ways to read the record. Wine's
// explorer goes on running beside it, so a refusal needs no Wine server of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/expected.h"
#include "tests/e2e/program_fixture.h"
#include "tests/e2e/stand_in_taskbar.h"

// The requests in order, each refused one marked: "NIM_ADD, NIM_DELETE refused".
inline std::string Sequence(const std::vector<TaskbarRequest>& requests) {
  std::string text;
  for (const TaskbarRequest& request : requests) {
    text += (text.empty() ? "" : ", ") + RequestName(request.request) +
            (request.granted ? "" : " refused");
  }
  return text;
}

// Where two byte strings first differ, for a failure message.
inline std::string FirstDifference(const std::vector<unsigned char>& shown,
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

inline void ExpectSamePicture(const IconPicture& shown, const IconPicture& expected) {
  EXPECT_EQ(shown.width, expected.width);
  EXPECT_EQ(shown.height, expected.height);
  EXPECT_EQ(shown.planes, expected.planes);
  EXPECT_EQ(shown.bitsPerPixel, expected.bitsPerPixel);
  EXPECT_EQ(FirstDifference(shown.mask, expected.mask), "") << "the icon's mask";
  EXPECT_EQ(FirstDifference(shown.color, expected.color), "") << "the icon's colours";
}

inline bool SamePicture(const IconPicture& one, const IconPicture& other) {
  return one.width == other.width && one.height == other.height &&
         one.planes == other.planes && one.bitsPerPixel == other.bitsPerPixel &&
         one.mask == other.mask && one.color == other.color;
}

// The program against a stand-in taskbar that records what it receives. The driver makes no
// request of its own meanwhile, so every request recorded is the program's.
class RecordedTaskbarTest : public ProgramTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(MakeTaskbar());
  }
  // Each test starts the program itself, against the stand-in (StartWatched).
  bool StartsAtSetUp() const override { return false; }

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
    ASSERT_EQ(AwaitPostedMessages(main), "");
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

  std::unique_ptr<StandInTaskbar> taskbar;
  size_t reported = 0;
};
