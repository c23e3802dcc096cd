// Long runs: thousands of dialog openings, menu shows, Info boxes and repaints must leave the
// program's memory and handle count where they were, and the program must still end with 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/e2e/expected.h"
#include "tests/e2e/program_fixture.h"

namespace {

// Growth of private bytes allowed over a whole measured run, after a warm-up. Between two
// measurements of a sound program Wine's figures move by at most a page (4 KiB). Measured
// under Wine by leaving the release out: a popup menu not destroyed costs about 540 bytes,
// a brush not deleted about 90 bytes. A window with its controls takes kilobytes.
// 256 bytes a cycle over 1,000 dialog cycles: a lost window, control or DC each cycle. A
// lost brush (one painting per opening) stays under it and is left to the repaint run.
constexpr long kDialogBound = 256 * 1024;
// 256 bytes a show over 500 shows: a lost menu gives twice as much.
constexpr long kMenuBound = 128 * 1024;
// 640 bytes a box over 100 boxes: a message box is a whole dialog window with controls.
constexpr long kInfoBound = 64 * 1024;
// 26 bytes a repaint over 10,000 repaints: a lost brush gives three and a half times that.
constexpr long kRepaintBound = 256 * 1024;
// Windows counts single handles and Wine's own (events, mappings) may come and go; under
// Wine the figure is the handle table's size, which a handle lost each cycle would double.
constexpr long kHandleBound = 4;

constexpr int kWarmUpCycles = 50;
constexpr int kDialogCycles = 1000;
constexpr int kMenuShows = 500;
constexpr int kInfoBoxes = 100;
constexpr int kRepaints = 10000;

void PrintFigures(const char* what, int cycles, const ProcessFigures& before,
                  const ProcessFigures& after, ULONGLONG elapsedMs) {
  std::printf("[ figures  ] %s: %d cycles in %llu ms; private bytes %lu -> %lu (%+ld), "
              "working set %lu -> %lu, handles %lu -> %lu\n",
              what, cycles, elapsedMs, static_cast<unsigned long>(before.privateBytes),
              static_cast<unsigned long>(after.privateBytes),
              static_cast<long>(after.privateBytes) - static_cast<long>(before.privateBytes),
              static_cast<unsigned long>(before.workingSet),
              static_cast<unsigned long>(after.workingSet),
              static_cast<unsigned long>(before.handles),
              static_cast<unsigned long>(after.handles));
  std::fflush(stdout);
}

constexpr DialogKind kDialogs[] = {kSearchDialog, kPageDialog};

class Soak : public ProgramTest {
 protected:
  ProcessFigures Figures() const { return FiguresOf(program.info.hProcess); }

  void ExpectFlat(const char* what, int cycles, long memoryBound, const ProcessFigures& before,
                  const ProcessFigures& after, ULONGLONG elapsedMs) {
    PrintFigures(what, cycles, before, after, elapsedMs);
    EXPECT_LT(static_cast<long>(after.privateBytes) - static_cast<long>(before.privateBytes),
              memoryBound)
        << what;
    EXPECT_LE(std::labs(static_cast<long>(after.handles) - static_cast<long>(before.handles)),
              kHandleBound)
        << what;
  }

  // One opening and closing; odd cycles close by the Close button, even ones by WM_CLOSE
  // (the title bar's close box).
  bool DialogCycle(const DialogKind& kind, int cycle) {
    const OpenedDialog opened = OpenDialog(kind, OpenWay::kCommand, DialogReady::kControlsMade);
    HWND dialog = opened.window;
    if (dialog == nullptr) {
      ADD_FAILURE() << kind.name << " did not open in cycle " << cycle;
      return false;
    }
    if (cycle % 2 == 1) {
      PressButton(opened.close);
    } else {
      PostMessageA(dialog, WM_CLOSE, 0, 0);
    }
    if (!WaitForGone(dialog, Limits::kAction, Polling::kTight)) {
      ADD_FAILURE() << kind.name << " did not close in cycle " << cycle;
      return false;
    }
    return true;
  }

  bool MenuCycle(int cycle) {
    if (OpenMenu() == nullptr) {
      ADD_FAILURE() << "the menu did not open in cycle " << cycle;
      return false;
    }
    TapKey(VK_ESCAPE);
    if (!WaitForMenuClosed(pid(), Limits::kAction, Polling::kTight)) {
      ADD_FAILURE() << "the menu did not close in cycle " << cycle;
      return false;
    }
    return true;
  }

