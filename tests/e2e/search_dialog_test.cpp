// The search dialog's own behaviour: what the browser gets for what was typed, pasted or put
// into the field, letter case, and an empty field.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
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

class SearchDialog : public ProgramTest {
 protected:
  // Clicks "Szukaj" and waits for the dialog to close.
  static bool ClickSearch(const OpenedDialog& opened) {
    return ClickAndSeeClosed(opened.window, opened.action);
  }
};

TEST_F(SearchDialog, TypedTextIsLoweredAndSearchedOnce) {
  const OpenedDialog opened = OpenDialog(kSearchDialog);
  ASSERT_NE(opened.window, nullptr);
  TypeText("Ab C");
  ASSERT_EQ(WaitForText(opened.field, "ab c"), "ab c");
  ASSERT_TRUE(ClickSearch(opened));
  EXPECT_EQ(CapturesOnceQuiet(), std::vector<std::string>{kSearchPrefix + std::string("ab+c")});
}

TEST_F(SearchDialog, TypedExpressionsReachTheBrowserEncoded) {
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
      ASSERT_TRUE(PasteText(opened.window, typed)) << "the text could not be pasted";
    } else {
      TypeText(typed);
    }
    const std::string kept = typed.substr(0, kExpressionLimit);
    ASSERT_EQ(WaitForText(opened.field, kept), kept);
    ASSERT_TRUE(ClickSearch(opened));
    EXPECT_EQ(CapturesOnceQuiet(), std::vector<std::string>{kSearchPrefix + row.query});
  }
}

// Nothing is opened and the dialog is gone; the program goes on, and the dialog opens again
// afresh.
// Windows-1250 has no Cyrillic letters and no emoji: the field shows them, but the program
// reads the field in that code page, where each becomes "?" (an emoji, two UTF-16 units, two),
// and the site gets its any-character wildcard.
TEST_F(SearchDialog, CharactersOutsideWindows1250ReachTheAddressAsQuestionMarks) {
  struct Row {
    std::wstring pasted;
    std::wstring shown;  // lowered as it comes into the field
    std::string query;
  };
  const Row rows[] = {
      {L"\u041C\u043E\u0441\u043A\u0432\u0430", L"\u043C\u043E\u0441\u043A\u0432\u0430",
       "%3F%3F%3F%3F%3F%3F"},
      {L"Kot \U0001F408", L"kot \U0001F408", "kot+%3F%3F"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Utf8Of(row.pasted));
    const OpenedDialog opened = OpenDialog(kSearchDialog);
    ASSERT_NE(opened.window, nullptr);
    ASSERT_TRUE(PasteText(opened.window, row.pasted)) << "the text could not be pasted";
    std::wstring shown;
    ASSERT_TRUE(WaitUntil([&] { return (shown = ShownText(opened.field)) == row.shown; }))
        << "the field shows " << Utf8Of(shown);
    ASSERT_TRUE(ClickSearch(opened));
    EXPECT_EQ(CapturesOnceQuiet(), std::vector<std::string>{kSearchPrefix + row.query});
  }
}

TEST_F(SearchDialog, EmptyFieldOpensNothingAndCloses) {
  const OpenedDialog opened = OpenDialog(kSearchDialog);
  ASSERT_NE(opened.window, nullptr);
  ASSERT_TRUE(ClickSearch(opened));
  EXPECT_TRUE(CapturesOnceQuiet().empty());
  EXPECT_TRUE(ProcessWindows(pid(), kMessageBoxClass).empty());
  EXPECT_EQ(WaitForExit(program, 0), static_cast<DWORD>(STILL_ACTIVE));
  const OpenedDialog again = OpenDialog(kSearchDialog);
  ASSERT_NE(again.window, nullptr);
  EXPECT_EQ(TextOf(again.field), "");
}

// The user cannot type control codes, so each value is put into the field as a program
// would. The address must encode what the field holds. Nothing is typed, so an opening is not
// waited on for the focus: Wine's taskbar, which gets the activation each time a dialog closes,
// takes the X focus back at times from the next dialog when its process comes late to it (a
// loaded machine), and Wine then takes that dialog's activation away.
TEST_F(SearchDialog, EveryByteInTheFieldIsEncodedExactly) {
  for (int value = 1; value <= 255; ++value) {
    const std::string byte(1, static_cast<char>(value));
    SCOPED_TRACE(value);
    const OpenedDialog opened =
        OpenDialog(kSearchDialog, OpenWay::kCommand, DialogReady::kControlsMade);
    ASSERT_NE(opened.window, nullptr);
    ASSERT_TRUE(SetFieldText(opened.field, byte));
    const std::string field = TextOf(opened.field);
    std::string shown = byte;
    if (WineQuirks::kLowercaseEditLowersSetText) {
      CharLowerBuffA(&shown[0], 1);
    }
    EXPECT_EQ(field, shown) << "field holds " << Hex(field);
    PressButton(opened.action);
    ASSERT_TRUE(WaitForGone(opened.window, Limits::kAction, Polling::kTight))
        << "the dialog stayed open";
    std::string address;
    ASSERT_TRUE(WaitForCapture(address)) << "no address for " << Hex(field);
    EXPECT_EQ(address, kSearchPrefix + ExpectedQuery(field)) << Hex(address);
  }
  EXPECT_TRUE(StillRunning(program));
  EXPECT_EQ(ExitProgram(), 0u);
}

}  // namespace
