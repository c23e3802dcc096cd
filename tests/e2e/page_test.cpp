// The page dialog as a user meets it: opened from the tray menu, a number typed with the
// keyboard, "Otwórz" clicked with the mouse, and the address the browser gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/expected.h"
#include "tests/e2e/program_fixture.h"

namespace {

// The dialog's controls in the order the program made them.
struct PageDialogWindows {
  HWND dialog = nullptr;
  HWND label = nullptr;
  HWND combo = nullptr;
  HWND field = nullptr;  // the combo box's own edit field
  HWND open = nullptr;
  HWND close = nullptr;
};

class PageDialog : public ProgramTest {
 protected:
  // Opens the dialog from the tray menu and finds its controls.
  void OpenDialog() {
    ChooseFromMenu('O');
    page = PageDialogWindows{};
    page.dialog = WaitForWindow(pid(), kPageClass);
    ASSERT_NE(page.dialog, nullptr) << "the page dialog did not open";
    std::vector<HWND> controls;
    ASSERT_TRUE(WaitUntil([&] {
      controls = ChildWindows(page.dialog);
      return controls.size() == std::size(kPageControls) && FocusIsIn(controls[kPageComboIndex]);
    })) << "the dialog did not give the focus to its field";
    page.label = controls[kPageLabelIndex];
    page.combo = controls[kPageComboIndex];
    page.open = controls[kPageOpenIndex];
    page.close = controls[kPageCloseIndex];
    page.field = ChildOf(page.combo, "Edit");
    ASSERT_NE(page.field, nullptr) << "the combo box has no edit field";
  }

  void SetField(const std::string& text) {
    SendMessageA(page.field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }

  // Types the text into the field with the keyboard and clicks "Otwórz" with the mouse.
  void TypeAndOpen(const std::string& text) {
    TypeText(text);
    ClickCentre(page.open);
  }

  bool DialogClosed() { return WaitUntil([&] { return !IsWindow(page.dialog); }); }

  // The combo box's list; the W form, since the A form comes back as UTF-16 across processes.
  std::vector<std::string> ListedTexts() {
    std::vector<std::string> texts;
    const LRESULT count = SendMessageW(page.combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      // The combo box writes the text here; the address reaches it as an LPARAM, which
      // cppcheck does not follow.
      // cppcheck-suppress constVariable
      wchar_t wide[64] = {};
      const LRESULT n = SendMessageW(page.combo, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                     reinterpret_cast<LPARAM>(wide));
      char text[64] = {};
      const int m = WideCharToMultiByte(1250, 0, wide, static_cast<int>(n), text, sizeof text,
                                        nullptr, nullptr);
      texts.emplace_back(text, static_cast<size_t>(m));
    }
    return texts;
  }

  // Opens the dialog, opens one page through it and checks that the browser got it.
  void OpenPage(const std::string& text, const std::string& expectedAddress) {
    ASSERT_NO_FATAL_FAILURE(OpenDialog());
    TypeAndOpen(text);
    std::string address;
    ASSERT_TRUE(WaitForCapture(address)) << "no address for " << text;
    EXPECT_EQ(address, expectedAddress);
    EXPECT_TRUE(DialogClosed());
  }

  // Presses the key in the field and waits until the field shows the text.
  testing::AssertionResult KeyShows(WORD vk, const std::string& expected) {
    TapKey(vk);
    std::string shown;
    if (WaitUntil([&] { return (shown = TextOf(page.field)) == expected; })) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the field shows \"" << shown << "\", not \""
                                       << expected << "\"";
  }

  // Presses a key that should leave the field as it is, and sees the field after it. An entry
  // stepped to is shown selected as a whole; the field takes its keys in order, so once a Home
  // pressed after the key has put the caret at the start, the key was handled too.
  testing::AssertionResult KeyLeaves(WORD vk, const std::string& expected) {
    if (!WaitUntil([&] { return SendMessageA(page.field, EM_GETSEL, 0, 0) != 0; })) {
      return testing::AssertionFailure() << "the entry shown is not selected in the field";
    }
    TapKey(vk);
    TapKey(VK_HOME);
    if (!WaitUntil([&] { return SendMessageA(page.field, EM_GETSEL, 0, 0) == 0; })) {
      return testing::AssertionFailure() << "Home did not reach the field";
    }
    const std::string shown = TextOf(page.field);
    if (shown == expected) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the field shows \"" << shown << "\", not \""
                                       << expected << "\"";
  }

  PageDialogWindows page;
};

TEST_F(PageDialog, WindowAndControlsAsCreated) {
  ASSERT_NO_FATAL_FAILURE(OpenDialog());
  EXPECT_EQ(ClassOf(page.dialog), kPageClass);
  EXPECT_EQ(ShownText(page.dialog), kPageTitle);
  EXPECT_EQ(GetParent(page.dialog), nullptr);
  EXPECT_EQ(GetWindow(page.dialog, GW_OWNER), nullptr);
  // A title bar with the window menu and a minimize box, but no sizing border.
  EXPECT_EQ(StyleOf(page.dialog) & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME),
            WS_SYSMENU | WS_MINIMIZEBOX);
  ExpectTopLevelStyle(page.dialog, kDialogStyle);
  const RECT outer = RectOf(page.dialog);
  EXPECT_EQ(outer.right - outer.left, kDialogWidth);
  EXPECT_EQ(outer.bottom - outer.top, kPageDialogHeight);
  // The rig gives this suite a work area of odd size away from the screen's origin, so that
  // centring in it and centring on the screen come out apart.
  const RECT area = WorkArea();
  ASSERT_TRUE(area.left > 0 && area.top > 0 && (area.right - area.left) % 2 != 0 &&
              (area.bottom - area.top) % 2 != 0)
      << "the work area is " << area.left << "," << area.top << " to " << area.right << ","
      << area.bottom;
  const POINT corner = CentredCorner(kDialogWidth, kPageDialogHeight);
  EXPECT_EQ(outer.left, corner.x);
  EXPECT_EQ(outer.top, corner.y);

