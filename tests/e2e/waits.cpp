/*
 * Polls the program, its windows and its records until a condition holds or the scaled time runs
 * out. Conditions write what they find into locals captured by reference, so after a timeout those
 * hold the last look, and many waits turn a half-met look into null before returning. Waits taking
 * a limit want it unscaled, since it is multiplied here. The later helpers combine such waits with
 * input, posted messages or screen copies to learn that the program has caught up.
 */
#include "tests/e2e/waits.h"

#include <algorithm>
#include <cstdlib>

#include "tests/e2e/call_record.h"
#include "tests/e2e/expected.h"
#include "tests/e2e/input.h"
#include "tests/e2e/pixels.h"
#include "tests/e2e/program.h"
#include "tests/e2e/rig_bridges.h"
#include "tests/e2e/window_reading.h"

namespace {

DWORD TimeScale() {
  static const DWORD scale = [] {
    char text[16] = {};
    const DWORD n = GetEnvironmentVariableA("MQ_E2E_TIME_SCALE", text, sizeof text);
    // A result of sizeof text or more means the value did not fit and text is not usable, so the
    // scale stays 1.
    const long value = n > 0 && n < sizeof text ? std::strtol(text, nullptr, 10) : 1;
    // Values out of range fall back to 1 and are not clamped: "3" gives 3, "250" gives 1.
    return value >= 1 && value <= 100 ? static_cast<DWORD>(value) : 1;
  }();
  return scale;
}

// Looks after each pause, the first pause the given one and each next twice as long, up to the
// longest: a step that comes at once is seen at once, and a long wait on a busy machine does not
// take the processor from what it waits for.
bool Poll(const std::function<bool()>& condition, DWORD waitMs, DWORD pauseMs, DWORD longestMs) {
  const ULONGLONG end = GetTickCount64() + Scaled(waitMs);
  // The condition is tested before the clock, so it is looked at at least once, even with a wait
  // of 0, and once more after the sleep that passes the end. Pauses of 1 up to 16 run 1, 2, 4, 8,
  // 16, 16; they are not scaled.
  for (DWORD pause = pauseMs;; pause = pause * 2 < longestMs ? pause * 2 : longestMs) {
    if (condition()) {
      return true;
    }
    if (GetTickCount64() >= end) {
      return false;
    }
    Sleep(pause);
  }
}

}  // namespace

// The product is 32 bits wide: at scale 100, ms must stay below about 42.9 million or it wraps.
DWORD Scaled(DWORD ms) { return ms * TimeScale(); }

bool WaitUntil(const std::function<bool()>& condition, DWORD waitMs) {
  return Poll(condition, waitMs, 20, 20);
}

bool WaitTightly(const std::function<bool()>& condition, DWORD waitMs) {
  return Poll(condition, waitMs, 1, 16);
}

namespace {

bool WaitPolling(Polling polling, const std::function<bool()>& condition, DWORD waitMs) {
  return polling == Polling::kTight ? WaitTightly(condition, waitMs)
                                    : WaitUntil(condition, waitMs);
}

}  // namespace

void Pause(DWORD ms) { Sleep(Scaled(ms)); }

// STILL_ACTIVE means either that there is no process handle or that the program had not ended in
// time.
DWORD WaitForExit(const RunningProgram& program, DWORD waitMs) {
  if (program.info.hProcess == nullptr) {
    return STILL_ACTIVE;
  }
  WaitForSingleObject(program.info.hProcess, Scaled(waitMs));
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(program.info.hProcess, &code);
  return code;
}

HWND WaitForWindow(DWORD pid, const std::string& className, DWORD waitMs) {
  HWND found = nullptr;
  WaitUntil([&] { return (found = VisibleWindowOf(pid, className)) != nullptr; }, waitMs);
  return found;
}

HWND WaitForIcon(DWORD pid, DWORD waitMs) {
  HWND main = nullptr;
  // The window can be there before its icon, so main alone proves nothing; the result hangs on
  // present.
  const bool present = WaitUntil(
      [&] {
        main = FirstWindowOf(pid, kMainClass);
        return main != nullptr && IconPresent(main);
      },
      waitMs);
  return present ? main : nullptr;
}

