// The search dialog as the user meets it: how it opens and looks, what the browser gets for
// what was typed, and how it lives beside the hotkey and the page dialog.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/expected.h"
#include "tests/e2e/program_fixture.h"
#include "tests/query_expectations.h"

namespace {

int EditCharX(HWND edit, int index) {
  return static_cast<short>(LOWORD(SendMessageA(edit, EM_POSFROMCHAR, index, 0)));
}

class Search : public ProgramTest {
 protected:
  // Opens the dialog the quick way, as the menu entry would, and waits for its controls.
  HWND OpenSearch() {
    PostMessageA(main, WM_COMMAND, kCommandSearch, 0);
    return WaitForDialog();
  }

  HWND WaitForDialog() { return WaitForDialogFocus(pid(), kSearchClass, kSearchEditIndex); }

  // Types into the open dialog's field and waits until it shows what it should.
  static bool Type(HWND dialog, const std::string& typed, const std::string& shown) {
    TypeText(typed);
    HWND edit = ChildAt(dialog, kSearchEditIndex);
    return WaitUntil([&] { return TextOf(edit) == shown; });
  }

  // Clicks "Szukaj" and waits for the dialog to close.
  static bool ClickSearch(HWND dialog) {
    ClickCentre(ChildAt(dialog, kSearchButtonIndex));
    return WaitUntil([&] { return !IsWindow(dialog); });
  }

  static bool ClickClose(HWND dialog, HWND closeButton) {
    ClickCentre(closeButton);
    return WaitUntil([&] { return !IsWindow(dialog); });
  }

  // Opens the search dialog and then the page dialog from the tray menu.
  void OpenBothFromMenu(HWND& search, HWND& page) {
    ChooseFromMenu('S');
    search = WaitForDialog();
    ChooseFromMenu('O');
    page = WaitForWindow(pid(), kPageClass);
    ASSERT_NE(search, nullptr);
    ASSERT_NE(page, nullptr);
  }

  // Every address the browser got, once the dialog has closed: by then the action has handed
  // over all it opened.
  static std::vector<std::string> AddressesOpened() { return CapturesOnceQuiet(); }

  // A dialog just opened: its window, its controls in order and the focus in the field.
  void ExpectFreshDialog(HWND dialog) {
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ShownText(dialog), kSearchTitle);
    EXPECT_EQ(GetParent(dialog), nullptr);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), nullptr);
    ExpectTopLevelStyle(dialog, kDialogStyle);
    const RECT outer = RectOf(dialog);
    // A freshly opened dialog is centred in the work area.
    const POINT corner = CentredCorner(kDialogWidth, kSearchDialogHeight);
    EXPECT_EQ(outer.left, corner.x);
    EXPECT_EQ(outer.top, corner.y);
    EXPECT_EQ(outer.right - outer.left, kDialogWidth);
    EXPECT_EQ(outer.bottom - outer.top, kSearchDialogHeight);

    ExpectControls(dialog, kSearchControls);
    HWND edit = ChildAt(dialog, kSearchEditIndex);
    EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), kExpressionLimit);
    EXPECT_EQ(FocusOf(dialog), edit);
  }
};

TEST_F(Search, OpensFromTheMenuAndTheHotkeyLaidOutAsDesigned) {
  // The size check tells the fonts apart only if they measure differently.
  ASSERT_NE(ExtentInUiFont(kSearchControls[1].text).cx, ExtentInSystemFont(kSearchControls[1].text).cx);
  ChooseFromMenu('S');
  HWND byMenu = WaitForDialog();
  {
    SCOPED_TRACE("menu");
    ExpectFreshDialog(byMenu);
  }
  ASSERT_TRUE(ClickClose(byMenu, ChildAt(byMenu, kSearchCloseIndex)));
  ASSERT_TRUE(PressHotkey()) << "xdotool could not press the keys";
  SCOPED_TRACE("hotkey");
  ExpectFreshDialog(WaitForDialog());
}

