// The notification-area icon.
#pragma once

#include <windows.h>
#include <shellapi.h>

// Fills the record and adds the icon; a failure is fatal.
void AddTrayIcon(HWND window, UINT identifier, UINT callbackMessage, HICON icon,
                 const char* tip, NOTIFYICONDATAA& record);

// Adds the icon again after the taskbar was made anew. The shell may have kept the icon,
// or another program may have sent the message while the icon was there: then the add is
// refused, and changing the existing icon is enough. Only when both fail is it fatal.
void RestoreTrayIcon(HWND window, UINT identifier, UINT callbackMessage, HICON icon,
                     const char* tip, NOTIFYICONDATAA& record);

// Removes the icon that the record names; a failure is fatal.
void RemoveTrayIcon(NOTIFYICONDATAA& record);
