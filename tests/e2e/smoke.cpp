// What a user meets first, for an exe other than the build's own, such as the signed one of a
// release package: it starts, its icon comes into the notification area, a real click on the
// icon opens the menu, and "Zakończ", chosen by its access key, ends it with exit code 0.
// Usage: smoke.exe PROGRAM.exe   (exit code 0 when all of it held)
#include <windows.h>

#include <cstdio>
#include <string>

#include "tests/e2e/driver.h"
#include "tests/e2e/expected.h"

namespace {

int Fail(RunningProgram& program, const std::string& reason) {
  std::printf("smoke: FAILED: %s\n", reason.c_str());
  std::fflush(stdout);
  StopProgram(program);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  SetConsoleOutputCP(CP_UTF8);
  if (argc != 2) {
    std::printf("usage: smoke.exe PROGRAM.exe\n");
    return 2;
  }
  const std::string path = argv[1];
  RunningProgram program{};
  if (!StartProgram(program, path)) {
    return Fail(program, path + " did not start");
  }
  const DWORD pid = program.info.dwProcessId;
  HWND main = WaitForIcon(pid);
  if (main == nullptr) {
    return Fail(program, "no icon of the program in the notification area");
  }
  HWND iconWindow = WaitForTrayIconWindow();
  if (iconWindow == nullptr) {
    return Fail(program, "no window shows the icon in the notification area");
  }
  ClickCentre(iconWindow);
  if (WaitForMenuLoop(pid) == nullptr) {
    return Fail(program, "a click on the icon opened no menu");
  }
  TapKey('Z');
  const DWORD code = WaitForExit(program);
  if (code != 0) {
    return Fail(program, code == STILL_ACTIVE ? "the program did not end after \"Zako\xC5\x84" "cz\""
                                              : "the program ended with exit code " +
                                                    std::to_string(code));
  }
  StopProgram(program);
  std::printf("smoke: %s started, showed its icon, opened its menu on a click on the icon and "
              "ended with exit code 0 from \"Zako\xC5\x84" "cz\"\n",
              path.c_str());
  return 0;
}
