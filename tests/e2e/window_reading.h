// Finding and reading windows of other processes as the platform reports them: their texts,
// places, styles and focus, the tray's icon and tip, the popup menu and the message boxes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/e2e/waits.h"

// The system's class of message boxes.
constexpr char kMessageBoxClass[] = "#32770";

// Top-level windows of the process, optionally of one class ("" for any).
std::vector<HWND> ProcessWindows(DWORD pid, const std::string& className = "");
// The first top-level window of the process with that class, visible or not, or null.
HWND FirstWindowOf(DWORD pid, const std::string& className);
// The first visible top-level window of the process with that class, or null.
HWND VisibleWindowOf(DWORD pid, const std::string& className);
HWND WaitForWindow(DWORD pid, const std::string& className, DWORD waitMs = kDefaultWaitMs);
std::vector<HWND> ChildWindows(HWND parent);
// The direct child at that place in creation order, or null.
HWND ChildAt(HWND parent, size_t index);
// A direct child of the class (compared without regard to case) and, if given, the text it
// shows (in Unicode).
HWND ChildOf(HWND parent, const std::string& className, const std::wstring& text = L"");
// A direct child of any class that shows the text.
HWND ChildWithText(HWND parent, const std::wstring& text);

// True when the keyboard focus of the control's thread is on the control or on a part of it
// (a combo box's own edit field).
bool FocusIsIn(HWND control);
// Waits for the process's dialog of that class and then for the focus in its child at that
// place: the dialog gives the focus last of all, so it is complete by then. A dialog whose
// focus never gets there is still returned, for the checks to say what is wrong.
HWND WaitForDialogFocus(DWORD pid, const std::string& className, size_t inputIndex);

std::string ClassOf(HWND window);
// The text as the window itself reports it (WM_GETTEXT), in Windows-1250 bytes.
std::string TextOf(HWND window);
// The text as the platform shows it, in Unicode (WM_GETTEXT sent as the W form): what the user
// reads, whatever bytes the program gave for it.
std::wstring ShownText(HWND window);
RECT RectOf(HWND window);
// A control's rectangle in its parent's client coordinates.
RECT ClientRectIn(HWND control);
// The window's client area in screen coordinates.
RECT ClientRectOnScreen(HWND window);
// The work area, and where a window of that size centred in it has its corner (the halves
// cut toward zero, as C++ division does).
RECT WorkArea();
POINT CentredCorner(int width, int height);
LONG StyleOf(HWND window);
LONG ExStyleOf(HWND window);
HWND FocusOf(HWND anyWindowOfThread);
// The X server's window behind a Wine window (of any process), or 0.
UINT_PTR XWindowOf(HWND window);

// The program's main window once its icon is in the tray, or null if that did not come.
HWND WaitForIcon(DWORD pid, DWORD waitMs = kDefaultWaitMs);
// The visible window that shows the icon in the notification area, where a real click on it
// reaches the program; null if none came within the wait. The rig runs one program with one
// icon at a time, so the tray's only icon is the program's.
HWND WaitForTrayIconWindow(DWORD waitMs = kDefaultWaitMs);
// That window as the tray holds it now, or null. In the taskbar of Wine's desktop Wine 10 has
// it as soon as the icon is there, and Wine 8 has none: it draws the icons into the taskbar
// itself.
HWND TrayIconWindow();
// The visible tooltip that the taskbar's process shows, or null.
HWND VisibleTaskbarTooltip();

// The process's popup menu while it is visible, or null.
HWND FindPopupMenu(DWORD pid);
// The process's popup menu once its menu loop runs and takes keys, or null.
HWND WaitForMenuLoop(DWORD pid, DWORD waitMs = kDefaultWaitMs);
// True while the thread of that window is in a menu's loop.
bool InMenuLoop(HWND anyWindowOfThread);

// The box's visible buttons, in order.
std::vector<HWND> VisibleButtons(HWND box);
// The box's (first) button, or null.
HWND BoxButton(HWND box);
// Waits for a visible message box of the process with its button; null if none came.
HWND WaitForBox(DWORD pid, HWND& ok, DWORD waitMs = kDefaultWaitMs);
// A box's caption and text as the platform shows them, in Unicode.
struct ShownBox {
  std::wstring caption;
  std::wstring text;
};
ShownBox ReadShownBox(HWND box);

std::string Cp1250ToUtf8(const std::string& text);
std::string Utf8Of(const std::wstring& text);
