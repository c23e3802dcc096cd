// The boxes the program shows by themselves: the Info box, and the fatal error boxes, each
// brought about as it comes to a user or as a taskbar that refuses the icon brings it. The page
// dialog's notice is the page dialog's own (page_dialog_test.cpp); the fatal boxes of a taskbar
// that has ended are the taskbar's (taskbar_test.cpp).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "tests/e2e/expected.h"
#include "tests/e2e/program_fixture.h"
#include "tests/e2e/recorded_taskbar_fixture.h"

namespace {

constexpr int kForeignHotkeyId = 77;

// Ctrl+Shift+R held by another program (here the driver) for as long as the record lives, so
// one failure stays in its row.
struct HeldHotkey {
  bool held = RegisterHotKey(nullptr, kForeignHotkeyId, MOD_CONTROL | MOD_SHIFT, 'R') != 0;
  HeldHotkey() = default;
  HeldHotkey(const HeldHotkey&) = delete;
  HeldHotkey& operator=(const HeldHotkey&) = delete;
  ~HeldHotkey() {
    if (held) {
      UnregisterHotKey(nullptr, kForeignHotkeyId);
    }
  }
};

// Wine keeps the names of window classes in its global atom table. With every atom of it taken
// (here by the driver, for as long as the record lives) no class can be registered, as on a
// system whose atom table has run full.
struct FullAtomTable {
  std::vector<ATOM> atoms;
  FullAtomTable() {
    constexpr unsigned kMostAtoms = 0x10000;
    char name[40];
    for (unsigned i = 0; i < kMostAtoms; ++i) {
      std::snprintf(name, sizeof name, "e2e driver: atom %u", i);
      const ATOM atom = GlobalAddAtomA(name);
      if (atom == 0) {
        break;
      }
      atoms.push_back(atom);
    }
  }
  FullAtomTable(const FullAtomTable&) = delete;
  FullAtomTable& operator=(const FullAtomTable&) = delete;
  ~FullAtomTable() {
    for (ATOM atom : atoms) {
      GlobalDeleteAtom(atom);
    }
  }
  // Whether a class of the driver's own is refused now.
  static bool RefusesClasses() {
    WNDCLASSA probe = {};
    probe.lpfnWndProc = DefWindowProcA;
    probe.lpszClassName = "e2e driver: class probe";
    if (RegisterClassA(&probe) == 0) {
      return true;
    }
    UnregisterClassA(probe.lpszClassName, nullptr);
    return false;
  }
};

using Boxes = ProgramTest;

TEST_F(Boxes, InfoBoxShowsTheTwoLinesUnderTheProgramName) {
  ChooseFromMenu('I');
  HWND box = WaitForWindow(pid(), kMessageBoxClass);
  ASSERT_NE(box, nullptr);
  ExpectBox(box, kProgramName, kInfoText, kInfoIcon, main);
  ClickCentre(BoxButton(box));
  EXPECT_TRUE(WaitForGone(box)) << "the Info box stayed after OK";
  EXPECT_TRUE(StillRunning(program));
}

// Each row starts the program itself, after what its start is to meet; the ways a row brings
// its box about are the fixture's, for the table to name.
class FatalBoxes : public ProgramTest {
 public:
  // Another program holds Ctrl+Shift+R when the program starts.
  void StartWithTheHotkeyTaken() {
    hotkey = std::make_unique<HeldHotkey>();
    ASSERT_TRUE(hotkey->held) << "the rig: the driver could not take the hotkey";
    ASSERT_TRUE(StartProgram(program));
    HWND ok = nullptr;
    ASSERT_NE(WaitForBox(pid(), ok), nullptr) << "no box";
    // The icon added just before stays while the box is up.
    EXPECT_TRUE(IconPresent(FirstWindowOf(pid(), kMainClass)));
  }
  // The system's atom table is full when the program starts: its first window class is
  // refused. The table is freed once the box is up, so that nothing else meets it full.
  void StartWithTheAtomTableFull() {
    atomTable = std::make_unique<FullAtomTable>();
    ASSERT_TRUE(FullAtomTable::RefusesClasses())
        << "the rig: a class still registers after " << atomTable->atoms.size() << " atoms";
    ASSERT_TRUE(StartProgram(program));
    HWND ok = nullptr;
    ASSERT_NE(WaitForBox(pid(), ok), nullptr) << "no box";
    atomTable.reset();
    EXPECT_TRUE(ProcessWindows(pid(), kMainClass).empty()) << "a main window without its class";
  }
  // Another program removes the icon, and then the user chooses Exit.
  void RemoveTheIconBeforeExit() {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(RemoveIcon(main));
    ChooseFromMenu('Z');
  }

 protected:
  bool StartsAtSetUp() const override { return false; }
  std::unique_ptr<HeldHotkey> hotkey;
  std::unique_ptr<FullAtomTable> atomTable;
};

// A fatal box comes as a row brings it about; each row ends with the box, OK, and the end with
// code 1 (ExpectFatalBox).
TEST_F(FatalBoxes, EachFatalErrorShowsItsBoxAndEndsWithCodeOne) {
  struct Row {
    const char* name;
    const wchar_t* text;
    void (FatalBoxes::*bringAbout)();
  };
  const Row rows[] = {
      {"the hotkey taken by another program at the start", kHotkeyFailed,
       &FatalBoxes::StartWithTheHotkeyTaken},
      {"the icon removed by another program before Exit", kRemoveFailed,
       &FatalBoxes::RemoveTheIconBeforeExit},
      {"the atom table full at the start", kClassFailed, &FatalBoxes::StartWithTheAtomTableFull},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NO_FATAL_FAILURE((this->*row.bringAbout)());
    ExpectFatalBox(program, row.text);
    StopProgram(program);
    hotkey.reset();
    atomTable.reset();
  }
}

// The taskbar refusing the icon's add at start or its removal at Exit, as the stand-in
// taskbar can: each a fatal box.
using FatalBoxesAtTheTaskbar = RecordedTaskbarTest;

// A refusal at either end of the icon's life is fatal, and nothing more is asked.
TEST_F(FatalBoxesAtTheTaskbar, RefusedAddAtStartAndRefusedDeleteAtExitAreFatal) {
  struct Row {
    const char* name;
    DWORD refused;
    bool exitFirst;
    const wchar_t* text;
    const char* requests;
  };
  const Row rows[] = {
      {"the add refused at start", NIM_ADD, false, kAddFailed, "NIM_ADD refused"},
      {"the delete refused at Exit", NIM_DELETE, true, kRemoveFailed,
       "NIM_ADD, NIM_DELETE refused"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NO_FATAL_FAILURE(StartRow());
    taskbar->RefuseEvery(row.refused);
    if (row.exitFirst) {
      ASSERT_NO_FATAL_FAILURE(StartAndSettle());
      ChooseFromMenu('Z');
    } else {
      ASSERT_NO_FATAL_FAILURE(StartWatched());
    }
    ASSERT_NO_FATAL_FAILURE(ExpectFatalBox(program, row.text));
    EXPECT_EQ(Sequence(Record()), row.requests);
  }
}

}  // namespace
