#include "base/boxes.h"

#include "base/globals.h"

namespace {

constexpr char kErrorCaption[] = "Marrowquill error";
constexpr DWORD kClosingPause = 500;

}  // namespace

// The close request and the quit message are never taken from the queue: the process
// ends first, so the main window's own tear-down does not run on this path.
void FatalError(const char* text) {
  MessageBoxA(nullptr, text, kErrorCaption, MB_OK | MB_ICONWARNING);
  // The process ends about a second after OK, over two half-second pauses: a fixed time that
  // whoever waits for its end can count on.
  PostMessageA(MainWindowHandle, WM_CLOSE, 0, 0);
  Sleep(kClosingPause);
  PostQuitMessage(0);
  Sleep(kClosingPause);
  EndProcess(1);
}

void ShowNotice(const char* text) {
  MessageBoxA(nullptr, text, kProgramName, MB_OK | MB_ICONINFORMATION);
}
