// The page dialog's own behaviour: opened from the tray menu, a number typed with the keyboard,
// "Otwórz" clicked with the mouse, and the address the browser gets; the notice for what is not
// a page number, the history, the ways to close it, its drawing, and every byte in its field.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/expected.h"
#include "tests/e2e/program_fixture.h"

namespace {

class PageDialog : public ProgramTest {
 protected:
  // Opens the dialog from the tray menu and waits for the focus in its field.
  void OpenDialog() {
    page = ProgramTest::OpenDialog(kPageDialog, OpenWay::kMenu);
    ASSERT_NE(page.window, nullptr) << "the page dialog did not open";
    label = ChildAt(page.window, kPageLabelIndex);
  }

  // Types the text into the field with the keyboard and clicks "Otwórz" with the mouse.
  void TypeAndOpen(const std::string& text) {
    TypeText(text);
    ClickCentre(page.action);
  }

  // The combo box's list; the W form, since the A form comes back as UTF-16 across processes.
  std::vector<std::string> ListedTexts() {
    std::vector<std::string> texts;
    const LRESULT count = SendMessageW(page.input, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      // The combo box writes the text here; the address reaches it as an LPARAM, which
      // cppcheck does not follow.
      // cppcheck-suppress constVariable
      wchar_t wide[64] = {};
      const LRESULT n = SendMessageW(page.input, CB_GETLBTEXT, static_cast<WPARAM>(i),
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
    ASSERT_NO_FATAL_FAILURE(TypeAndSeeOpened(text, expectedAddress));
  }

  // Types the text into the open dialog, clicks "Otwórz" and checks that the browser got the
  // address and the dialog closed.
  void TypeAndSeeOpened(const std::string& text, const std::string& expectedAddress) {
    TypeAndOpen(text);
    std::string address;
    ASSERT_TRUE(WaitForCapture(address)) << "no address for " << text;
    EXPECT_EQ(address, expectedAddress);
    EXPECT_TRUE(WaitForGone(page.window)) << "the dialog stayed open";
  }

  // The combo box was made with a vertical scroll bar: Wine gives it to the combo box's list,
  // which shows it once it holds a few entries (a platform difference, seen here for each number
  // of entries held).
  void ExpectListScrollBar(size_t held) {
    HWND list = ChildOf(page.input, "ComboLBox");
    ASSERT_NE(list, nullptr) << "the simple combo box has no list of its own";
    const LONG shown =
        held >= static_cast<size_t>(WineQuirks::kSimpleComboListScrollsFrom) ? WS_VSCROLL : 0;
    EXPECT_EQ(StyleOf(list) & WS_VSCROLL, kPageComboStyle & shown)
        << held << " entries held, the list's style " << std::hex << StyleOf(list);
  }

  // Presses the key in the field and waits until the field shows the text.
  testing::AssertionResult KeyShows(WORD vk, const std::string& expected) {
    TapKey(vk);
    const std::string shown = WaitForText(page.field, expected);
    if (shown == expected) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the field shows \"" << shown << "\", not \""
                                       << expected << "\"";
  }

  // Presses a key that should leave the field as it is, and sees the field after it. An entry
  // stepped to is shown selected as a whole, so a Home pressed after the key shows when the
  // field has handled the key (WaitForKeysHandled).
  testing::AssertionResult KeyLeaves(WORD vk, const std::string& expected) {
    if (!WaitUntil([&] { return SendMessageA(page.field, EM_GETSEL, 0, 0) != 0; })) {
      return testing::AssertionFailure() << "the entry shown is not selected in the field";
    }
    TapKey(vk);
    if (!WaitForKeysHandled(page.field)) {
      return testing::AssertionFailure() << "Home did not reach the field";
    }
    const std::string shown = TextOf(page.field);
    if (shown == expected) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the field shows \"" << shown << "\", not \""
                                       << expected << "\"";
  }

  OpenedDialog page;
  HWND label = nullptr;
};

TEST_F(PageDialog, CaptionsUseTheProgramFont) {
  ASSERT_NO_FATAL_FAILURE(OpenDialog());
  // The captions as drawn: their ink fits the extent of the text in the program's font.
  const ScreenShot shot = DrawnShotOf(page.window);
  ASSERT_FALSE(shot.pixels.empty()) << "the dialog was never drawn";
  const DWORD face = AsPixel(GetSysColor(COLOR_BTNFACE));
  struct Caption {
    HWND control;
    const wchar_t* text;
  };
  for (const Caption& c : {Caption{label, kPageLabel}, Caption{page.action, kOpenButtonLabel},
                           Caption{page.close, kCloseButtonLabel}}) {
    SCOPED_TRACE(testing::Message() << c.text);
    RECT inside = RectOf(c.control);
    if (c.control != label) {
      InflateRect(&inside, -4, -4);  // clear of the button's frame
    }
    const RECT ink = InkBox(shot, inside, face);
    const SIZE extent = ExtentInUiFont(c.text);
    EXPECT_LE(ink.right - ink.left, extent.cx);
    EXPECT_GE(ink.right - ink.left, extent.cx - 3);
    EXPECT_LE(ink.bottom - ink.top, extent.cy);
  }
  if (HasFailure()) {
    ADD_FAILURE() << "picture: " << SaveShot("CaptionsUseTheProgramFont-dialog", shot);
  }
}

TEST_F(PageDialog, FieldTakesAtMostSixCharacters) {
  ASSERT_NO_FATAL_FAILURE(OpenDialog());
  TypeText("1234567");
  // Once six are in, the caret stands after them; once Home has moved it back, the seventh key
  // was handled too.
  ASSERT_TRUE(WaitUntil([&] { return TextOf(page.field).size() >= 6; }))
      << "the field holds \"" << TextOf(page.field) << "\"";
  ASSERT_TRUE(WaitForKeysHandled(page.field)) << "Home did not reach the field";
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
    ASSERT_TRUE(SetFieldText(page.field, ""));
    if (row.typed) {
      TypeText(row.text);
    } else {
      ASSERT_TRUE(SetFieldText(page.field, row.text));
    }
    ASSERT_EQ(WaitForText(page.field, row.text), row.text);
    ClickCentre(page.action);
    HWND box = WaitForWindow(pid(), kMessageBoxClass);
    ASSERT_NE(box, nullptr) << "no notice";
    ExpectBox(box, kProgramName, kNotPageNumber, kNoticeIcon, nullptr);
    ClickCentre(BoxButton(box));
    ASSERT_TRUE(WaitForGone(box)) << "the notice stayed after OK";
    EXPECT_TRUE(IsWindowVisible(page.window));
    EXPECT_EQ(TextOf(page.field), row.text);
  }
  EXPECT_TRUE(CapturesOnceQuiet().empty());
  // Nothing was remembered either.
  ClickCentre(page.close);
  ASSERT_TRUE(WaitForGone(page.window)) << "the dialog stayed open";
  ASSERT_NO_FATAL_FAILURE(OpenDialog());
  EXPECT_TRUE(ListedTexts().empty());
}

TEST_F(PageDialog, EmptyFieldDoesNothing) {
  ASSERT_NO_FATAL_FAILURE(OpenDialog());
  ClickCentre(page.action);
  // The button takes the focus when it is pressed; a click into the field afterwards brings it
  // back only once the button's release, and the action it runs, have been handled.
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(page.window) == page.action; }))
      << "the press on the button was not handled";
  ClickCentre(page.field);
  ASSERT_TRUE(WaitUntil([&] { return FocusIsIn(page.input); }))
      << "the click into the field was not handled";
  EXPECT_TRUE(ProcessWindows(pid(), kMessageBoxClass).empty());
  EXPECT_TRUE(CapturesOnceQuiet().empty());
  EXPECT_TRUE(IsWindowVisible(page.window));
}

