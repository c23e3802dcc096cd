// The suites' fixture, a fresh marrowquill.exe for each test ended on every path, with the
// actions and checks that several suites share: opening a dialog, the menu, Exit, the boxes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/driver.h"

// Compares two pictures of the screen; on a difference saves both where the log says.
inline void ExpectSameShot(const std::string& what, const ScreenShot& shown,
                           const ScreenShot& expected) {
  ASSERT_FALSE(shown.pixels.empty()) << what << ": the program's side was never drawn";
  ASSERT_FALSE(expected.pixels.empty()) << what << ": the driver's side was never drawn";
  if (shown.pixels == expected.pixels) {
    return;
  }
  const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  ADD_FAILURE() << what << ": the screen shows otherwise than expected; pictures: shown "
                << SaveShot(name + "-" + what + "-shown", shown) << ", expected "
                << SaveShot(name + "-" + what + "-expected", expected);
}

// The three reference icons the driver took from boxes of its own: each drawn, and each told
// apart from the others on the screen, so that a box's icon compared with them says which it
// is. About the rig, not the program.
inline void ExpectReferenceIconsApart() {
  const UINT types[] = {MB_ICONWARNING, MB_ICONINFORMATION, MB_ICONERROR};
  for (UINT type : types) {
    ASSERT_FALSE(ReferenceIcon(type).pixels.empty())
        << "the rig: the driver's own box of icon type " << type << " showed no icon";
    for (UINT other : types) {
      ASSERT_TRUE(other == type || ReferenceIcon(other).pixels != ReferenceIcon(type).pixels)
          << "the rig: the icons of types " << type << " and " << other
          << " cannot be told apart from the screen";
    }
  }
}

// A box as the user sees it: its caption and text in Unicode, its one button (OK), its icon
// compared with those of boxes of each type the driver showed itself before the test, and its
// owner.
inline void ExpectBox(HWND box, const wchar_t* caption, const wchar_t* text, UINT iconType,
                      const void* owner) {
  ASSERT_NE(box, nullptr) << "no box";
  const ShownBox shown = ReadShownBox(box);
  EXPECT_EQ(shown.caption, caption);
  EXPECT_EQ(shown.text, text);
  EXPECT_EQ(static_cast<const void*>(GetWindow(box, GW_OWNER)), owner) << "the box's owner";
  const std::vector<HWND> buttons = VisibleButtons(box);
  EXPECT_EQ(buttons.size(), 1u) << "the box shows other buttons than OK alone";
  for (HWND button : buttons) {
    EXPECT_EQ(GetDlgCtrlID(button), IDOK) << "a button \"" << Utf8Of(ShownText(button))
                                          << "\" that is not OK";
  }
  struct IconType {
    UINT type;
    const char* name;
  };
  const IconType types[] = {{MB_ICONWARNING, "exclamation mark"},
                            {MB_ICONINFORMATION, "information"},
                            {MB_ICONERROR, "stop sign"}};
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const ScreenShot icon = BoxIconShot(box);
  ASSERT_FALSE(icon.pixels.empty()) << "the box shows no icon";
  for (const IconType& other : types) {
    const ScreenShot& reference = ReferenceIcon(other.type);
    if (other.type != iconType && icon.pixels == reference.pixels) {
      ADD_FAILURE() << "the box shows the " << other.name << " icon; pictures: shown "
                    << SaveShot(test + "-box-icon-shown", icon) << ", that icon "
                    << SaveShot(test + "-box-icon-" + other.name, reference);
    }
  }
  ExpectSameShot("box icon", icon, ReferenceIcon(iconType));
}

// A fatal error as the user meets it: the error box with the text, and after OK, two pauses
// of half a second, the end with code 1.
inline void ExpectFatalBox(const RunningProgram& program, const wchar_t* text) {
  HWND ok = nullptr;
  HWND box = WaitForBox(program.info.dwProcessId, ok);
  ASSERT_NE(box, nullptr) << "no box";
  ExpectBox(box, kErrorCaption, text, kErrorIcon, nullptr);
  // Reading the box waited for its icon to be drawn and still: the program waits for OK.
  EXPECT_TRUE(StillRunning(program)) << "the program ended while its box was up, before OK";
  const ULONGLONG pressed = GetTickCount64();
  PressButton(ok);
  EXPECT_EQ(WaitForExit(program, Limits::kActionMax), 1u);
  EXPECT_GE(GetTickCount64() - pressed, 900u) << "the pauses between OK and the end";
}