  ExpectControls(page.dialog, kPageControls);
  EXPECT_EQ(FocusOf(page.dialog), page.field);
}

TEST_F(PageDialog, ControlsUseTheProgramFont) {
  ASSERT_NO_FATAL_FAILURE(OpenDialog());
  // The field places its characters by the widths of its font.
  const std::string digits = "123456";
  TypeText(digits);
  ASSERT_TRUE(WaitUntil([&] { return TextOf(page.field) == digits; }));
  const LRESULT first = SendMessageA(page.field, EM_POSFROMCHAR, 0, 0);
  const LRESULT last = SendMessageA(page.field, EM_POSFROMCHAR, 5, 0);
  EXPECT_EQ(LOWORD(last) - LOWORD(first), ExtentInUiFont(L"12345").cx);

  // The captions as drawn: their ink fits the extent of the text in the program's font.
  const ScreenShot shot = DrawnShotOf(page.dialog);
  ASSERT_FALSE(shot.pixels.empty()) << "the dialog was never drawn";
  const DWORD face = AsPixel(GetSysColor(COLOR_BTNFACE));
  struct Caption {
    HWND control;
    const wchar_t* text;
  };
  for (const Caption& c : {Caption{page.label, kPageLabel}, Caption{page.open, kOpenButtonLabel},
                           Caption{page.close, kCloseButtonLabel}}) {
    SCOPED_TRACE(testing::Message() << c.text);
    RECT inside = RectOf(c.control);
    if (c.control != page.label) {
      InflateRect(&inside, -4, -4);  // clear of the button's frame
    }
    const RECT ink = InkBox(shot, inside, face);
    const SIZE extent = ExtentInUiFont(c.text);
    EXPECT_LE(ink.right - ink.left, extent.cx);
    EXPECT_GE(ink.right - ink.left, extent.cx - 3);
    EXPECT_LE(ink.bottom - ink.top, extent.cy);
  }
  if (HasFailure()) {
    ADD_FAILURE() << "picture: " << SaveShot("ControlsUseTheProgramFont-dialog", shot);
  }
}

TEST_F(PageDialog, FieldTakesAtMostSixCharacters) {
  ASSERT_NO_FATAL_FAILURE(OpenDialog());
  TypeText("1234567");
  // Keys are taken in order: once Home has moved the caret, the seventh key was handled too.
  TapKey(VK_HOME);
  ASSERT_TRUE(WaitUntil([&] { return SendMessageA(page.field, EM_GETSEL, 0, 0) == 0; }))
      << "Home did not reach the field";
  EXPECT_EQ(TextOf(page.field), "123456");
}

TEST_F(PageDialog, AcceptedTextOpensThePageAsTypedAndCloses) {
  const char* accepted[] = {"12", " 7", "0x1F", "x1f", "$1F", "+31", "000012", "999999",
                            "$FFFFF"};
  for (const char* text : accepted) {
    SCOPED_TRACE(text);
    ASSERT_NO_FATAL_FAILURE(OpenPage(text, std::string(kPagePrefix) + text));
    EXPECT_TRUE(ProcessWindows(pid(), kMessageBoxClass).empty());
  }
  EXPECT_TRUE(CapturesOnceQuiet().empty()) << "one page was opened twice";
}

TEST_F(PageDialog, RejectedTextShowsTheNoticeAndKeepsTheDialog) {
  ASSERT_NO_FATAL_FAILURE(OpenDialog());
  // A row with a tab is put into the field directly where a typed tab would not reach it.
  struct Row {
    const char* text;
    bool typed;
  };
  const Row rejected[] = {{"0", true},  {"-5", true}, {"5 ", true}, {"5a", true},
                          {"+", true},  {"$", true},  {"0x", true}, {"+$5", true},
                          {"000", true}, {"\t5", WineQuirks::kEditKeepsTypedTab}};
  for (const Row& row : rejected) {
    SCOPED_TRACE(row.text);
    SetField("");
    if (row.typed) {
      TypeText(row.text);
    } else {
      SetField(row.text);
    }
    ASSERT_TRUE(WaitUntil([&] { return TextOf(page.field) == row.text; }));
    ClickCentre(page.open);
    HWND box = WaitForWindow(pid(), kMessageBoxClass);
    ASSERT_NE(box, nullptr) << "no notice";
    ExpectBox(box, kProgramName, kNotPageNumber, kNoticeIcon, nullptr);
    ClickCentre(BoxButton(box));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    EXPECT_TRUE(IsWindowVisible(page.dialog));
    EXPECT_EQ(TextOf(page.field), row.text);
  }
  EXPECT_TRUE(CapturesOnceQuiet().empty());
  // Nothing was remembered either.
  ClickCentre(page.close);
  ASSERT_TRUE(DialogClosed());
  ASSERT_NO_FATAL_FAILURE(OpenDialog());
  EXPECT_TRUE(ListedTexts().empty());
}

TEST_F(PageDialog, EmptyFieldDoesNothing) {
  ASSERT_NO_FATAL_FAILURE(OpenDialog());
  ClickCentre(page.open);
  // The button takes the focus when it is pressed; a click into the field afterwards brings it
  // back only once the button's release, and the action it runs, have been handled.
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(page.dialog) == page.open; }))
      << "the press on the button was not handled";
  ClickCentre(page.field);
  ASSERT_TRUE(WaitUntil([&] { return FocusIsIn(page.combo); }))
      << "the click into the field was not handled";
  EXPECT_TRUE(ProcessWindows(pid(), kMessageBoxClass).empty());
  EXPECT_TRUE(CapturesOnceQuiet().empty());
  EXPECT_TRUE(IsWindowVisible(page.dialog));
}