// Each opening also sees the list's scroll bar with one entry more than the opening before.
TEST_F(PageDialog, HistoryListsOpenedTextsInTextOrderOnceEach) {
  const std::vector<std::string> opened = {"9", "10", "100", "$A"};
  static_assert(WineQuirks::kSimpleComboListScrollsFrom <= 4, "four entries must show it");
  for (size_t held = 0; held < opened.size(); ++held) {
    SCOPED_TRACE(opened[held]);
    ASSERT_NO_FATAL_FAILURE(OpenDialog());
    ExpectListScrollBar(held);
    ASSERT_NO_FATAL_FAILURE(TypeAndSeeOpened(opened[held], kPagePrefix + opened[held]));
  }
  ASSERT_NO_FATAL_FAILURE(OpenDialog());
  ExpectListScrollBar(opened.size());
  const std::vector<std::string> listed = ListedTexts();
  // The list is sorted as text, not by the order of opening.
  const std::vector<std::string> numbers(listed.begin() + 1, listed.end());
  EXPECT_EQ(numbers, (std::vector<std::string>{"10", "100", "9"}));
  EXPECT_EQ(listed.front(), "$A");

  // The same page in other letter case is opened as typed but not listed again.
  ASSERT_NO_FATAL_FAILURE(TypeAndSeeOpened("$a", std::string(kPagePrefix) + "$a"));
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
  ClickCentre(page.action);
  std::string address;
  ASSERT_TRUE(WaitForCapture(address)) << "no address for the picked entry";
  EXPECT_EQ(address, std::string(kPagePrefix) + "$B");
  EXPECT_TRUE(WaitForGone(page.window)) << "the dialog stayed open";
  EXPECT_TRUE(CapturesOnceQuiet().empty()) << "more than the picked page was opened";
}

