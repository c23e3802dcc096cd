// What the search and page dialogs share: the window and its controls as created, the field's
// font, keys without a dialog's meaning, and the two dialogs open at once. The rig gives this
// suite a work area of odd size away from the screen's origin (ExpectDialogAsCreated).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/expected.h"
#include "tests/e2e/program_fixture.h"

namespace {

class Dialogs : public ProgramTest {
 protected:
  // Opens the search dialog and then the page dialog from the tray menu, and moves the page
  // dialog aside: both open centred, one over the other, as a user would move one away.
  void OpenBothFromMenu(OpenedDialog& search, OpenedDialog& page) {
    search = OpenDialog(kSearchDialog, OpenWay::kMenu);
    ASSERT_NE(search.window, nullptr);
    page = OpenDialog(kPageDialog, OpenWay::kMenu);
    ASSERT_NE(page.window, nullptr);
    SetWindowPos(page.window, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitUntil([&] { return RectOf(page.window).top == 10; }));
  }
};

// A dialog and a way to open it.
struct OpeningRow {
  const DialogKind& kind;
  OpenWay way;
  const char* name;
};

// Each dialog each way it opens; the search dialog is closed in between, so the hotkey's
// row meets a dialog made afresh.
TEST_F(Dialogs, WindowAndControlsAsCreated) {
  const OpeningRow rows[] = {
      {kSearchDialog, OpenWay::kMenu, "search dialog from the menu"},
      {kSearchDialog, OpenWay::kHotkey, "search dialog by the hotkey"},
      {kPageDialog, OpenWay::kMenu, "page dialog from the menu"},
  };
  for (const OpeningRow& row : rows) {
    SCOPED_TRACE(row.name);
    const OpenedDialog opened = OpenDialog(row.kind, row.way);
    ASSERT_NO_FATAL_FAILURE(ExpectDialogAsCreated(opened, row.kind));
    ASSERT_TRUE(ClickAndSeeClosed(opened.window, opened.close));
  }
}

// The dialogs' openings as the call record gives them, for what the screen does not show.
class DialogCalls : public ProgramTest {
 protected:
  bool RecordsCalls() const override { return true; }
};

// Every way each dialog opens, twice: each opening makes the window anew, and each is shown and
// brought forward anew. The labels' colour requests come as the dialog is first drawn.
TEST_F(DialogCalls, EachOpeningIsShownBroughtForwardAndColoured) {
  const OpeningRow rows[] = {
      {kSearchDialog, OpenWay::kMenu, "search dialog from the menu"},
      {kSearchDialog, OpenWay::kHotkey, "search dialog by the hotkey"},
      {kSearchDialog, OpenWay::kCommand, "search dialog by its command"},
      {kPageDialog, OpenWay::kMenu, "page dialog from the menu"},
      {kPageDialog, OpenWay::kCommand, "page dialog by its command"},
  };
  for (const OpeningRow& row : rows) {
    for (int opening = 1; opening <= 2; ++opening) {
      SCOPED_TRACE(testing::Message() << row.name << ", opening " << opening);
      std::vector<RecordedCall> record;
      ASSERT_EQ(WaitForIdleRecord(program, record), "");
      const size_t from = record.size();
      const OpenedDialog opened = OpenDialog(row.kind, row.way);
      ASSERT_NE(opened.window, nullptr);
      ASSERT_FALSE(DrawnShotOf(opened.window).pixels.empty()) << "the dialog was never drawn";
      ASSERT_EQ(WaitForIdleRecord(program, record), "");
      HWND dialog = opened.window;
      // Shown as a normal window, once, and then asked into the foreground once; the search
      // dialog is painted whole in between. On Windows a dialog shown without its activation
      // (SW_SHOWNA, SW_SHOWNOACTIVATE) stays behind the window the user works in; and a program
      // that does not ask for the foreground when it shows a window gets only a flashing
      // taskbar button while the user's keys go on to the other program. Wine, with no window
      // manager to refuse it, activates every window it shows and gives it the foreground, so
      // the screen and the focus come out the same either way. The painting shows nowhere: a
      // window not painted at once is painted when the program next waits for a message.
      std::string expected = CallText("user32.ShowWindow", dialog, SW_SHOWNORMAL);
      if (&row.kind == &kSearchDialog) {
        expected += "; " + CallText("user32.UpdateWindow", dialog);
      }
      expected += "; " + CallText("user32.SetForegroundWindow", dialog);
      EXPECT_EQ(CallsText(CallsOf(record, from,
                                  {"user32.ShowWindow", "user32.UpdateWindow",
                                   "user32.SetForegroundWindow"},
                                  HandleValue(dialog))),
                expected);
      // Each label's colour request answered with 16, the button face's system brush. On
      // Windows the answer is the brush that paints the label's background, as the request is
      // documented: another answer gives labels of another colour than the dialog around them,
      // or no background at all. Wine paints a simple label's background in the colour set on
      // its device context instead, so the picture is the same whatever brush is answered.
      const std::vector<HWND> controls = ChildWindows(dialog);
      for (size_t i = 0; i < row.kind.controlCount && i < controls.size(); ++i) {
        if (!row.kind.controls[i].label) {
          continue;
        }
        SCOPED_TRACE(Utf8Of(row.kind.controls[i].text));
        size_t asked = 0;
        for (const RecordedCall& answer : AnswersOf(record, from, dialog, "WM_CTLCOLORSTATIC")) {
          if (answer.arguments[1].value == HandleValue(controls[i])) {
            ++asked;
            EXPECT_TRUE(answer.returned);
            EXPECT_EQ(answer.result, static_cast<DWORD>(COLOR_BTNFACE + 1));
          }
        }
        EXPECT_GT(asked, 0u) << "the label never asked for its colours";
      }
      ASSERT_TRUE(ClickAndSeeClosed(opened.window, opened.close));
    }
  }
}

// Each dialog's action hands its address to the shell. The address is read where it arrives, at
// the browser's stand-in; the rest of the call only the record shows. On Windows the shell
// starts the browser with the show command given, SW_SHOW as the browser would show itself;
// another starts it minimised or hidden. The desktop as the owner keeps a box that the shell
// shows for the address (no browser to open it with) apart from the dialog, which closes. The
// stand-in takes the address alone, and a Linux browser has no show command.
TEST_F(DialogCalls, ActionAsksTheShellToOpenTheAddressAsSpecified) {
  struct Row {
    const DialogKind& kind;
    const char* typed;
  };
  const Row rows[] = {{kSearchDialog, "kot"}, {kPageDialog, "12"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind.name);
    std::vector<RecordedCall> record;
    ASSERT_EQ(WaitForIdleRecord(program, record), "");
    const size_t from = record.size();
    const OpenedDialog opened = OpenDialog(row.kind);
    ASSERT_NE(opened.window, nullptr);
    TypeText(row.typed);
    ASSERT_EQ(WaitForText(opened.field, row.typed), row.typed);
    ClickCentre(opened.action);
    std::string address;
    ASSERT_TRUE(WaitForCapture(address)) << "no address";
    ASSERT_TRUE(WaitForGone(opened.window)) << "the dialog stayed";
    ASSERT_EQ(WaitForIdleRecord(program, record), "");
    EXPECT_EQ(CallsText(CallsOf(record, from, {"shell32.ShellExecuteA"})),
              CallText("shell32.ShellExecuteA", GetDesktopWindow(), "open", address.c_str(), 0, 0,
                       SW_SHOW));
  }
}

// The field draws in the program's font: its characters stand as far apart as that font
// measures the text before the last one.
TEST_F(Dialogs, FieldSpacesItsCharactersByTheProgramFont) {
  struct Row {
    const DialogKind& kind;
    const char* typed;
    const char* shown;
    const wchar_t* measured;  // the shown text up to the last character
  };
  const Row rows[] = {
      {kSearchDialog, "Ab C", "ab c", L"ab "},
      {kPageDialog, "123456", "123456", L"12345"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind.name);
    const OpenedDialog opened = OpenDialog(row.kind);
    ASSERT_NE(opened.window, nullptr);
    TypeText(row.typed);
    ASSERT_EQ(WaitForText(opened.field, row.shown), row.shown);
    const int last = static_cast<int>(std::wstring(row.measured).size());
    EXPECT_EQ(CharX(opened.field, last) - CharX(opened.field, 0), ExtentInUiFont(row.measured).cx);
    PostMessageA(opened.window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitForGone(opened.window)) << "the dialog stayed after WM_CLOSE";
  }
}

// No key has a dialog's meaning: Tab moves nowhere, Enter presses no button and Esc closes
// nothing. A letter typed after the key lands in the field only once the key was handled. What
// the field keeps of the key is the platform's edit field's: whether it keeps a typed tab is a
// platform difference (kEditKeepsTypedTab) that the search and page suites choose their ways by,
// seen here on the running Wine.
TEST_F(Dialogs, TabEnterAndEscHaveNoDialogMeaning) {
  struct Key {
    WORD vk;
    const char* name;
    const char* kept;  // what the field keeps of the key
  };
  const Key keys[] = {{VK_TAB, "Tab", WineQuirks::kEditKeepsTypedTab ? "\t" : ""},
                      {VK_RETURN, "Enter", ""},
                      {VK_ESCAPE, "Esc", ""}};
  for (const DialogKind& kind : {kSearchDialog, kPageDialog}) {
    for (const Key& key : keys) {
      SCOPED_TRACE(testing::Message() << kind.name << ", " << key.name);
      const OpenedDialog opened = OpenDialog(kind);
      ASSERT_NE(opened.window, nullptr);
      TypeText("12");
      TapKey(key.vk);
      TypeText("3");
      const std::string expected = std::string("12") + key.kept + "3";
      ASSERT_EQ(WaitForText(opened.field, expected), expected);
      EXPECT_TRUE(IsWindowVisible(opened.window));
      EXPECT_TRUE(FocusIsIn(opened.input));
      EXPECT_TRUE(ProcessWindows(pid(), kMessageBoxClass).empty());
      EXPECT_TRUE(CapturesOnceQuiet().empty());
      PostMessageA(opened.window, WM_CLOSE, 0, 0);
      ASSERT_TRUE(WaitForGone(opened.window)) << "the dialog stayed after WM_CLOSE";
    }
  }
}

// Every control's identifier is 0, so the buttons are told by their handles: a command 0 that
// comes from no control, as a menu's or an accelerator's would, presses neither of them.
TEST_F(Dialogs, CommandFromNoControlPressesNoButton) {
  for (const DialogKind& kind : {kSearchDialog, kPageDialog}) {
    SCOPED_TRACE(kind.name);
    const OpenedDialog opened = OpenDialog(kind);
    ASSERT_NE(opened.window, nullptr);
    TypeText("12");
    ASSERT_EQ(WaitForText(opened.field, "12"), "12");
    PostMessageA(opened.window, WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), 0);
    ASSERT_EQ(AwaitPostedMessages(main), "");
    EXPECT_TRUE(IsWindowVisible(opened.window));
    EXPECT_EQ(TextOf(opened.field), "12");
    EXPECT_TRUE(CapturesOnceQuiet().empty());
    PostMessageA(opened.window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitForGone(opened.window));
  }
}

