// Faults from outside: copies started together, Exit while windows and boxes are open,
// every byte value in each field, and an icon that another program removed.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "tests/e2e/expected.h"
#include "tests/e2e/program_fixture.h"
#include "tests/query_expectations.h"

namespace {

constexpr int kCopies = 5;

std::string Hex(const std::string& text) {
  std::string out;
  for (char c : text) {
    char two[3];
    std::snprintf(two, sizeof two, "%02X", static_cast<unsigned char>(c));
    out += two;
  }
  return out;
}

using Faults = ProgramTest;

TEST(FaultsStart, FiveCopiesAtOnceLeaveExactlyOneRunning) {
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

enum class OpenWhenExiting { SearchDialog, PageDialog, BothDialogs, NoticeBox, InfoBox };

struct ExitRow {
  const char* name;
  OpenWhenExiting open;
};

// Exit is chosen from the tray menu in every case: the modal boxes run their own message
// loop, which also takes the icon's messages, so the menu opens over them as well.
TEST_F(Faults, ExitWhileWindowsAndBoxesAreOpenEndsWithCodeZero) {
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
      const OpenedDialog dialog = OpenDialog(kind);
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

// The user cannot type control codes, so each value is put into the field as a program
// would. The address must encode what the field holds.
TEST_F(Faults, EveryByteInTheSearchFieldIsEncodedExactly) {
  for (int value = 1; value <= 255; ++value) {
    const std::string byte(1, static_cast<char>(value));
    SCOPED_TRACE(value);
    const OpenedDialog opened = OpenDialog(kSearchDialog);
    HWND dialog = opened.window;
    ASSERT_NE(dialog, nullptr);
    HWND edit = opened.field;
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(byte.c_str()));
    const std::string field = TextOf(edit);
    std::string shown = byte;
    if (WineQuirks::kLowercaseEditLowersSetText) {
      CharLowerBuffA(&shown[0], 1);
    }
    EXPECT_EQ(field, shown) << "field holds " << Hex(field);
    PressButton(opened.action);
    ASSERT_TRUE(WaitTightly([&] { return !IsWindow(dialog); })) << "the dialog stayed open";
    std::string address;
    ASSERT_TRUE(WaitForCapture(address)) << "no address for " << Hex(field);
    EXPECT_EQ(address, kSearchPrefix + ExpectedQuery(field)) << Hex(address);
  }
  EXPECT_TRUE(StillRunning(program));
  EXPECT_EQ(ExitProgram(), 0u);
}

// Of all single bytes only the digits 1 to 9 are page numbers.
TEST_F(Faults, EveryByteInThePageFieldIsJudgedByTheRule) {
  OpenedDialog opened = OpenDialog(kPageDialog);
  HWND dialog = opened.window;
  ASSERT_NE(dialog, nullptr);
  for (int value = 1; value <= 255; ++value) {
    const std::string byte(1, static_cast<char>(value));
    SCOPED_TRACE(value);
    HWND edit = opened.field;
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(byte.c_str()));
    ASSERT_EQ(TextOf(edit), byte);
    PressButton(opened.action);
    if (value >= '1' && value <= '9') {
      std::string address;
      ASSERT_TRUE(WaitForCapture(address));
      EXPECT_EQ(address, kPagePrefix + byte);
      ASSERT_TRUE(WaitTightly([&] { return !IsWindow(dialog); })) << "the dialog stayed open";
      opened = OpenDialog(kPageDialog);
      dialog = opened.window;
      ASSERT_NE(dialog, nullptr);
      continue;
    }
    HWND ok = nullptr;
    HWND box = WaitForBox(pid(), ok);
    ASSERT_NE(box, nullptr) << "no notice";
    if (value == 1) {
      ExpectBox(box, kProgramName, kNotPageNumber, kNoticeIcon, nullptr);
    } else {
      const ShownBox contents = ReadShownBox(box);
      EXPECT_EQ(contents.caption, kProgramName);
      EXPECT_EQ(contents.text, kNotPageNumber);
    }
    PressButton(ok);
    ASSERT_TRUE(WaitTightly([&] { return !IsWindow(box); }));
    EXPECT_TRUE(IsWindow(dialog)) << "the dialog closed on a rejected text";
    EXPECT_EQ(TextOf(edit), byte) << "the rejected text was changed";
  }
  EXPECT_TRUE(CapturesOnceQuiet().empty()) << "a rejected text was opened";
  EXPECT_TRUE(StillRunning(program));
  EXPECT_EQ(ExitProgram(), 0u);
}

// The icon is gone when the program comes to remove it (here another program removed it).
TEST_F(Faults, IconThatCannotBeRemovedAtExitIsFatal) {
  ASSERT_TRUE(RemoveIcon(main));
  ChooseFromMenu('Z');
  ExpectFatalBox(program, kRemoveFailed);
}

}  // namespace
