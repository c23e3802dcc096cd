#include "tray/tray_icon.h"

#include "app/boxes.h"

NOTIFYICONDATAA TrayIconData = {};

namespace {

constexpr char kAddFailed[] = "B\xB3\xB1" "d dodawania ikony do paska zada\xF1";
constexpr char kRemoveFailed[] = "B\xB3\xB1" "d usuwania ikony z paska zada\xF1";

void FillTrayIconRecord(HWND window, UINT identifier, UINT callbackMessage, HICON icon,
                        const char* tip, NOTIFYICONDATAA& record) {
  record.cbSize = kTrayIconRecordSize;
  record.hWnd = window;
  record.uID = identifier;
  record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  record.uCallbackMessage = callbackMessage;
  record.hIcon = icon;
  lstrcpyA(record.szTip, tip);
}

}  // namespace

void AddTrayIcon(HWND window, UINT identifier, UINT callbackMessage, HICON icon,
                 const char* tip, NOTIFYICONDATAA& record) {
  FillTrayIconRecord(window, identifier, callbackMessage, icon, tip, record);
  if (!Shell_NotifyIconA(NIM_ADD, &record)) {
    FatalError(kAddFailed);
  }
}

void RestoreTrayIcon(HWND window, UINT identifier, UINT callbackMessage, HICON icon,
                     const char* tip, NOTIFYICONDATAA& record) {
  FillTrayIconRecord(window, identifier, callbackMessage, icon, tip, record);
  if (!Shell_NotifyIconA(NIM_ADD, &record) && !Shell_NotifyIconA(NIM_MODIFY, &record)) {
    FatalError(kAddFailed);
  }
}

void RemoveTrayIcon(NOTIFYICONDATAA& record) {
  if (!Shell_NotifyIconA(NIM_DELETE, &record)) {
    FatalError(kRemoveFailed);
  }
}