TEST_F(PageDialog, HistoryListsOpenedTextsInTextOrderOnceEach) {
  for (const char* text : {"9", "10", "100", "$A"}) {
    SCOPED_TRACE(text);
    ASSERT_NO_FATAL_FAILURE(OpenPage(text, std::string(kPagePrefix) + text));
  }
  ASSERT_NO_FATAL_FAILURE(OpenDialog());
  const std::vector<std::string> listed = ListedTexts();
  // The list is sorted as text, not by the order of opening.
  const std::vector<std::string> numbers(listed.begin() + 1, listed.end());
  EXPECT_EQ(numbers, (std::vector<std::string>{"10", "100", "9"}));
  EXPECT_EQ(listed.front(), "$A");
  // The combo box was made with a vertical scroll bar: Wine gives it to the list, which shows
  // it once there are entries enough.
  static_assert(WineQuirks::kSimpleComboListScrollsFrom <= 4, "four entries must show it");
  HWND list = ChildOf(page.combo, "ComboLBox");
  ASSERT_NE(list, nullptr) << "the simple combo box has no list of its own";
  EXPECT_EQ(StyleOf(list) & WS_VSCROLL, kPageComboStyle & WS_VSCROLL) << std::hex << StyleOf(list);

  // The same page in other letter case is opened as typed but not listed again.
  TypeAndOpen("$a");
  std::string address;
  ASSERT_TRUE(WaitForCapture(address));
  EXPECT_EQ(address, std::string(kPagePrefix) + "$a");
  ASSERT_TRUE(DialogClosed());
  ASSERT_NO_FATAL_FAILURE(OpenDialog());
  EXPECT_EQ(ListedTexts(), listed);
}

