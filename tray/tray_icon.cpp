/*
 * Adds, restores and removes a notification-area icon through a record that the caller keeps.
 * Adding and restoring fill the record before the shell sees it; removal sends it as it stands, so
 * an earlier fill must have set its window and identifier.
 */
#include "tray/tray_icon.h"

#include "base/boxes.h"

namespace {

#if defined(_WIN32) && !defined(_WIN64)
// Handles in the record are four bytes wide only in a 32-bit build, so the size is checked there
// alone.
static_assert(NOTIFYICONDATAA_V1_SIZE == 88, "the record's first form is 88 bytes");
#endif

constexpr char kAddFailed[] = "Błąd dodawania ikony do paska zadań";
constexpr char kRemoveFailed[] = "Błąd usuwania ikony z paska zadań";

void FillTrayIconRecord(HWND window, UINT identifier, UINT callbackMessage, HICON icon,
                        const char* tip, NOTIFYICONDATAA& record) {
  // The record's first form, whose tip holds 64 bytes: every shell since the first takes it.
  record.cbSize = NOTIFYICONDATAA_V1_SIZE;
  record.hWnd = window;
  record.uID = identifier;
  // The shell uses the callback message, icon and tip only when their flags are set.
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
  // The change is tried only after a refused add, and the same filled record serves both calls.
  if (!Shell_NotifyIconA(NIM_ADD, &record) && !Shell_NotifyIconA(NIM_MODIFY, &record)) {
    FatalError(kAddFailed);
  }
}

void RemoveTrayIcon(NOTIFYICONDATAA& record) {
  if (!Shell_NotifyIconA(NIM_DELETE, &record)) {
    FatalError(kRemoveFailed);
  }
}