  // Even cycles choose "Info.." from the menu, odd ones send its command directly.
  bool InfoCycle(int cycle) {
    if (cycle % 2 == 0) {
      if (OpenMenu() == nullptr) {
        ADD_FAILURE() << "the menu did not open in cycle " << cycle;
        return false;
      }
      TapKey('I');
    } else {
      PostMessageA(main, WM_COMMAND, kCommandInfo, 0);
    }
    HWND ok = nullptr;
    HWND box = WaitForBox(pid(), ok);
    if (box == nullptr) {
      ADD_FAILURE() << "the Info box did not open in cycle " << cycle;
      return false;
    }
    PressButton(ok);
    if (!WaitForGone(box, Limits::kAction, Polling::kTight)) {
      ADD_FAILURE() << "the Info box did not close in cycle " << cycle;
      return false;
    }
    return true;
  }

  // Repaints the whole dialog, its background and its controls, before returning.
  static void Repaint(HWND dialog) {
    RedrawWindow(dialog, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
  }
};

TEST_F(Soak, DialogsOpenAndCloseAThousandTimesEach) {
  for (const DialogKind& kind : kDialogs) {
    SCOPED_TRACE(kind.name);
    for (int i = 0; i < kWarmUpCycles; ++i) {
      ASSERT_TRUE(DialogCycle(kind, i));
    }
    const ProcessFigures before = Figures();
    const ULONGLONG start = GetTickCount64();
    for (int i = 0; i < kDialogCycles; ++i) {
      ASSERT_TRUE(DialogCycle(kind, i));
    }
    ExpectFlat(kind.name, kDialogCycles, kDialogBound, before, Figures(),
               GetTickCount64() - start);
  }
  EXPECT_EQ(ExitProgram(), 0u);
}

TEST_F(Soak, TrayMenuShowsFiveHundredTimes) {
  for (int i = 0; i < kWarmUpCycles; ++i) {
    ASSERT_TRUE(MenuCycle(i));
  }
  const ProcessFigures before = Figures();
  const ULONGLONG start = GetTickCount64();
  for (int i = 0; i < kMenuShows; ++i) {
    ASSERT_TRUE(MenuCycle(i));
  }
  ExpectFlat("tray menu", kMenuShows, kMenuBound, before, Figures(), GetTickCount64() - start);
  EXPECT_EQ(ExitProgram(), 0u);
}

TEST_F(Soak, InfoBoxOpensAndClosesAHundredTimes) {
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(InfoCycle(i));
  }
  const ProcessFigures before = Figures();
  const ULONGLONG start = GetTickCount64();
  for (int i = 0; i < kInfoBoxes; ++i) {
    ASSERT_TRUE(InfoCycle(i));
  }
  ExpectFlat("Info box", kInfoBoxes, kInfoBound, before, Figures(), GetTickCount64() - start);
  EXPECT_EQ(ExitProgram(), 0u);
}

// The system cannot tell from outside how many brushes or DCs the program holds, so each
// painting's brush is checked by its memory: every repaint makes and must delete one.
TEST_F(Soak, RepaintsGiveBackTheirBrushes) {
  HWND dialogs[2] = {};
  for (int d = 0; d < 2; ++d) {
    dialogs[d] = OpenDialog(kDialogs[d], OpenWay::kCommand, DialogReady::kControlsMade).window;
    ASSERT_NE(dialogs[d], nullptr) << kDialogs[d].name;
  }
  for (int i = 0; i < kWarmUpCycles; ++i) {
    Repaint(dialogs[0]);
    Repaint(dialogs[1]);
  }
  const ProcessFigures before = Figures();
  const ULONGLONG start = GetTickCount64();
  for (int i = 0; i < kRepaints; ++i) {
    Repaint(dialogs[i % 2]);
  }
  ExpectFlat("repaints", kRepaints, kRepaintBound, before, Figures(), GetTickCount64() - start);
  EXPECT_TRUE(IsWindow(dialogs[0]) && IsWindow(dialogs[1]));
  // The program still shows its menu afterwards, so its painting still has what it needs.
  ASSERT_TRUE(MenuCycle(0));
  EXPECT_EQ(ExitProgram(), 0u);
}

}  // namespace
