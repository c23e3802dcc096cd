// State shared by the whole program. One thread touches all of it.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include "base/page_history.h"
#include "format/byte_string.h"

// The guard object, the main class, the main window's title, the icon's tip and the
// boxes' caption all carry the program's name.
inline constexpr char kProgramName[] = "Marrowquill";

// Live top-level windows: the main window plus each open dialog. The loop runs while it is above 0.
extern LONG WindowCount;
extern HINSTANCE ModuleInstance;
// Null until the main window's creating call has returned.
extern HWND MainWindowHandle;
extern HICON MainIcon;
extern HFONT UiFont;
// Read once at start; not refreshed when the taskbar moves.
extern RECT WorkArea;
// The one buffer both dialog actions read their input into; empty outside an action.
extern ByteString TextBuffer;
// The run's page texts, oldest first: the page dialog adds to it, the end of the loop frees it.
extern PageHistoryList PageHistory;
// The notification-area icon's record: filled when the icon is added, used to remove it.
extern NOTIFYICONDATAA TrayIconData;

// A dialog's window and controls. A null window means the dialog is closed; the control
// handles are left as they are when it closes and overwritten by the next opening.
struct DialogHandles {
  HWND window;
  HWND labels[2];
  HWND input;
  HWND action;
  HWND close;
};

extern DialogHandles PageDialog;
extern DialogHandles SearchDialog;

// Ends the process with the given exit code, releasing TextBuffer on the way.
[[noreturn]] void EndProcess(UINT exitCode);
