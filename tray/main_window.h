// The hidden main window: tray icon, popup menu, hotkey and commands.
#pragma once

#include <windows.h>

constexpr UINT kTrayCallbackMessage = WM_USER + 11;
constexpr UINT kTrayIconId = 1;
constexpr int kHotkeyId = 2281;

constexpr WORD kCommandSearch = 1;
constexpr WORD kCommandOpen = 2;
constexpr WORD kCommandInfo = 4;
constexpr WORD kCommandExit = 5;

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