HWND WaitForTrayIconWindow(DWORD waitMs) {
  HWND icon = nullptr;
  WaitUntil([&] { return (icon = TrayIconWindow()) != nullptr; }, waitMs);
  return icon;
}

HWND WaitForMenuLoop(DWORD pid, DWORD waitMs) {
  HWND menu = nullptr;
  // The menu's window can exist before its loop takes keys, and a key sent then could be lost.
  // Hence both tests, and null if only the first was met.
  return WaitTightly([&] { return (menu = FindPopupMenu(pid)) != nullptr && InMenuLoop(menu); },
                     waitMs)
             ? menu
             : nullptr;
}

// Returns the text last read, matching or not, so the caller must compare it.
std::string WaitForText(HWND window, const std::string& cp1250Text, DWORD waitMs) {
  std::string held;
  WaitUntil([&] { return (held = TextOf(window)) == cp1250Text; }, waitMs);
  return held;
}

bool WaitForMenuClosed(DWORD pid, DWORD waitMs, Polling polling) {
  return WaitPolling(polling, [&] { return FindPopupMenu(pid) == nullptr; }, waitMs);
}

bool WaitForGone(HWND window, DWORD waitMs, Polling polling) {
  return WaitPolling(polling, [&] { return !IsWindow(window); }, waitMs);
}

bool ClickAndSeeClosed(HWND window, HWND button) {
  ClickCentre(button);
  return WaitForGone(window);
}

HWND WaitForBox(DWORD pid, HWND& ok, DWORD waitMs) {
  HWND box = nullptr;
  ok = nullptr;
  WaitTightly(
      [&] {
        box = VisibleWindowOf(pid, kMessageBoxClass);
        ok = box == nullptr ? nullptr : BoxButton(box);
        return ok != nullptr;
      },
      waitMs);
  return ok == nullptr ? nullptr : box;
}

OpenedDialog WaitForDialog(DWORD pid, const DialogKind& kind, DialogReady ready, DWORD waitMs) {
  OpenedDialog opened;
  WaitTightly(
      [&] {
        // Each look starts empty, so a dialog that vanished between looks leaves no old handles
        // behind. After a timeout the last look is returned with complete false and seen telling
        // how far it came.
        opened = OpenedDialog{};
        opened.window = VisibleWindowOf(pid, kind.className);
        if (opened.window == nullptr) {
          opened.seen = std::string("no visible window of class ") + kind.className;
          return false;
        }
        const std::vector<HWND> controls = ChildWindows(opened.window);
        // This one check guards all three indexes, which holds only while closeIndex is the
        // highest of them.
        if (controls.size() <= kind.closeIndex) {
          opened.seen = "the window with " + std::to_string(controls.size()) + " controls";
          return false;
        }
        opened.input = controls[kind.inputIndex];
        opened.field = FieldOf(opened.input);
        opened.action = controls[kind.actionIndex];
        opened.close = controls[kind.closeIndex];
        HWND focus = FocusOf(opened.window);
        opened.seen = "all its controls, the focus on " +
                      (focus == nullptr ? std::string("no window") : "a " + ClassOf(focus));
        opened.complete = opened.field != nullptr &&
                          (ready == DialogReady::kControlsMade || FocusIsIn(opened.input));
        return opened.complete;
      },
      waitMs);
  return opened;
}

// Posted messages are taken in order, so once the Info box asked for here appears, those posted
// earlier to the same window have been taken. Returns an empty string on success, else the reason.
std::string AwaitPostedMessages(HWND mainWindow) {
  DWORD pid = 0;
  GetWindowThreadProcessId(mainWindow, &pid);
  PostMessageA(mainWindow, WM_COMMAND, kCommandInfo, 0);
  HWND info = nullptr;
  if (!WaitUntil([&] {
        for (HWND box : ProcessWindows(pid, kMessageBoxClass)) {
          // The owner tells this box from one opened over another window, such as a dialog's
          // notice.
          if (IsWindowVisible(box) && GetWindow(box, GW_OWNER) == mainWindow && BoxButton(box)) {
            info = box;
          }
        }
        return info != nullptr;
      })) {
    return "the Info box asked for after the posted messages did not come";
  }
  PressButton(BoxButton(info));
  if (!WaitForGone(info)) {
    return "the Info box asked for after the posted messages stayed after OK";
  }
  return "";
}

