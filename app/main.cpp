// Start-up, the message loop and the clean-up after it.
#include "base/boxes.h"
#include "base/globals.h"
#include "base/page_history.h"
#include "page/page_dialog.h"
#include "search/search_dialog.h"
#include "tray/main_window.h"

namespace {

constexpr DWORD kGuardSize = 32;
constexpr UINT kSimpleBeep = 0xFFFFFFFF;

HANDLE InstanceGuard = nullptr;
WNDCLASSA MainClass;
WNDCLASSA PageDialogClass;
WNDCLASSA SearchDialogClass;
MSG LoopMessage;

// Only the name of the guard object matters: it is never mapped, read or written.
void ClaimSingleInstance() {
  InstanceGuard = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, kGuardSize,
                                     kProgramName);
  // CreateFileMappingA returns a handle even when the name is taken, so only the last error tells
  // a second instance from the first. It must be read before another call can overwrite it.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    MessageBeep(kSimpleBeep);
    EndProcess(1);
  }
}

void ReleaseSingleInstance() { CloseHandle(InstanceGuard); }

// Has to run before PrepareWindowClass, which copies MainIcon into each record, and before a
// dialog opens, since that needs UiFont and WorkArea.
void LoadSharedResources() {
  MainIcon = LoadIconA(ModuleInstance, "MAINICON");
  // The program waits for the user nearly all its life and has no work that cannot wait: at
  // idle priority it leaves the processor to any other program that wants it (on a busy
  // machine its windows paint last).
  SetPriorityClass(GetCurrentProcess(), IDLE_PRIORITY_CLASS);
  UiFont = CreateFontA(9, 0, 0, 0, FW_NORMAL, 0, 0, 0, EASTEUROPE_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       "MS Sans Serif");
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &WorkArea, 0);
}

// The fields the three classes share, so the hidden main window has the dialogs' class style.
// Byte alignment puts the left edges of a window and of its client area on byte boundaries of
// display memory, which made drawing faster on displays of fewer than 8 bits a pixel; from 8
// bits up every pixel begins a byte and nothing moves.
void PrepareWindowClass(WNDCLASSA& record) {
  record = WNDCLASSA{};
  record.style = CS_VREDRAW | CS_HREDRAW | CS_BYTEALIGNCLIENT | CS_BYTEALIGNWINDOW;
  record.hInstance = ModuleInstance;
  record.hIcon = MainIcon;
  record.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
}

void RegisterClassOrFail(const WNDCLASSA& record) {
  if (RegisterClassA(&record) == 0) {
    FatalError("Błąd tworzenia klasy okna");
  }
}

// A window destroyed during dispatch can bring WindowCount to 0, which ends the loop at the next
// test with no quit message needed.
void RunMessageLoop() {
  while (WindowCount > 0) {
    const BOOL result = GetMessageA(&LoopMessage, nullptr, 0, 0);
    // GetMessageA gives 0 for the quit message and -1 for an error, so a plain test for nonzero
    // would go on to dispatch after a failure.
    if (result == 0 || result == -1) {
      break;
    }
    TranslateMessage(&LoopMessage);
    DispatchMessageA(&LoopMessage);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  ModuleInstance = instance;
  ClaimSingleInstance();
  LoadSharedResources();

  WindowCount = 0;
  PageDialog.window = nullptr;
  SearchDialog.window = nullptr;
  PageHistory = PageHistoryList{nullptr, nullptr};

  PrepareWindowClass(MainClass);
  PrepareWindowClass(PageDialogClass);
  PrepareWindowClass(SearchDialogClass);
  MainClass.lpfnWndProc = MainWindowProc;
  MainClass.lpszClassName = kProgramName;
  PageDialogClass.lpfnWndProc = PageDialogProc;
  PageDialogClass.lpszClassName = kPageDialogClass;
  SearchDialogClass.lpfnWndProc = SearchDialogProc;
  SearchDialogClass.lpszClassName = kSearchDialogClass;

  RegisterClassOrFail(MainClass);
  RegisterClassOrFail(PageDialogClass);
  RegisterClassOrFail(SearchDialogClass);

  // A top-level window, since the shell's TaskbarCreated broadcast reaches no message-only one.
  // It is never shown, so its window menu and sizing frame are never drawn: they make it an
  // ordinary resizable window to whatever reads its style.
  MainWindowHandle = CreateWindowExA(0, kProgramName, kProgramName, WS_SYSMENU | WS_THICKFRAME,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                     nullptr, nullptr, ModuleInstance, nullptr);
  if (MainWindowHandle == nullptr) {
    FatalError("Błąd tworzenia okna głównego");
  }
  // The hidden main window holds one count of its own: two open dialogs make 3, and closing both
  // leaves 1, so the loop keeps waiting.
  WindowCount = WindowCount + 1;
  ShowWindow(MainWindowHandle, SW_HIDE);

  RunMessageLoop();

  // A class can be unregistered only when none of its windows exist, so this follows the loop.
  UnregisterClassA(kSearchDialogClass, ModuleInstance);
  UnregisterClassA(kPageDialogClass, ModuleInstance);
  UnregisterClassA(kProgramName, ModuleInstance);
  FreePageHistory(PageHistory);
  ReleaseSingleInstance();
  EndProcess(0);
}