// Coming back to a dialog by its title bar gives the focus to its field again.
TEST_F(Dialogs, ClickOnTheTitleBarGivesTheFocusBackToTheField) {
  OpenedDialog search;
  OpenedDialog page;
  ASSERT_NO_FATAL_FAILURE(OpenBothFromMenu(search, page));
  for (const OpenedDialog* dialog : {&search, &page}) {
    const RECT r = RectOf(dialog->window);
    ClickAt(r.left + 60,
            r.top + GetSystemMetrics(SM_CYFIXEDFRAME) + GetSystemMetrics(SM_CYSIZE) / 2);
    EXPECT_TRUE(WaitUntil([&] { return FocusIsIn(dialog->input); }))
        << ClassOf(dialog->window) << " did not give the focus to its field";
  }
}

TEST_F(Dialogs, BothDialogsCloseEachOnItsOwn) {
  for (bool searchFirst : {true, false}) {
    SCOPED_TRACE(searchFirst ? "search closed first" : "page closed first");
    OpenedDialog search;
    OpenedDialog page;
    ASSERT_NO_FATAL_FAILURE(OpenBothFromMenu(search, page));
    const OpenedDialog& first = searchFirst ? search : page;
    const OpenedDialog& second = searchFirst ? page : search;
    ASSERT_TRUE(ClickAndSeeClosed(first.window, ChildWithText(first.window, kCloseButtonLabel)));
    EXPECT_TRUE(IsWindowVisible(second.window));
    ASSERT_TRUE(
        ClickAndSeeClosed(second.window, ChildWithText(second.window, kCloseButtonLabel)));
    EXPECT_EQ(WaitForExit(program, 0), static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_TRUE(IconPresent(main));
  }
}

}  // namespace