TEST_F(Search, TypedTextIsLoweredAndSearchedOnce) {
  HWND dialog = OpenSearch();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(Type(dialog, "Ab C", "ab c"));
  // The field draws in UiFont: its characters stand as far apart as that font measures.
  HWND edit = ChildAt(dialog, kSearchEditIndex);
  EXPECT_EQ(EditCharX(edit, 3) - EditCharX(edit, 0), ExtentInUiFont(L"ab ").cx);
  ASSERT_TRUE(ClickSearch(dialog));
  EXPECT_EQ(AddressesOpened(), std::vector<std::string>{kSearchPrefix + std::string("ab+c")});
}

// Puts the text on the clipboard, as another program's copy would, and pastes it into the
// dialog's field with Ctrl+V.
void PasteIntoField(HWND dialog, UINT format, const void* text, size_t size) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  CopyMemory(GlobalLock(memory), text, size);
  GlobalUnlock(memory);
  OpenClipboard(nullptr);
  EmptyClipboard();
  SetClipboardData(format, memory);
  CloseClipboard();
  // A chord, so through the X server: sent as input right after the dialog took the focus, its
  // Ctrl could be lost.
  PressKeysThroughX(dialog, "ctrl+v");
}

void PasteText(HWND dialog, const std::string& text) {
  PasteIntoField(dialog, CF_TEXT, text.c_str(), text.size() + 1);
}

void PasteText(HWND dialog, const std::wstring& text) {
  PasteIntoField(dialog, CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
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
    HWND dialog = OpenSearch();
    ASSERT_NE(dialog, nullptr);
    // A typed tab would not reach a one-line field; a pasted one does.
    if (typed.find('\t') != std::string::npos && !WineQuirks::kEditKeepsTypedTab) {
      PasteText(dialog, typed);
    } else {
      TypeText(typed);
    }
    HWND edit = ChildAt(dialog, kSearchEditIndex);
    ASSERT_TRUE(WaitUntil([&] { return TextOf(edit) == typed.substr(0, kExpressionLimit); }));
    ASSERT_TRUE(ClickSearch(dialog));
    EXPECT_EQ(AddressesOpened(), std::vector<std::string>{kSearchPrefix + row.query});
  }
}

// Windows-1250 has no Cyrillic letters and no emoji: the field shows them, but the program
// reads the field in that code page, where each becomes "?" (an emoji, two UTF-16 units, two),
// and the site gets its any-character wildcard.
TEST_F(Search, CharactersOutsideWindows1250ReachTheAddressAsQuestionMarks) {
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
    HWND dialog = OpenSearch();
    ASSERT_NE(dialog, nullptr);
    PasteText(dialog, row.pasted);
    HWND edit = ChildAt(dialog, kSearchEditIndex);
    std::wstring shown;
    ASSERT_TRUE(WaitUntil([&] { return (shown = ShownText(edit)) == row.shown; }))
        << "the field shows " << Utf8Of(shown);
    ASSERT_TRUE(ClickSearch(dialog));
    EXPECT_EQ(AddressesOpened(), std::vector<std::string>{kSearchPrefix + row.query});
  }
}

TEST_F(Search, EmptyFieldOpensNothingAndCloses) {
  HWND dialog = OpenSearch();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(ClickSearch(dialog));
  EXPECT_TRUE(CapturesOnceQuiet().empty());
  EXPECT_TRUE(ProcessWindows(pid(), kMessageBoxClass).empty());
  EXPECT_TRUE(ProcessWindows(pid(), kSearchClass).empty());
  EXPECT_EQ(WaitForExit(program, 0), static_cast<DWORD>(STILL_ACTIVE));
}

