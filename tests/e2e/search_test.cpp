// The search dialog as the user meets it: what the browser gets for what was typed or pasted,
// letter case, an empty field, and how it lives beside the hotkey.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/expected.h"
#include "tests/e2e/program_fixture.h"
#include "tests/query_expectations.h"

namespace {

void PasteText(HWND dialog, const std::string& text) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  char* bytes = static_cast<char*>(GlobalLock(memory));
  lstrcpyA(bytes, text.c_str());
  GlobalUnlock(memory);
  OpenClipboard(nullptr);
  EmptyClipboard();
  SetClipboardData(CF_TEXT, memory);
  CloseClipboard();
  // A chord, so through the X server: sent as input right after the dialog took the focus, its
  // Ctrl could be lost.
  PressKeysThroughX(dialog, "ctrl+v");
}

class Search : public ProgramTest {
 protected:
  // Clicks "Szukaj" and waits for the dialog to close.
  static bool ClickSearch(const OpenedDialog& opened) {
    return ClickAndSeeClosed(opened.window, opened.action);
  }
};

TEST_F(Search, TypedTextIsLoweredAndSearchedOnce) {
  const OpenedDialog opened = OpenDialog(kSearchDialog);
  ASSERT_NE(opened.window, nullptr);
  TypeText("Ab C");
  ASSERT_TRUE(WaitUntil([&] { return TextOf(opened.field) == "ab c"; }));
  ASSERT_TRUE(ClickSearch(opened));
  EXPECT_EQ(CapturesOnceQuiet(), std::vector<std::string>{kSearchPrefix + std::string("ab+c")});
}

TEST_F(Search, TypedExpressionsReachTheBrowserEncoded) {
  struct QueryRow {
    std::string typed;
    std::string query;
  };
  std::vector<QueryRow> rows;
  for (const QueryExample& example : kQueryExamples) {
    rows.push_back({example.text, example.query});
  }
  // Thirty characters, all encoded; the field does not take the thirty-first.
  rows.push_back({"a+b=c&d#e%f<g>h?i*j k\xBF\"l/m:n;o!",
                  "a%2Bb%3Dc%26d%23e%25f%3Cg%3Eh%3Fi%2Aj+k\xBF%22l/m:n;o"});
  for (const QueryRow& row : rows) {
    SCOPED_TRACE(Cp1250ToUtf8(row.typed));
    const std::string& typed = row.typed;
    const OpenedDialog opened = OpenDialog(kSearchDialog);
    ASSERT_NE(opened.window, nullptr);
    // A typed tab would not reach a one-line field; a pasted one does.
    if (typed.find('\t') != std::string::npos && !WineQuirks::kEditKeepsTypedTab) {
      PasteText(opened.window, typed);
    } else {
      TypeText(typed);
    }
    ASSERT_TRUE(
        WaitUntil([&] { return TextOf(opened.field) == typed.substr(0, kExpressionLimit); }));
    ASSERT_TRUE(ClickSearch(opened));
    EXPECT_EQ(CapturesOnceQuiet(), std::vector<std::string>{kSearchPrefix + row.query});
  }
}

TEST_F(Search, EmptyFieldOpensNothingAndCloses) {
  const OpenedDialog opened = OpenDialog(kSearchDialog);
  ASSERT_NE(opened.window, nullptr);
  ASSERT_TRUE(ClickSearch(opened));
  EXPECT_TRUE(CapturesOnceQuiet().empty());
  EXPECT_TRUE(ProcessWindows(pid(), kMessageBoxClass).empty());
  EXPECT_TRUE(ProcessWindows(pid(), kSearchClass).empty());
  EXPECT_EQ(WaitForExit(program, 0), static_cast<DWORD>(STILL_ACTIVE));
}

// A dialog already open is left as it is, moved and typed into; once closed, the hotkey opens
// a fresh one, as created.
TEST_F(Search, HotkeyLeavesAnOpenDialogAloneAndLaterOpensAFreshOne) {
  const OpenedDialog first = OpenDialog(kSearchDialog, OpenWay::kHotkey);
  ASSERT_NE(first.window, nullptr);
  TypeText("kot");
  ASSERT_TRUE(WaitUntil([&] { return TextOf(first.field) == "kot"; }));
  SetWindowPos(first.window, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitUntil(
      [&] { return RectOf(first.window).left == 10 && RectOf(first.window).top == 20; }));

  // The hotkey, then a letter for the field, both through the X server in that order: once the
  // letter is in the field, the hotkey before it has been handled.
  ASSERT_TRUE(PressKeysThroughX(first.window, "ctrl+shift+r x"))
      << "xdotool could not press the keys";
  ASSERT_TRUE(WaitUntil([&] { return TextOf(first.field) == "kotx"; }))
      << "the letter after the hotkey did not reach the field";
  EXPECT_EQ(ProcessWindows(pid(), kSearchClass), std::vector<HWND>{first.window});
  EXPECT_EQ(RectOf(first.window).left, 10);
  EXPECT_EQ(RectOf(first.window).top, 20);

  ASSERT_TRUE(ClickAndSeeClosed(first.window, first.close));
  const OpenedDialog second = OpenDialog(kSearchDialog, OpenWay::kHotkey);
  ExpectDialogAsCreated(second, kSearchDialog);
  EXPECT_EQ(TextOf(second.field), "");
}

}  // namespace