// A top-level window of the program's: its class style, and its styles as the platform reports
// them beside those of a window the driver makes with the style the program asks for (the
// platform adds bits of its own, such as the caption of an overlapped window).
inline void ExpectTopLevelStyle(HWND window, DWORD style) {
  EXPECT_EQ(GetClassLongA(window, GCL_STYLE), kClassStyle)
      << std::hex << GetClassLongA(window, GCL_STYLE);
  static const ATOM plainClass = [] {
    WNDCLASSA plain = {};
    plain.lpfnWndProc = DefWindowProcA;
    plain.lpszClassName = "e2e driver: plain window";
    return RegisterClassA(&plain);
  }();
  HWND own = CreateWindowExA(0, "e2e driver: plain window", "e2e driver: same style", style, 0,
                             0, 100, 60, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(own, nullptr) << "the driver could not make a window of class " << plainClass;
  EXPECT_EQ(StyleOf(window) & ~WS_VISIBLE, StyleOf(own) & ~WS_VISIBLE)
      << std::hex << StyleOf(window) << " beside the driver's " << StyleOf(own);
  EXPECT_EQ(ExStyleOf(window), ExStyleOf(own))
      << std::hex << ExStyleOf(window) << " beside the driver's " << ExStyleOf(own);
  DestroyWindow(own);
}

// The dialog's controls as the rows give them, in order, each with identifier 0.
inline void ExpectControls(HWND dialog, const ControlRow* rows, size_t count) {
  const std::vector<HWND> controls = ChildWindows(dialog);
  ASSERT_EQ(controls.size(), count);
  for (size_t i = 0; i < count; ++i) {
    const ControlRow& row = rows[i];
    SCOPED_TRACE(testing::Message() << row.className << " \"" << Utf8Of(row.text) << "\"");
    HWND control = controls[i];
    EXPECT_EQ(lstrcmpiA(ClassOf(control).c_str(), row.className), 0) << ClassOf(control);
    EXPECT_EQ(ShownText(control), row.text);
    int width = row.width;
    int height = row.height;
    if (row.label) {
      const SIZE text = ExtentInUiFont(std::wstring(row.text));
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
    EXPECT_EQ(GetWindowLongA(control, GWL_ID), 0);
    EXPECT_EQ(GetDlgCtrlID(control), 0);
  }
}

// A dialog just opened, as created: its window, its place centred in the work area, its
// controls in order, its field's limit and the focus in the field. The suite's rig gives it a
// work area of odd size away from the screen's origin, so that centring in it and centring on
// the screen come out apart; and the label sizes tell the program's font from the screen's.
inline void ExpectDialogAsCreated(const OpenedDialog& opened, const DialogKind& kind) {
  HWND dialog = opened.window;
  ASSERT_NE(dialog, nullptr) << "the " << kind.name << " did not open";
  const RECT area = WorkArea();
  ASSERT_TRUE(area.left > 0 && area.top > 0 && (area.right - area.left) % 2 != 0 &&
              (area.bottom - area.top) % 2 != 0)
      << "the rig: the work area is " << area.left << "," << area.top << " to " << area.right
      << "," << area.bottom;
  bool fontsApart = false;
  for (size_t i = 0; i < kind.controlCount; ++i) {
    const std::wstring text = kind.controls[i].text;
    fontsApart = fontsApart || (kind.controls[i].label &&
                                ExtentInUiFont(text).cx != ExtentInSystemFont(text).cx);
  }
  ASSERT_TRUE(fontsApart) << "the rig: no label of the " << kind.name
                          << " measures otherwise in the screen's font";

  EXPECT_EQ(ClassOf(dialog), kind.className);
  EXPECT_EQ(ShownText(dialog), kind.title);
  EXPECT_EQ(GetParent(dialog), nullptr);
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), nullptr);
  // A title bar with the window menu and a minimize box, but no sizing border.
  EXPECT_EQ(StyleOf(dialog) & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME),
            WS_SYSMENU | WS_MINIMIZEBOX);
  ExpectTopLevelStyle(dialog, kDialogStyle);
  const RECT outer = RectOf(dialog);
  EXPECT_EQ(outer.right - outer.left, kDialogWidth);
  EXPECT_EQ(outer.bottom - outer.top, kind.height);
  const POINT corner = CentredCorner(kDialogWidth, kind.height);
  EXPECT_EQ(outer.left, corner.x);
  EXPECT_EQ(outer.top, corner.y);

  ExpectControls(dialog, kind.controls, kind.controlCount);
  ASSERT_NE(opened.field, nullptr) << "the input control has no edit field";
  EXPECT_EQ(SendMessageA(opened.field, EM_GETLIMITTEXT, 0, 0), kind.textLimit);
  EXPECT_EQ(FocusOf(dialog), opened.field);
}

