// Drives marrowquill.exe from outside, as a user would: starts it, finds and reads its windows,
// presses keys and buttons with real input, and reads what the browser was given.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/expected.h"

constexpr DWORD kDefaultWaitMs = 5000;
// The system's class of message boxes.
constexpr char kMessageBoxClass[] = "#32770";

// A started program ends with its record: a test whose assertion stops it early still ends the
// copy it started, so the next test does not meet it as a first instance.
struct RunningProgram {
  PROCESS_INFORMATION info{};
  RunningProgram() = default;
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
  ~RunningProgram();
};

// The folder of the running driver.
std::string DriverFolder();
// The program under test: marrowquill.exe two folders up from the driver.
std::string ProgramPath();
bool StartProgram(RunningProgram& program, const std::string& path = ProgramPath());
// The process's exit code, or STILL_ACTIVE if it has not ended within the wait.
DWORD WaitForExit(const RunningProgram& program, DWORD waitMs = kDefaultWaitMs);
// Ends a program that is still running and closes the handles; safe to call twice.
void StopProgram(RunningProgram& program);

// Polls until the condition holds or the wait runs out.
bool WaitUntil(const std::function<bool()>& condition, DWORD waitMs = kDefaultWaitMs);
// Like WaitUntil, but polls every millisecond: for timings, and for thousands of cycles
// that must not each lose the usual 20 ms pause.
bool WaitTightly(const std::function<bool()>& condition, DWORD waitMs = kDefaultWaitMs);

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
// Waits for the process's dialog of that class and then for the focus in its child at that
// place: the dialog takes the focus last of all, so the dialog is complete by then. A dialog
// whose focus never gets there is still returned, for the checks to say what is wrong.
HWND WaitForDialogFocus(DWORD pid, const std::string& className, size_t inputIndex);
// A direct child of the class (compared without regard to case) and, if given, the text it
// shows (in Unicode).
HWND ChildOf(HWND parent, const std::string& className, const std::wstring& text = L"");

std::string ClassOf(HWND window);
// The text as the window itself reports it (WM_GETTEXT), in Windows-1250 bytes.
std::string TextOf(HWND window);
// The text as the platform shows it, in Unicode (WM_GETTEXT sent as the W form): what the user
// reads, whatever bytes the program gave for it.
std::wstring ShownText(HWND window);
RECT RectOf(HWND window);
// A control's rectangle in its parent's client coordinates.
RECT ClientRectIn(HWND control);
// The work area, and where a window of that size centred in it has its corner (the halves
// cut toward zero, as C++ division does).
RECT WorkArea();
POINT CentredCorner(int width, int height);
LONG StyleOf(HWND window);
LONG ExStyleOf(HWND window);
HWND FocusOf(HWND anyWindowOfThread);

// Present while the program's notification-area icon exists: a modify that changes nothing.
bool IconPresent(HWND mainWindow);
// The program's main window once its icon is in the tray, or null if that did not come.
HWND WaitForIcon(DWORD pid, DWORD waitMs = kDefaultWaitMs);
// Takes the program's icon out of the tray, as the shell or another program may.
bool RemoveIcon(HWND mainWindow);
// The mouse message the shell would send for a press on the icon.
void PostTrayMouse(HWND mainWindow, UINT mouseMessage);
// The visible window that shows the icon in the notification area, where a real click on it
// reaches the program; null if none came within the wait. The rig runs one program with one
// icon at a time, so the tray's only icon is the program's.
HWND WaitForTrayIconWindow(DWORD waitMs = kDefaultWaitMs);
HWND FindPopupMenu(DWORD pid);

// The box's (first) button, or null.
HWND BoxButton(HWND box);
// The same as the platform shows them, in Unicode.
struct ShownBox {
  std::wstring caption;
  std::wstring text;
};
ShownBox ReadShownBox(HWND box);
// The pixels of the box's icon as the screen shows them, row by row; empty if it has none.
std::vector<DWORD> BoxIconPixels(HWND box);
// The icon pixels of a box of that type (MB_ICONWARNING, MB_ICONINFORMATION, MB_ICONERROR)
// that the driver shows itself, for a moment, the first time it is asked for.
const std::vector<DWORD>& ReferenceIconPixels(UINT iconType);

// A copy of part of the screen as it is shown, in 0x00RRGGBB pixels, row by row.
std::vector<DWORD> ScreenPixels(const RECT& area);

// The outer rectangle of a popup menu with these entries that the driver itself opens with
// TrackPopupMenu at the point with those flags, where the platform puts it, and its pixels.
struct TrackedMenu {
  RECT rect;
  std::vector<DWORD> pixels;
};
TrackedMenu TrackOwnMenu(const std::vector<std::wstring>& entries, POINT at, UINT flags);

// Presses a button through its own click handling, as a mouse click on it would. Posted,
// not sent: the press may open a modal box, and a sent message would not return until
// that box is closed.
void PressButton(HWND button);

// Real input through the system's input queue. SendKey and SendMouseButton return at once,
// for timings; PressKey and the rest leave the receiver a moment after each event.
void SendKey(WORD vk, bool down);
void SendMouseButton(DWORD flags);
void PressKey(WORD vk, bool down);
void TapKey(WORD vk);
void TapKeys(std::initializer_list<WORD> chord);
// The program's hotkey, Ctrl+Shift+R.
void PressHotkey();
// Types each character as a Unicode key event; Windows-1250 bytes are converted first.
void TypeText(const std::string& cp1250Text);
void ClickAt(int x, int y);
void ClickCentre(HWND window);

// Unix commands of the rig (xdotool, import), run from the Wine side through /bin/sh; waits
// for the end and returns the exit code, or -1 if it could not be run or did not end in time.
// Double quotes in the command must be escaped for the shell's argument.
int RunUnix(const std::string& commandLine, DWORD waitMs = 20000);
// The Unix path of a Windows path in the prefix, or "" outside Wine.
std::string UnixPathOf(const std::string& windowsPath);

// What stands in place of an address that a browser would not read as given (its command
// line split into other arguments): this prefix, then what the capture found.
constexpr char kBadCapturePrefix[] = "capture: NOT THE ADDRESS A BROWSER WOULD READ: ";
// The bytes of a file from the offset on, "" if it cannot be read. Another process may be
// writing it meanwhile.
std::string FileBytes(const std::string& path, LONGLONG from = 0);
// The names of the files matching each pattern (a folder and a wildcard), sorted as text.
std::vector<std::string> SortedFileNames(std::initializer_list<const char*> patterns);

// The addresses the shell handed to the browser since the last call, oldest first; a bad
// one is also printed to stderr.
std::vector<std::string> TakeCaptures();
// Waits for the next address; returns false if none came, if more than one came at once, or
// if it was a bad one (address is then the first).
bool WaitForCapture(std::string& address, DWORD waitMs = kDefaultWaitMs);

std::string Cp1250ToUtf8(const std::string& text);
std::string Utf8Of(const std::wstring& text);

// The size of the text in the program's control font, made the same way: "MS Sans Serif",
// height 9, normal weight, Central European.
SIZE ExtentInUiFont(const std::wstring& text);

// What the program holds, as the system reports it from outside.
struct ProcessFigures {
  SIZE_T privateBytes;
  SIZE_T workingSet;
  DWORD handles;
};
ProcessFigures FiguresOf(HANDLE process);
// The handle count from the system's process list; Wine's GetProcessHandleCount gives 0.
DWORD ListedHandleCount(DWORD pid);
