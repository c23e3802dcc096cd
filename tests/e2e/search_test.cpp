// The search dialog as the user meets it: how it opens and looks, what the browser gets for
// what was typed, and how it lives beside the hotkey and the page dialog.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/expected.h"
#include "tests/e2e/program_fixture.h"

namespace {

constexpr int kDialogWidth = 350;
constexpr int kDialogHeight = 80;
// Long enough for the shell to have started the browser, had there been an address.
constexpr DWORD kQuietMs = 700;

// One control of the dialog, in the order of creation. A label's size is its text's extent.
struct ControlRow {
  const char* className;
  const wchar_t* text;
  bool label;
  int x, y, width, height;
  LONG style;
  LONG extendedStyle;
};

const ControlRow kControls[] = {
    {"Static", kSearchPrompt, true, 2, 14, 0, 0, 0x5000000B, 0},
    {"Static", kSearchHint, true, 3, 38, 0, 0, 0x5000000B, 0},
    {"Edit", L"", false, 110, 10, 80, 21, 0x50000090, WS_EX_CLIENTEDGE},
    {"Button", kSearchButtonLabel, false, 195, 9, 70, 24, 0x50000301, 0},
    {"Button", kCloseButtonLabel, false, 270, 9, 70, 24, 0x50000300, 0},
};

SIZE ExtentInSystemFont(const std::wstring& text) {
  HDC dc = GetDC(nullptr);
  SIZE size = {};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  ReleaseDC(nullptr, dc);
  return size;
}

int EditCharX(HWND edit, int index) {
  return static_cast<short>(LOWORD(SendMessageA(edit, EM_POSFROMCHAR, index, 0)));
}

HWND ChildWithText(HWND parent, const std::wstring& text) {
  for (HWND child : ChildWindows(parent)) {
    if (ShownText(child) == text) {
      return child;
    }
  }
  return nullptr;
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

  // Every address the browser got: waits for the first, then a while for any more.
  static std::vector<std::string> AddressesOpened() {
    std::vector<std::string> got;
    WaitUntil([&] {
      got = TakeCaptures();
      return !got.empty();
    });
    Sleep(200);
    for (const std::string& more : TakeCaptures()) {
      got.push_back(more);
    }
    return got;
  }

  // A dialog just opened: its window, its controls in order and the focus in the field.
  void ExpectFreshDialog(HWND dialog) {
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ShownText(dialog), kSearchTitle);
    const RECT outer = RectOf(dialog);
    // A freshly opened dialog is centred in the work area.
    const POINT corner = CentredCorner(kDialogWidth, kDialogHeight);
    EXPECT_EQ(outer.left, corner.x);
    EXPECT_EQ(outer.top, corner.y);
    EXPECT_EQ(outer.right - outer.left, kDialogWidth);
    EXPECT_EQ(outer.bottom - outer.top, kDialogHeight);

    const std::vector<HWND> controls = ChildWindows(dialog);
    ASSERT_EQ(controls.size(), std::size(kControls));
    for (size_t i = 0; i < controls.size(); ++i) {
      const ControlRow& row = kControls[i];
      SCOPED_TRACE(testing::Message() << row.text);
      HWND control = controls[i];
      EXPECT_EQ(lstrcmpiA(ClassOf(control).c_str(), row.className), 0) << ClassOf(control);
      EXPECT_EQ(ShownText(control), row.text);
      int width = row.width;
      int height = row.height;
      if (row.label) {
        const SIZE text = ExtentInUiFont(row.text);
        width = text.cx + 4 * GetSystemMetrics(SM_CXBORDER);
        height = text.cy + 4 * GetSystemMetrics(SM_CYBORDER);
      }
      const RECT at = ClientRectIn(control);
      EXPECT_EQ(at.left, row.x);
      EXPECT_EQ(at.top, row.y);
      EXPECT_EQ(at.right - at.left, width);
      EXPECT_EQ(at.bottom - at.top, height);
      EXPECT_EQ(StyleOf(control), row.style) << std::hex << StyleOf(control);
      EXPECT_EQ(ExStyleOf(control), row.extendedStyle) << std::hex << ExStyleOf(control);
      EXPECT_EQ(GetDlgCtrlID(control), 0);
    }
    HWND edit = controls[kSearchEditIndex];
    EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), kExpressionLimit);
    EXPECT_EQ(FocusOf(dialog), edit);
  }
};

TEST_F(Search, OpensFromTheMenuAndTheHotkeyLaidOutAsDesigned) {
  // The size check tells the fonts apart only if they measure differently.
  ASSERT_NE(ExtentInUiFont(kControls[1].text).cx, ExtentInSystemFont(kControls[1].text).cx);
  ChooseFromMenu('S');
  HWND byMenu = WaitForDialog();
  {
    SCOPED_TRACE("menu");
    ExpectFreshDialog(byMenu);
  }
  ASSERT_TRUE(ClickClose(byMenu, ChildAt(byMenu, kSearchCloseIndex)));
  PressHotkey();
  SCOPED_TRACE("hotkey");
  ExpectFreshDialog(WaitForDialog());
}

TEST_F(Search, TypedTextIsLoweredAndSearchedOnce) {
  HWND dialog = OpenSearch();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(Type(dialog, "Ab C", "ab c"));
  // The field draws in UiFont: its characters stand as far apart as that font measures.
  HWND edit = ChildAt(dialog, kSearchEditIndex);
  EXPECT_EQ(EditCharX(edit, 3) - EditCharX(edit, 0), ExtentInUiFont("ab ").cx);
  ASSERT_TRUE(ClickSearch(dialog));
  EXPECT_EQ(AddressesOpened(), std::vector<std::string>{kSearchPrefix + std::string("ab+c")});
}