// Asked for again from the menu while minimised, the page dialog is left alone: the same window,
// still minimised, neither restored nor made again. (That an open dialog keeps its place and its
// text, and that a fresh one follows its close, is seen in the hotkey's suite, for the search
// dialog.)
TEST_F(PageDialog, SecondRequestLeavesTheMinimisedDialogAlone) {
  ASSERT_NO_FATAL_FAILURE(OpenDialog());
  ShowWindow(page.window, SW_MINIMIZE);
  ASSERT_TRUE(WaitUntil([&] { return IsIconic(page.window) != 0; }));
  ChooseFromMenu('O');
  ASSERT_EQ(AwaitPostedMessages(main), "");
  EXPECT_TRUE(IsIconic(page.window));
  EXPECT_EQ(ProcessWindows(pid(), kPageClass), std::vector<HWND>{page.window});
}

TEST_F(PageDialog, CloseButtonAndCloseBoxCloseWithoutOpening) {
  struct Way {
    const char* name;
    void (*close)(const OpenedDialog&);
  };
  const Way ways[] = {
      {"Close button", [](const OpenedDialog& p) { ClickCentre(p.close); }},
      {"close box",
       [](const OpenedDialog& p) {
         // The box sits at the right end of the title bar, which Wine draws itself.
         const RECT r = RectOf(p.window);
         const int frame = GetSystemMetrics(SM_CXFIXEDFRAME);
         ClickAt(r.right - frame - GetSystemMetrics(SM_CXSIZE) / 2,
                 r.top + frame + GetSystemMetrics(SM_CYSIZE) / 2);
       }},
      {"window menu's Close",
       [](const OpenedDialog& p) { PostMessageA(p.window, WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_NO_FATAL_FAILURE(OpenDialog());
    EXPECT_EQ(TextOf(page.field), "");
    TypeText("12");
    ASSERT_EQ(WaitForText(page.field, "12"), "12");
    way.close(page);
    EXPECT_TRUE(WaitForGone(page.window)) << "the dialog stayed open";
  }
  ASSERT_NO_FATAL_FAILURE(OpenDialog());
  EXPECT_EQ(TextOf(page.field), "");
  EXPECT_TRUE(CapturesOnceQuiet().empty());
}

TEST_F(PageDialog, ClientAreaAndLabelInButtonFace) {
  ASSERT_NO_FATAL_FAILURE(OpenDialog());
  const ScreenShot shot = DrawnShotOf(page.window);
  ASSERT_FALSE(shot.pixels.empty()) << "the dialog was never drawn";
  const DWORD face = AsPixel(GetSysColor(COLOR_BTNFACE));
  const RECT client = ClientRectOnScreen(page.window);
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
  const RECT at = RectOf(label);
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
  for (int y = at.top; y < at.bottom; ++y) {
    for (int x = at.left; x < at.right; ++x) {
      const DWORD pixel = shot.At(x, y);
      inked += pixel == text ? 1 : 0;
      if (!between(pixel)) {
        ADD_FAILURE() << "label pixel " << x - at.left << "," << y - at.top << " is "
                      << std::hex << pixel << "; picture: "
                      << SaveShot("ClientAreaAndLabelInButtonFace-dialog", shot);
        return;
      }
    }
  }
  EXPECT_GT(inked, 20);
  // The margin right of and below the text.
  EXPECT_EQ(shot.At(at.right - 1, at.top), face);
  EXPECT_EQ(shot.At(at.left, at.bottom - 1), face);
  if (HasFailure()) {
    ADD_FAILURE() << "picture: " << SaveShot("ClientAreaAndLabelInButtonFace-dialog", shot);
  }
}

// Of all single bytes only the digits 1 to 9 are page numbers.
TEST_F(PageDialog, EveryByteInTheFieldIsJudgedByTheRule) {
  OpenedDialog opened = ProgramTest::OpenDialog(kPageDialog);
  ASSERT_NE(opened.window, nullptr);
  for (int value = 1; value <= 255; ++value) {
    const std::string byte(1, static_cast<char>(value));
    SCOPED_TRACE(value);
    ASSERT_TRUE(SetFieldText(opened.field, byte));
    ASSERT_EQ(TextOf(opened.field), byte);
    PressButton(opened.action);
    if (value >= '1' && value <= '9') {
      std::string address;
      ASSERT_TRUE(WaitForCapture(address));
      EXPECT_EQ(address, kPagePrefix + byte);
      ASSERT_TRUE(WaitForGone(opened.window, Limits::kAction, Polling::kTight))
          << "the dialog stayed open";
      opened = ProgramTest::OpenDialog(kPageDialog);
      ASSERT_NE(opened.window, nullptr);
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
    ASSERT_TRUE(WaitForGone(box, Limits::kAction, Polling::kTight))
        << "the notice stayed after OK";
    EXPECT_TRUE(IsWindow(opened.window)) << "the dialog closed on a rejected text";
    EXPECT_EQ(TextOf(opened.field), byte) << "the rejected text was changed";
  }
  EXPECT_TRUE(CapturesOnceQuiet().empty()) << "a rejected text was opened";
  EXPECT_TRUE(StillRunning(program));
  EXPECT_EQ(ExitProgram(), 0u);
}

}  // namespace
