#include "tray/main_window.h"

#include "base/boxes.h"
#include "base/globals.h"
// The menu's commands and the hotkey open the dialogs through their own interfaces.
#include "page/page_dialog.h"
#include "search/search_dialog.h"
#include "tray/menu_position.h"
#include "tray/tray_icon.h"

namespace {

constexpr UINT kTrayCallbackMessage = WM_USER + 11;
constexpr UINT kTrayIconId = 1;
constexpr int kHotkeyId = 2281;

constexpr WORD kCommandSearch = 1;
constexpr WORD kCommandOpen = 2;
constexpr WORD kCommandInfo = 4;
constexpr WORD kCommandExit = 5;

constexpr char kInfoText[] =
    "Ten dziwny program stworzył Tadrewin dla serwisu Varnagora\r\n"
    "Przeczytaj plik opis.txt w katalogu programu.";
constexpr char kHotkeyFailed[] =
    "Nie udało się zarejestrować skrótu klawiaturowego";

struct MenuEntry {
  WORD command;
  const char* text;
};

constexpr MenuEntry kMenuEntries[] = {
    {kCommandSearch, "&Szukaj.."},
    {kCommandOpen, "&Otwórz.."},
    {kCommandInfo, "&Info.."},
    {kCommandExit, "&Zakończ"},
};

// The number the shell broadcasts when its taskbar is made anew; only this window reads it.
UINT TaskbarCreatedMessage = 0;

void OnCreate(HWND window) {
  AddTrayIcon(window, kTrayIconId, kTrayCallbackMessage, MainIcon, kProgramName, TrayIconData);
  // The key is VkKeyScanA's whole answer for "r", shift state included: on the layouts the
  // program is made for, r needs no modifier, so the answer is the R key's code, 0x52.
  const int key = VkKeyScanA('r');
  if (!RegisterHotKey(window, kHotkeyId, MOD_CONTROL | MOD_SHIFT, static_cast<UINT>(key))) {
    FatalError(kHotkeyFailed);
  }
  TaskbarCreatedMessage = RegisterWindowMessageA("TaskbarCreated");
}

void OnDestroy(HWND window) {
  UnregisterHotKey(window, kHotkeyId);
  RemoveTrayIcon(TrayIconData);
  PostQuitMessage(0);
}

// Returns false when no menu could be made.
bool ShowTrayMenu(HWND window) {
  POINT cursor = {0, 0};
  GetCursorPos(&cursor);
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) {
    return false;
  }
  for (const MenuEntry& entry : kMenuEntries) {
    AppendMenuA(menu, MF_STRING, entry.command, entry.text);
  }
  // The owner must be in the foreground, or the menu does not close when the user
  // clicks elsewhere and its access keys do not work.
  SetForegroundWindow(window);
  // The screen's DC gives the screen's size, its height read first. It is given back with the
  // menu, once the menu's loop has ended: this handler releases what it made in one place, at
  // its end.
  HDC dc = GetDC(nullptr);
  const int screenHeight = GetDeviceCaps(dc, VERTRES);
  const int screenWidth = GetDeviceCaps(dc, HORZRES);
  const MenuAnchor anchor = TrayMenuAnchor(cursor.x, cursor.y, screenWidth, screenHeight);
  // TPM_TOPALIGN and TPM_LEFTBUTTON are zero; they are named to say how the menu opens.
  if (TrackPopupMenu(menu,
                     TPM_RIGHTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON,  // NOLINT(misc-redundant-expression)
                     anchor.x, anchor.y, 0, window, nullptr)) {
    // Without TPM_RETURNCMD any menu that was shown and closed again returns non-zero, one
    // dismissed without a choice too. A chosen entry's command is posted and handled after this
    // handler returns; the foreground is taken back first, so that the dialog or box it opens
    // is brought up by the foreground window.
    SetForegroundWindow(window);
  }
  ReleaseDC(nullptr, dc);
  DestroyMenu(menu);
  return true;
}

bool RunCommand(HWND window, WORD command) {
  switch (command) {
    case kCommandSearch:
      ShowSearchDialog();
      return true;
    case kCommandOpen:
      ShowPageDialog();
      return true;
    case kCommandInfo:
      MessageBoxA(window, kInfoText, kProgramName, MB_OK | MB_ICONINFORMATION);
      return true;
    case kCommandExit:
      PostMessageA(window, WM_CLOSE, 0, 0);
      return true;
  }
  return false;
}

}  // namespace

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      OnCreate(window);
      // Anything but -1 lets the creating call go on; 1, as every message handled in full.
      return 1;
    case WM_DESTROY:
      OnDestroy(window);
      break;
    case WM_COMMAND:
      if (RunCommand(window, LOWORD(wParam))) {
        return 1;
      }
      break;
    case WM_HOTKEY:
      if (LOWORD(wParam) == kHotkeyId) {
        ShowSearchDialog();
        return 1;
      }
      break;
    case kTrayCallbackMessage:
      if ((lParam == WM_LBUTTONDOWN || lParam == WM_RBUTTONDOWN) && ShowTrayMenu(window)) {
        return 1;
      }
      break;
    default:
      if (TaskbarCreatedMessage != 0 && message == TaskbarCreatedMessage) {
        RestoreTrayIcon(window, kTrayIconId, kTrayCallbackMessage, MainIcon, kProgramName,
                        TrayIconData);
      }
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
