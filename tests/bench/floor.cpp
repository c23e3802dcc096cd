// The benchmark's floor: the least a tray program of this kind must do. It registers a class,
// creates a hidden window, adds a notification-area icon, registers Ctrl+Shift+R and waits in
// its message loop; the hotkey opens one plain window with an edit field and two buttons, and
// the first button hands a fixed address to the shell. Marrowquill is measured against it.
#include <windows.h>
#include <shellapi.h>

namespace {

// The two class names and the address must match the "floor" row in bench_driver.cpp, which finds
// the windows by class and compares the address it captures.
constexpr char kMainClass[] = "BenchFloor";
constexpr char kDialogClass[] = "BenchFloorDialog";
constexpr char kActionAddress[] = "http://floor.example/action";
constexpr UINT kTrayCallbackMessage = WM_USER + 11;
constexpr UINT kTrayIconId = 1;
constexpr int kHotkeyId = 1;

HINSTANCE Instance;
// Non-null exactly while the dialog exists: OpenDialog sets it and WM_DESTROY in DialogProc clears
// it, which keeps a second hotkey press from opening another.
HWND Dialog;
HWND DialogInput;
HWND DialogAction;
HWND DialogClose;
// Kept for the life of the process, because the removal at WM_DESTROY names the icon by the same
// hWnd and uID as the add.
NOTIFYICONDATAA Icon;

HWND CreateChild(HWND parent, DWORD extendedStyle, const char* className, const char* text,
                 DWORD style, int x, int y, int width, int height) {
  return CreateWindowExA(extendedStyle, className, text, WS_CHILD | WS_VISIBLE | style, x, y,
                         width, height, parent, nullptr, Instance, nullptr);
}

void OpenDialog() {
  if (Dialog != nullptr) {
    return;
  }
  Dialog = CreateWindowExA(0, kDialogClass, "Floor", WS_OVERLAPPED | WS_SYSMENU, CW_USEDEFAULT,
                           CW_USEDEFAULT, 350, 80, nullptr, nullptr, Instance, nullptr);
  if (Dialog == nullptr) {
    return;
  }
  DialogInput = CreateChild(Dialog, WS_EX_CLIENTEDGE, "EDIT", "", ES_AUTOHSCROLL, 10, 10, 170, 21);
  DialogAction = CreateChild(Dialog, 0, "BUTTON", "Go", BS_DEFPUSHBUTTON, 195, 9, 70, 24);
  DialogClose = CreateChild(Dialog, 0, "BUTTON", "Close", BS_PUSHBUTTON, 270, 9, 70, 24);
  // The focus is set last, once the window is shown and in front, since the driver stops its
  // response clock when the edit field has the focus.
  ShowWindow(Dialog, SW_SHOWNORMAL);
  SetForegroundWindow(Dialog);
  SetFocus(DialogInput);
}

LRESULT CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // A button's WM_COMMAND carries its window handle in lParam, so the two buttons need no
      // control ids.
      if (reinterpret_cast<HWND>(lParam) == DialogAction) {
        ShellExecuteA(nullptr, "open", kActionAddress, nullptr, nullptr, SW_SHOW);
        // WM_DESTROY arrives before this call returns, so Dialog is already null and the next
        // hotkey can open a new window.
        DestroyWindow(window);
        return 0;
      }
      if (reinterpret_cast<HWND>(lParam) == DialogClose) {
        DestroyWindow(window);
        return 0;
      }
      break;
    case WM_DESTROY:
      Dialog = nullptr;
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_HOTKEY:
      OpenDialog();
      return 0;
    case WM_DESTROY:
      Shell_NotifyIconA(NIM_DELETE, &Icon);
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterWindowClass(const char* name, WNDPROC procedure) {
  WNDCLASSA record = {};
  record.lpfnWndProc = procedure;
  record.hInstance = Instance;
  // A class background may be a system colour index plus one in place of a brush; the one keeps
  // index 0 distinct from a null brush.
  record.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  record.lpszClassName = name;
  RegisterClassA(&record);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  Instance = instance;
  RegisterWindowClass(kMainClass, MainProc);
  RegisterWindowClass(kDialogClass, DialogProc);
  // Without WS_VISIBLE or a ShowWindow call it stays hidden; it is there to receive the hotkey and
  // own the icon.
  HWND main = CreateWindowExA(0, kMainClass, kMainClass, 0, 0, 0, 0, 0, nullptr, nullptr,
                              instance, nullptr);
  if (main == nullptr) {
    return 1;
  }
  Icon.cbSize = NOTIFYICONDATAA_V1_SIZE;
  Icon.hWnd = main;
  Icon.uID = kTrayIconId;
  Icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  Icon.uCallbackMessage = kTrayCallbackMessage;
  Icon.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  lstrcpyA(Icon.szTip, "Floor");
  // The hotkey is asked for only once the icon has been added.
  if (!Shell_NotifyIconA(NIM_ADD, &Icon) ||
      !RegisterHotKey(main, kHotkeyId, MOD_CONTROL | MOD_SHIFT, 'R')) {
    return 1;
  }
  MSG message;
  // GetMessageA gives 0 for WM_QUIT and -1 on an error, so "> 0" ends the loop on both.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
