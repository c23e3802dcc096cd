/*
 * Defines the program's shared state, all of it empty at first, and frees TextBuffer's memory
 * before ending the process.
 */
#include "app/globals.h"

LONG WindowCount = 0;
HINSTANCE ModuleInstance = nullptr;
HWND MainWindowHandle = nullptr;
HANDLE InstanceGuard = nullptr;
HICON MainIcon = nullptr;
HFONT UiFont = nullptr;
RECT WorkArea = {0, 0, 0, 0};
std::string TextBuffer;
DialogHandles PageDialog = {};
DialogHandles SearchDialog = {};

void EndProcess(UINT exitCode) {
  std::string().swap(TextBuffer);
  ExitProcess(exitCode);
}