TEST_F(Search, HotkeyLeavesAnOpenDialogAloneAndLaterOpensAFreshOne) {
  ASSERT_TRUE(PressHotkey()) << "xdotool could not press the keys";
  HWND first = WaitForDialog();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(Type(first, "kot", "kot"));
  SetWindowPos(first, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitUntil([&] { return RectOf(first).left == 10 && RectOf(first).top == 20; }));

  // The hotkey, then a letter for the field, both through the X server in that order: once the
  // letter is in the field, the hotkey before it has been handled.
  ASSERT_TRUE(PressKeysThroughX(first, "ctrl+shift+r x")) << "xdotool could not press the keys";
  ASSERT_TRUE(WaitUntil([&] { return TextOf(ChildAt(first, kSearchEditIndex)) == "kotx"; }))
      << "the letter after the hotkey did not reach the field";
  EXPECT_EQ(ProcessWindows(pid(), kSearchClass), std::vector<HWND>{first});
  EXPECT_EQ(RectOf(first).left, 10);
  EXPECT_EQ(RectOf(first).top, 20);

  ASSERT_TRUE(ClickClose(first, ChildAt(first, kSearchCloseIndex)));
  ASSERT_TRUE(PressHotkey()) << "xdotool could not press the keys";
  HWND second = WaitForDialog();
  ExpectFreshDialog(second);
  EXPECT_EQ(TextOf(ChildAt(second, kSearchEditIndex)), "");
}

// No key has a dialog's meaning: Tab moves nowhere, Enter presses no button and Esc closes
// nothing. A letter typed after the key lands in the field only once the key was handled.
TEST_F(Search, TabEnterAndEscHaveNoDialogMeaning) {
  struct Key {
    WORD vk;
    const char* name;
  };
  const Key keys[] = {{VK_TAB, "Tab"}, {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"}};
  for (const DialogKind& kind : {kSearchDialog, kPageDialog}) {
    for (const Key& key : keys) {
      SCOPED_TRACE(testing::Message() << kind.className << ", " << key.name);
      const OpenedDialog opened = OpenByCommand(kind);
      ASSERT_NE(opened.window, nullptr);
      HWND control = ChildAt(opened.window, kind.inputIndex);
      HWND field = ClassOf(control) == "Edit" ? control : ChildOf(control, "Edit");
      ASSERT_TRUE(WaitUntil([&] { return FocusIsIn(control); }));
      TypeText("12");
      TapKey(key.vk);
      TypeText("3");
      ASSERT_TRUE(WaitUntil([&] { return TextOf(field) == "123"; }))
          << "the field holds \"" << TextOf(field) << "\"";
      EXPECT_TRUE(IsWindowVisible(opened.window));
      EXPECT_TRUE(FocusIsIn(control));
      EXPECT_TRUE(ProcessWindows(pid(), kMessageBoxClass).empty());
      EXPECT_TRUE(CapturesOnceQuiet().empty());
      PostMessageA(opened.window, WM_CLOSE, 0, 0);
      ASSERT_TRUE(WaitUntil([&] { return !IsWindow(opened.window); }));
    }
  }
}

TEST_F(Search, BothDialogsCloseEachOnItsOwn) {
  for (bool searchFirst : {true, false}) {
    SCOPED_TRACE(searchFirst ? "search closed first" : "page closed first");
    HWND search = nullptr;
    HWND page = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenBothFromMenu(search, page));
    // Both open centred, one over the other: the user moves the page dialog aside.
    SetWindowPos(page, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitUntil([&] { return RectOf(page).top == 10; }));
    // Coming back to a dialog by its title bar gives the focus to its field again.
    const std::pair<HWND, DialogKind> opened[] = {{search, kSearchDialog}, {page, kPageDialog}};
    for (const auto& entry : opened) {
      HWND dialog = entry.first;
      const DialogKind& kind = entry.second;
      const RECT r = RectOf(dialog);
      ClickAt(r.left + 60,
              r.top + GetSystemMetrics(SM_CYFIXEDFRAME) + GetSystemMetrics(SM_CYSIZE) / 2);
      EXPECT_TRUE(WaitUntil([&] { return FocusIsIn(ChildAt(dialog, kind.inputIndex)); }))
          << kind.className << " did not give the focus to its field";
    }
    HWND first = searchFirst ? search : page;
    HWND second = searchFirst ? page : search;
    ASSERT_TRUE(ClickClose(first, ChildWithText(first, kCloseButtonLabel)));
    EXPECT_TRUE(IsWindowVisible(second));
    ASSERT_TRUE(ClickClose(second, ChildWithText(second, kCloseButtonLabel)));
    EXPECT_EQ(WaitForExit(program, 0), static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_TRUE(IconPresent(main));
  }
}

}  // namespace