std::string WaitForIdleRecord(const RunningProgram& program, std::vector<RecordedCall>& record,
                              DWORD waitMs) {
  // Calls nested in another have a depth above 0 and are skipped. The pointer leads into record,
  // so it must be fetched again whenever record is replaced.
  const auto lastOutside = [&]() -> const RecordedCall* {
    for (size_t i = record.size(); i > 0; --i) {
      if (record[i - 1].depth == 0) {
        return &record[i - 1];
      }
    }
    return nullptr;
  };
  if (program.callLog.empty()) {
    record.clear();
    return "the program runs without its call record";
  }
  if (WaitUntil(
          [&] {
            record = CallRecordOf(program);
            const RecordedCall* last = lastOutside();
            // A GetMessageA that is entered but not returned, with no outer call after it, means
            // the program is waiting for input.
            return last != nullptr && last->name == "user32.GetMessageA" && !last->returned;
          },
          waitMs)) {
    return "";
  }
  const RecordedCall* last = lastOutside();
  return "the program did not come to wait for its next message; of " +
         std::to_string(record.size()) + " entries, the last outside any other: " +
         (last == nullptr ? "none" : CallText(*last) + (last->returned ? ", returned" : ", open"));
}

// Home queues behind the keys typed before it. EM_GETSEL packs start and end into one value: after
// five characters both are 5, and 0 comes only once Home has moved the caret. The field needs the
// focus.
bool WaitForKeysHandled(HWND field) {
  TapKey(VK_HOME);
  return WaitUntil([&] { return SendMessageA(field, EM_GETSEL, 0, 0) == 0; });
}

bool WaitForCapture(std::string& address, DWORD waitMs) {
  std::vector<std::string> got;
  if (!WaitUntil(
          [&] {
            got = TakeCaptures();
            return !got.empty();
          },
          waitMs)) {
    return false;
  }
  address = got.front();
  // False also when more than one address came, or an unreadable one; address then still holds the
  // first.
  return OneReadableAddress(got);
}

std::vector<std::string> CapturesOnceQuiet() {
  std::vector<std::string> got;
  WaitUntil([&] {
    // Asked before taking: an address written just before the last capture ended is then still
    // collected in this look.
    const bool running = CaptureRunning();
    for (const std::string& address : TakeCaptures()) {
      got.push_back(address);
    }
    return !running;
  });
  for (const std::string& address : TakeCaptures()) {
    got.push_back(address);
  }
  return got;
}

namespace {

// Copies this far apart that are alike show a window its program has finished drawing: a
// program at idle priority on a busy machine paints late, but not in pieces so far apart.
constexpr DWORD kDrawnStillMs = 100;

bool OneColour(const std::vector<DWORD>& pixels) {
  // An empty copy counts as one colour, and front() is not reached for it.
  return std::all_of(pixels.begin(), pixels.end(), [&](DWORD p) { return p == pixels.front(); });
}

}  // namespace

// Copies that are blank at 0 ms, half painted at 100 and alike at 200 and 300 give the one at 300.
// An area that stays one colour never counts as drawn. On timeout the pixels come back empty,
// which callers must test.
ScreenShot DrawnShotOf(const RECT& area) {
  ScreenShot last = ShotOf(area);
  ScreenShot now = last;
  ULONGLONG lastAt = GetTickCount64();
  const bool drawn = WaitUntil([&] {
    if (GetTickCount64() - lastAt < kDrawnStillMs) {
      return false;
    }
    now = ShotOf(area);
    if (!now.pixels.empty() && !OneColour(now.pixels) && now.pixels == last.pixels) {
      return true;
    }
    last = now;
    lastAt = GetTickCount64();
    return false;
  });
  if (!drawn) {
    now.pixels.clear();
  }
  return now;
}

ScreenShot DrawnShotOf(HWND window) { return DrawnShotOf(RectOf(window)); }