// The combo box's exact match: a text that begins another one, or that another begins, is a
// text of its own; only the same text in other letter case is a repeat.
TEST_F(PageDialog, HistoryTellsPrefixesApartAndKeepsCaseBlindRepeatsOnce) {
  for (const char* text : {"123", "12", "$AB", "$a", "$ab", "1234"}) {
    SCOPED_TRACE(text);
    ASSERT_NO_FATAL_FAILURE(OpenPage(text, std::string(kPagePrefix) + text));
  }
  ASSERT_NO_FATAL_FAILURE(OpenDialog());
  EXPECT_EQ(ListedTexts(), (std::vector<std::string>{"$a", "$AB", "12", "123", "1234"}));
}

// The combo box is 21 pixels high, its list inside that, so no list shows: the user reaches
// the history with Up and Down in the field, which shows each entry in the list's order. Both
// Wines show the same: the first Down in the empty field shows the first entry, Down on the
// last entry and Up on the first leave it where it is.
TEST_F(PageDialog, UpAndDownStepThroughTheHistoryAndOpenThePickedEntry) {
  for (const char* text : {"9", "x1f", "$B", "10", "$a"}) {
    SCOPED_TRACE(text);
    ASSERT_NO_FATAL_FAILURE(OpenPage(text, std::string(kPagePrefix) + text));
  }
  // Sorted as text with letter case ignored: "$" before the digits and the digits before the
  // letters, "10" before "9", and "$a" before "$B", though "B" comes first by its code.
  const std::vector<std::string> listed = {"$a", "$B", "10", "9", "x1f"};
  ASSERT_NO_FATAL_FAILURE(OpenDialog());
  ASSERT_EQ(TextOf(page.field), "");
  for (const std::string& entry : listed) {
    ASSERT_TRUE(KeyShows(VK_DOWN, entry)) << "Down to " << entry;
  }
  ASSERT_TRUE(KeyLeaves(VK_DOWN, listed.back())) << "Down on the last entry";
  for (size_t i = listed.size() - 1; i > 0; --i) {
    ASSERT_TRUE(KeyShows(VK_UP, listed[i - 1])) << "Up to " << listed[i - 1];
  }
  ASSERT_TRUE(KeyLeaves(VK_UP, listed.front())) << "Up on the first entry";

  // The entry picked is opened as the list holds it.
  ASSERT_TRUE(KeyShows(VK_DOWN, "$B"));
  ClickCentre(page.open);
  std::string address;
  ASSERT_TRUE(WaitForCapture(address)) << "no address for the picked entry";
  EXPECT_EQ(address, std::string(kPagePrefix) + "$B");
  EXPECT_TRUE(DialogClosed());
  EXPECT_TRUE(CapturesOnceQuiet().empty()) << "more than the picked page was opened";
}

TEST_F(PageDialog, SecondRequestLeavesTheMinimisedDialogAlone) {
  ASSERT_NO_FATAL_FAILURE(OpenDialog());
  ShowWindow(page.dialog, SW_MINIMIZE);
  ASSERT_TRUE(WaitUntil([&] { return IsIconic(page.dialog) != 0; }));
  ChooseFromMenu('O');
  ASSERT_NO_FATAL_FAILURE(AwaitPostedMessages());
  EXPECT_TRUE(IsIconic(page.dialog));
  EXPECT_EQ(ProcessWindows(pid(), kPageClass), std::vector<HWND>{page.dialog});
}

