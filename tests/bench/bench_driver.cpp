// Measures marrowquill.exe and the floor program the same way, from outside, with real input:
// start-up to the icon, hotkey to a focused search field, button release to the browser's
// address, memory before and after many dialog cycles, and CPU time while waiting.
// Prints one machine-readable line per figure: "MQBENCH <row> <program> <value> <samples>".
// Usage: bench_driver [--startup=N] [--response=N] [--action=N] [--idle=SECONDS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "site_address.h"
#include "tests/e2e/driver.h"
#include "tests/e2e/expected.h"

namespace {

struct Target {
  const char* name;
  std::string path;
  const char* mainClass;
  const char* dialogClass;
  const wchar_t* actionText;
  const char* expectedAddress;
};

struct Settings {
  int startupRuns = 10;
  int responseCycles = 100;
  int actionRuns = 20;
  int idleSeconds = 60;
};

constexpr char kTypedText[] = "kot";
constexpr DWORD kSettleMs = 1000;

LARGE_INTEGER Frequency;

double NowMs() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(Frequency.QuadPart);
}

double Median(std::vector<double> samples) {
  if (samples.empty()) {
    return 0.0;
  }
  std::sort(samples.begin(), samples.end());
  const size_t mid = samples.size() / 2;
  return samples.size() % 2 ? samples[mid] : (samples[mid - 1] + samples[mid]) / 2.0;
}

void Report(const char* row, const Target& target, double value, size_t samples) {
  std::printf("MQBENCH %s %s %.3f %u\n", row, target.name, value,
              static_cast<unsigned>(samples));
  std::fflush(stdout);
}

bool Fail(const Target& target, const char* what) {
  std::printf("MQBENCH-ERROR %s: %s\n", target.name, what);
  std::fflush(stdout);
  return false;
}

// Starts the program and waits for its icon; the time from CreateProcess to the icon, or < 0.
double StartAndWaitForIcon(const Target& target, RunningProgram& program, HWND& mainWindow) {
  const double start = NowMs();
  if (!StartProgram(program, target.path)) {
    return -1.0;
  }
  mainWindow = nullptr;
  if (!WaitTightly([&] {
        if (mainWindow == nullptr) {
          mainWindow = FirstWindowOf(program.info.dwProcessId, target.mainClass);
        }
        return mainWindow != nullptr && IconPresent(mainWindow);
      })) {
    StopProgram(program);
    return -1.0;
  }
  return NowMs() - start;
}

// Presses Ctrl+Shift+R and waits for the dialog with the focus in its field. The clock runs
// from the R key's press, the event that fires the hotkey; the time, or < 0.
double OpenByHotkey(const Target& target, const RunningProgram& program, HWND& dialog) {
  SendKey(VK_CONTROL, true);
  SendKey(VK_SHIFT, true);
  Sleep(15);
  const double start = NowMs();
  SendKey('R', true);
  dialog = nullptr;
  const bool opened = WaitTightly([&] {
    dialog = VisibleWindowOf(program.info.dwProcessId, target.dialogClass);
    if (dialog == nullptr) {
      return false;
    }
    HWND field = ChildOf(dialog, "Edit");
    return field != nullptr && FocusOf(dialog) == field;
  });
  const double elapsed = NowMs() - start;
  SendKey('R', false);
  SendKey(VK_SHIFT, false);
  SendKey(VK_CONTROL, false);
  return opened ? elapsed : -1.0;
}

bool WaitForDialogEnd(HWND dialog) {
  return WaitTightly([&] { return !IsWindow(dialog); });
}

double CpuMsOf(const RunningProgram& program) {
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(program.info.hProcess, &created, &ended, &kernel, &user)) {
    return -1.0;
  }
  const auto ticks = [](const FILETIME& t) {
    return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  return static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;
}

// Start-up of both programs in turn, so that neither always meets a warmer cache.
bool MeasureStartup(const std::vector<Target>& targets, int runs) {
  std::vector<std::vector<double>> samples(targets.size());
  for (int run = 0; run < runs; ++run) {
    for (size_t i = 0; i < targets.size(); ++i) {
      RunningProgram program{};
      HWND mainWindow = nullptr;
      const double elapsed = StartAndWaitForIcon(targets[i], program, mainWindow);
      StopProgram(program);
      if (elapsed < 0) {
        return Fail(targets[i], "the icon did not appear");
      }
      samples[i].push_back(elapsed);
      Sleep(200);
    }
  }
  for (size_t i = 0; i < targets.size(); ++i) {
    Report("startup_ms", targets[i], Median(samples[i]), samples[i].size());
  }
  return true;
}

