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

#ifdef MQ_COVERAGE
extern "C" void __gcov_dump();
#endif

void EndProcess(UINT exitCode) {
  ReleaseByteString(TextBuffer);
#ifdef MQ_COVERAGE
  // ExitProcess skips the runtime's exit handlers, which would write the coverage counts.
  __gcov_dump();
#endif
  ExitProcess(exitCode);
}