struct QueryRow {
  const char* typed;
  const char* query;
  // Pasted rather than typed: a typed tab would not reach a one-line field.
  bool pasted = false;
};

void PasteText(const std::string& text) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  char* bytes = static_cast<char*>(GlobalLock(memory));
  lstrcpyA(bytes, text.c_str());
  GlobalUnlock(memory);
  OpenClipboard(nullptr);
  EmptyClipboard();
  SetClipboardData(CF_TEXT, memory);
  CloseClipboard();
  TapKeys({VK_CONTROL, 'V'});
}

TEST_F(Search, TypedExpressionsReachTheBrowserEncoded) {
  const QueryRow rows[] = {
      {"a b", "a+b"},
      {"a\tb", "a%09b", !WineQuirks::kEditKeepsTypedTab},
      {"1+1=2", "1%2B1%3D2"},
      {"50%", "50%25"},
      {"a*b?", "a%2Ab%3F"},
      {"x=1&y=2", "x%3D1%26y%3D2"},
      {"1<2>0", "1%3C2%3E0"},
      {"#1", "%231"},
      {"a/b:c;d", "a/b:c;d"},
      {"kot?", "kot%3F"},
      {"kot*", "kot%2A"},
      {"a?b", "a%3Fb"},
      {"  ", "++"},
      {" ", "+"},
      {"say \"hi\"", "say+%22hi%22"},
      {"'@!$,()[]~", "'@!$,()[]~"},
      // A backslash before the command line's closing quote would escape that quote for the
      // browser; it is sent as its escape wherever it stands.
      {"abc\\", "abc%5C"},
      {"za\xBF\xF3\xB3\xE6", "za\xBF\xF3\xB3\xE6"},
      {"\xB9 \xEA", "\xB9+\xEA"},
      // Thirty characters, all encoded; the field does not take the thirty-first.
      {"a+b=c&d#e%f<g>h?i*j k\xBF\"l/m:n;o!",
       "a%2Bb%3Dc%26d%23e%25f%3Cg%3Eh%3Fi%2Aj+k\xBF%22l/m:n;o"},
  };
  for (const QueryRow& row : rows) {
    SCOPED_TRACE(Cp1250ToUtf8(row.typed));
    const std::string typed = row.typed;
    HWND dialog = OpenSearch();
    ASSERT_NE(dialog, nullptr);
    if (row.pasted) {
      PasteText(typed);
    } else {
      TypeText(typed);
    }
    HWND edit = ChildAt(dialog, kSearchEditIndex);
    ASSERT_TRUE(WaitUntil([&] { return TextOf(edit) == typed.substr(0, kExpressionLimit); }));
    ASSERT_TRUE(ClickSearch(dialog));
    EXPECT_EQ(AddressesOpened(), std::vector<std::string>{kSearchPrefix + std::string(row.query)});
  }
}

TEST_F(Search, EmptyFieldOpensNothingAndCloses) {
  HWND dialog = OpenSearch();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(ClickSearch(dialog));
  Sleep(kQuietMs);
  EXPECT_TRUE(TakeCaptures().empty());
  EXPECT_TRUE(ProcessWindows(pid(), kMessageBoxClass).empty());
  EXPECT_TRUE(ProcessWindows(pid(), kSearchClass).empty());
  EXPECT_EQ(WaitForExit(program, 0), static_cast<DWORD>(STILL_ACTIVE));
}

TEST_F(Search, HotkeyLeavesAnOpenDialogAloneAndLaterOpensAFreshOne) {
  PressHotkey();
  HWND first = WaitForDialog();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(Type(first, "kot", "kot"));
  SetWindowPos(first, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitUntil([&] { return RectOf(first).left == 10 && RectOf(first).top == 20; }));

  PressHotkey();
  Sleep(300);
  EXPECT_EQ(ProcessWindows(pid(), kSearchClass), std::vector<HWND>{first});
  EXPECT_EQ(RectOf(first).left, 10);
  EXPECT_EQ(RectOf(first).top, 20);
  EXPECT_EQ(TextOf(ChildAt(first, kSearchEditIndex)), "kot");

  ASSERT_TRUE(ClickClose(first, ChildAt(first, kSearchCloseIndex)));
  PressHotkey();
  HWND second = WaitForDialog();
  ExpectFreshDialog(second);
  EXPECT_EQ(TextOf(ChildAt(second, kSearchEditIndex)), "");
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
    HWND first = searchFirst ? search : page;
    HWND second = searchFirst ? page : search;
    ASSERT_TRUE(ClickClose(first, ChildWithText(first, kCloseButtonLabel)));
    EXPECT_TRUE(IsWindowVisible(second));
    ASSERT_TRUE(ClickClose(second, ChildWithText(second, kCloseButtonLabel)));
    EXPECT_EQ(WaitForExit(program, 0), static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_TRUE(IconPresent(main));
  }
}

TEST_F(Search, ExitWithBothDialogsOpenEndsWithCodeZero) {
  HWND search = nullptr;
  HWND page = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenBothFromMenu(search, page));
  EXPECT_EQ(ExitProgram(), 0u);
  EXPECT_FALSE(IsWindow(search));
  EXPECT_FALSE(IsWindow(page));
}

}  // namespace