// Memory after start, then the hotkey's response over the dialog cycles, then memory again.
bool MeasureResponseAndMemory(const Target& target, int cycles) {
  RunningProgram program{};
  HWND mainWindow = nullptr;
  if (StartAndWaitForIcon(target, program, mainWindow) < 0) {
    return Fail(target, "the icon did not appear");
  }
  Sleep(kSettleMs);
  const ProcessFigures before = FiguresOf(program.info.hProcess);
  std::vector<double> samples;
  for (int cycle = 0; cycle < cycles; ++cycle) {
    HWND dialog = nullptr;
    const double elapsed = OpenByHotkey(target, program, dialog);
    if (elapsed < 0) {
      StopProgram(program);
      return Fail(target, "the hotkey did not open a focused dialog");
    }
    samples.push_back(elapsed);
    PostMessageA(dialog, WM_CLOSE, 0, 0);
    if (!WaitForDialogEnd(dialog)) {
      StopProgram(program);
      return Fail(target, "the dialog did not close");
    }
    Sleep(30);
  }
  Sleep(kSettleMs);
  const ProcessFigures after = FiguresOf(program.info.hProcess);
  StopProgram(program);
  Report("response_ms", target, Median(samples), samples.size());
  Report("private_start", target, static_cast<double>(before.privateBytes), 1);
  Report("working_set_start", target, static_cast<double>(before.workingSet), 1);
  Report("private_cycles", target, static_cast<double>(after.privateBytes), samples.size());
  Report("working_set_cycles", target, static_cast<double>(after.workingSet),
         samples.size());
  return true;
}

// Types into the field and clicks the action button; the clock runs from the button's
// release, the event that makes it act, until the browser has the address.
bool MeasureAction(const Target& target, int runs) {
  RunningProgram program{};
  HWND mainWindow = nullptr;
  if (StartAndWaitForIcon(target, program, mainWindow) < 0) {
    return Fail(target, "the icon did not appear");
  }
  Sleep(kSettleMs);
  std::vector<double> samples;
  for (int run = 0; run < runs; ++run) {
    HWND dialog = nullptr;
    if (OpenByHotkey(target, program, dialog) < 0) {
      StopProgram(program);
      return Fail(target, "the hotkey did not open a focused dialog");
    }
    HWND field = ChildOf(dialog, "Edit");
    TypeText(kTypedText);
    HWND button = ChildOf(dialog, "Button", target.actionText);
    if (button == nullptr || !WaitTightly([&] { return TextOf(field) == kTypedText; })) {
      StopProgram(program);
      return Fail(target, "the field or the action button is missing");
    }
    const RECT rect = RectOf(button);
    SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    Sleep(30);
    SendMouseButton(MOUSEEVENTF_LEFTDOWN);
    Sleep(30);
    TakeCaptures();
    const double start = NowMs();
    SendMouseButton(MOUSEEVENTF_LEFTUP);
    std::vector<std::string> got;
    if (!WaitTightly([&] { return !(got = TakeCaptures()).empty(); })) {
      StopProgram(program);
      return Fail(target, "the browser got no address");
    }
    samples.push_back(NowMs() - start);
    if (got.front() != target.expectedAddress) {
      StopProgram(program);
      return Fail(target, ("unexpected address " + got.front()).c_str());
    }
    if (!WaitForDialogEnd(dialog)) {
      StopProgram(program);
      return Fail(target, "the dialog did not close after its action");
    }
    Sleep(100);
  }
  StopProgram(program);
  Report("action_ms", target, Median(samples), samples.size());
  return true;
}

// CPU time that the program's process spends while nobody touches it.
bool MeasureIdle(const Target& target, int seconds) {
  RunningProgram program{};
  HWND mainWindow = nullptr;
  if (StartAndWaitForIcon(target, program, mainWindow) < 0) {
    return Fail(target, "the icon did not appear");
  }
  Sleep(kSettleMs);
  const double before = CpuMsOf(program);
  Sleep(static_cast<DWORD>(seconds) * 1000);
  const double after = CpuMsOf(program);
  StopProgram(program);
  if (before < 0 || after < 0) {
    return Fail(target, "the process times could not be read");
  }
  Report("idle_cpu_ms", target, after - before, static_cast<size_t>(seconds));
  return true;
}

// "--name=N" gives N; anything else, or a value that is not a whole number, leaves the fallback.
int ArgumentValue(const char* argument, const char* name, int fallback) {
  const size_t length = std::strlen(name);
  if (std::strncmp(argument, name, length) != 0 || argument[length] != '=') {
    return fallback;
  }
  char* end = nullptr;
  const long value = std::strtol(argument + length + 1, &end, 10);
  if (end == argument + length + 1 || *end != '\0' || value < 0 || value > 100000) {
    return fallback;
  }
  return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
  QueryPerformanceFrequency(&Frequency);
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    settings.startupRuns = ArgumentValue(argv[i], "--startup", settings.startupRuns);
    settings.responseCycles = ArgumentValue(argv[i], "--response", settings.responseCycles);
    settings.actionRuns = ArgumentValue(argv[i], "--action", settings.actionRuns);
    settings.idleSeconds = ArgumentValue(argv[i], "--idle", settings.idleSeconds);
  }
  const std::vector<Target> targets = {
      {"marrowquill", ProgramPath(), kMainClass, kSearchClass, kSearchButtonLabel,
       MQ_SITE_BASE_ADDRESS "/find.php?q=kot"},
      {"floor", DriverFolder() + "\\floor.exe", "BenchFloor", "BenchFloorDialog", L"Go",
       "http://floor.example/action"},
  };
  bool ok = MeasureStartup(targets, settings.startupRuns);
  for (const Target& target : targets) {
    ok = ok && MeasureResponseAndMemory(target, settings.responseCycles);
    ok = ok && MeasureAction(target, settings.actionRuns);
  }
  for (const Target& target : targets) {
    ok = ok && MeasureIdle(target, settings.idleSeconds);
  }
  return ok ? 0 : 1;
}
