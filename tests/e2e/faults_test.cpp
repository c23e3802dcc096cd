// Faults from outside: every byte value in the page field.
#include <gtest/gtest.h>

#include <vector>

#include "tests/e2e/expected.h"
#include "tests/e2e/program_fixture.h"

namespace {

using Faults = ProgramTest;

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

}  // namespace