// How a test opens a dialog: its command posted as the menu entry sends it, the menu entry
// chosen by its access key, or the hotkey pressed through the X server (the search dialog).
enum class OpenWay { kCommand, kMenu, kHotkey };

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TakeReferenceIcons();
    ASSERT_NO_FATAL_FAILURE(ExpectReferenceIconsApart());
    ASSERT_NO_FATAL_FAILURE(TakeReferences());
    TakeCaptures();
    if (StartsAtSetUp()) {
      ASSERT_NO_FATAL_FAILURE(Start());
    }
  }

  // What a test compares with that the driver shows itself, taken before the program starts.
  virtual void TakeReferences() {}
  // False for a suite whose tests start the program themselves, after setting up what it
  // meets at its start.
  virtual bool StartsAtSetUp() const { return true; }
  // True for the tests that read the program's call record (call_record.h).
  virtual bool RecordsCalls() const { return false; }

  // Starts the program and waits for its main window and its icon.
  void Start() {
    ASSERT_TRUE(StartProgram(program, ProgramPath(),
                             RecordsCalls() ? CallRecording::kOn : CallRecording::kOff));
    main = WaitForIcon(pid());
    ASSERT_NE(main, nullptr) << "the main window or its icon did not appear";
  }
  void TearDown() override { StopProgram(program); }

  DWORD pid() const { return program.info.dwProcessId; }

  // Opens the dialog the given way and waits until it is complete, with the focus in its
  // field (or as far as asked); all null, and a failure that says what was seen, if it did not
  // come. The default way posts the menu entry's command, for tests whose subject is what
  // follows the opening, often many times over.
  OpenedDialog OpenDialog(const DialogKind& kind, OpenWay way = OpenWay::kCommand,
                          DialogReady ready = DialogReady::kFocusInField) {
    switch (way) {
      case OpenWay::kCommand:
        PostMessageA(main, WM_COMMAND, kind.command, 0);
        break;
      case OpenWay::kMenu:
        ChooseFromMenu(kind.accessKey);
        break;
      case OpenWay::kHotkey:
        if (!PressHotkey()) {
          ADD_FAILURE() << "xdotool could not press the keys";
          return OpenedDialog{};
        }
        break;
    }
    OpenedDialog opened = WaitForDialog(pid(), kind, ready);
    if (!opened.complete) {
      ADD_FAILURE() << "the " << kind.name << " did not open complete; seen: " << opened.seen;
      return OpenedDialog{};
    }
    return opened;
  }

  // Opens the tray menu as a right press on the icon would, and waits until its loop takes
  // keys. The press is posted as the message the shell sends for it: that reaches the program
  // also when its icon has been removed or the taskbar ended, and the menu opens wherever the
  // test put the pointer. Real clicks on the icon are the icon suite's and the first-run check's.
  HWND OpenMenu() {
    PostTrayMouse(main, WM_RBUTTONDOWN);
    return WaitForMenuLoop(pid());
  }

  // Chooses a menu entry by its access key, as the user would.
  void ChooseFromMenu(WORD accessKey) {
    ASSERT_NE(OpenMenu(), nullptr) << "the tray menu did not open";
    TapKey(accessKey);
    ASSERT_TRUE(WaitForMenuClosed(pid())) << "the menu did not close";
  }

  // Chooses "Zakończ" and waits for the end of the process.
  DWORD ExitProgram() {
    ChooseFromMenu('Z');
    return WaitForExit(program);
  }

  // Chooses "Zakończ" with the taskbar's process held still, and returns the exit code. Wine
  // drops the icons of a destroyed window by itself, so the icon's absence after the end
  // proves nothing; instead the program is seen asking the taskbar to remove its icon while
  // its main window still lives: it has released its hotkey, its exit has begun, yet it stays
  // until the taskbar answers, and its window still answers messages meanwhile.
  DWORD ExitWatchingTheIcon() {
    const DWORD taskbar = TaskbarOwner();
    if (taskbar == 0 || OpenMenu() == nullptr) {
      ADD_FAILURE() << "no taskbar, or the tray menu did not open";
      return STILL_ACTIVE;
    }
    FrozenProcess frozen(taskbar);
    EXPECT_FALSE(frozen.threads.empty()) << "the rig could not hold the taskbar's process";
    TapKey('Z');
    EXPECT_TRUE(WaitUntil([] { return !HotkeyTaken(); })) << "the program kept its hotkey";
    DWORD_PTR result = 0;
    const bool answered = SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL,
                                              Scaled(Limits::kAction), &result) != 0;
    EXPECT_TRUE(answered && IsWindow(main))
        << "the main window went without the program asking the taskbar to remove its icon";
    frozen.Thaw();
    return WaitForExit(program);
  }

  RunningProgram program{};
  HWND main = nullptr;
};