TEST_F(PageDialog, CloseButtonAndCloseBoxCloseWithoutOpening) {
  struct Way {
    const char* name;
    void (*close)(const PageDialogWindows&);
  };
  const Way ways[] = {
      {"Close button", [](const PageDialogWindows& p) { ClickCentre(p.close); }},
      {"close box",
       [](const PageDialogWindows& p) {
         // The box sits at the right end of the title bar, which Wine draws itself.
         const RECT r = RectOf(p.dialog);
         const int frame = GetSystemMetrics(SM_CXFIXEDFRAME);
         ClickAt(r.right - frame - GetSystemMetrics(SM_CXSIZE) / 2,
                 r.top + frame + GetSystemMetrics(SM_CYSIZE) / 2);
       }},
      {"window menu's Close",
       [](const PageDialogWindows& p) { PostMessageA(p.dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_NO_FATAL_FAILURE(OpenDialog());
    EXPECT_EQ(TextOf(page.field), "");
    TypeText("12");
    ASSERT_TRUE(WaitUntil([&] { return TextOf(page.field) == "12"; }));
    way.close(page);
    EXPECT_TRUE(DialogClosed());
  }
  ASSERT_NO_FATAL_FAILURE(OpenDialog());
  EXPECT_EQ(TextOf(page.field), "");
  EXPECT_TRUE(CapturesOnceQuiet().empty());
}

TEST_F(PageDialog, ClientAreaAndLabelInButtonFace) {
  ASSERT_NO_FATAL_FAILURE(OpenDialog());
  const ScreenShot shot = DrawnShotOf(page.dialog);
  ASSERT_FALSE(shot.pixels.empty()) << "the dialog was never drawn";
  const DWORD face = AsPixel(GetSysColor(COLOR_BTNFACE));
  const RECT client = ClientRectOnScreen(page.dialog);
  // Points of the client area that no control covers.
  const POINT free[] = {{client.left, client.top},
                        {client.right - 1, client.bottom - 1},
                        {client.left + 100, client.top + 2},
                        {client.left + 2, client.bottom - 1},
                        {client.left + 192, client.top + 20}};
  for (const POINT& p : free) {
    SCOPED_TRACE(testing::Message() << p.x - client.left << "," << p.y - client.top);
    EXPECT_EQ(shot.At(p.x, p.y), face) << std::hex << shot.At(p.x, p.y);
  }
  // The label: its text in the window-text colour, smoothed toward the button face.
  const RECT label = RectOf(page.label);
  const DWORD text = AsPixel(GetSysColor(COLOR_WINDOWTEXT));
  const auto between = [&](DWORD pixel) {
    for (int shift : {0, 8, 16}) {
      const DWORD c = (pixel >> shift) & 0xFF, t = (text >> shift) & 0xFF, f = (face >> shift) & 0xFF;
      if (c < std::min(t, f) || c > std::max(t, f)) {
        return false;
      }
    }
    return true;
  };
  int inked = 0;
  for (int y = label.top; y < label.bottom; ++y) {
    for (int x = label.left; x < label.right; ++x) {
      const DWORD pixel = shot.At(x, y);
      inked += pixel == text ? 1 : 0;
      if (!between(pixel)) {
        ADD_FAILURE() << "label pixel " << x - label.left << "," << y - label.top << " is "
                      << std::hex << pixel << "; picture: "
                      << SaveShot("ClientAreaAndLabelInButtonFace-dialog", shot);
        return;
      }
    }
  }
  EXPECT_GT(inked, 20);
  // The margin right of and below the text.
  EXPECT_EQ(shot.At(label.right - 1, label.top), face);
  EXPECT_EQ(shot.At(label.left, label.bottom - 1), face);
  if (HasFailure()) {
    ADD_FAILURE() << "picture: " << SaveShot("ClientAreaAndLabelInButtonFace-dialog", shot);
  }
}

}  // namespace
