/*
 * Defines the state the program shares, zero or null until code assigns it, and ends the process
 * after freeing TextBuffer's block.
 */
#include "base/globals.h"

LONG WindowCount = 0;
HINSTANCE ModuleInstance = nullptr;
HWND MainWindowHandle = nullptr;
HICON MainIcon = nullptr;
HFONT UiFont = nullptr;
RECT WorkArea = {0, 0, 0, 0};
ByteString TextBuffer = {};
PageHistoryList PageHistory = {nullptr, nullptr};
NOTIFYICONDATAA TrayIconData = {};
DialogHandles PageDialog = {};
DialogHandles SearchDialog = {};

void EndProcess(UINT exitCode) {
  ReleaseByteString(TextBuffer);
  ExitProcess(exitCode);
}
