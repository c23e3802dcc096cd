// Faults from outside: every byte value in each field.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "tests/e2e/expected.h"
#include "tests/e2e/program_fixture.h"
#include "tests/query_expectations.h"

namespace {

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

}  // namespace
