// The search dialog as the user meets it: what the browser gets for what was typed or pasted,
// letter case and an empty field.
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

}  // namespace
