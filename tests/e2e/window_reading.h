// Finding and reading windows of other processes as the platform reports them: their texts,
// places, styles and focus, the tray's icon and tip, the popup menu and the message boxes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The system's class of message boxes.
constexpr char kMessageBoxClass[] = "#32770";
// The class of the shell's taskbar window, which Shell_NotifyIcon sends its requests to.
constexpr char kTaskbarClass[] = "Shell_TrayWnd";

// Top-level windows of the process, optionally of one class ("" for any).
std::vector<HWND> ProcessWindows(DWORD pid, const std::string& className = "");
// The first top-level window of the process with that class, visible or not, or null.
HWND FirstWindowOf(DWORD pid, const std::string& className);
// The first visible top-level window of the process with that class, or null.
HWND VisibleWindowOf(DWORD pid, const std::string& className);
std::vector<HWND> ChildWindows(HWND parent);
// The direct child at that place in creation order, or null.
HWND ChildAt(HWND parent, size_t index);
// A direct child of the class (compared without regard to case) and, if given, the text it
// shows (in Unicode).
HWND ChildOf(HWND parent, const std::string& className, const std::wstring& text = L"");
// A direct child of any class that shows the text.
HWND ChildWithText(HWND parent, const std::wstring& text);
// The field of a dialog's input control that takes the keys: the control itself when it is an
// edit field, else its own edit field (a combo box's); null if it has none.
HWND FieldOf(HWND inputControl);

// True when the keyboard focus of the control's thread is on the control or on a part of it
// (a combo box's own edit field).
bool FocusIsIn(HWND control);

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
// Where an edit field draws the character at that index, in its client area: the low word of
// EM_POSFROMCHAR's answer is a signed x, negative once the text has scrolled left.
int CharX(HWND edit, int index);
// The X server's window behind a Wine window (of any process), or 0.
UINT_PTR XWindowOf(HWND window);

// The visible window that shows the icon in the notification area, where a real click on it
// reaches the program, or null. The rig runs one program with one icon at a time, so the
// tray's only icon is the program's. In the taskbar of Wine's desktop Wine 10 has it as soon
// as the icon is there, and Wine 8 has none: it draws the icons into the taskbar itself.
HWND TrayIconWindow();
// The visible tooltip that the taskbar's process shows, or null.
HWND VisibleTaskbarTooltip();

// The process's popup menu while it is visible, or null.
HWND FindPopupMenu(DWORD pid);
// True while the thread of that window is in a menu's loop.
bool InMenuLoop(HWND anyWindowOfThread);

// The box's visible buttons, in order.
std::vector<HWND> VisibleButtons(HWND box);
// The box's (first) button, or null.
HWND BoxButton(HWND box);
// A box's caption and text as the platform shows them, in Unicode.
struct ShownBox {
  std::wstring caption;
  std::wstring text;
};
ShownBox ReadShownBox(HWND box);

std::string Cp1250ToUtf8(const std::string& text);
std::string Utf8Of(const std::wstring& text);
