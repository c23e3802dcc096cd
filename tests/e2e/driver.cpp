/*
 * Finds the program's windows, tray icon, menus and message boxes, drives them with posted
 * messages or real input, and reads back text, pixels, files and process figures. Waiting for
 * another process or thread to reach a state mostly goes through Poll, by way of WaitUntil or
 * WaitTightly, so a slow machine costs time rather than a wrong reading. Window lookups rest on
 * ProcessWindows and ChildWindows, pixel readings on ScreenPixels. Real input goes wherever the
 * focus or the cursor is, so the target must be in place before a key or click is sent. For
 * comparison the driver also shows a message box and a menu of its own, each on a separate thread.
 */
#include "tests/e2e/driver.h"

#include <psapi.h>
#include <shellapi.h>
#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

// The result has no trailing backslash: C:\a\b\t.exe gives C:\a\b.
std::string DriverFolder() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string full(path, length);
  return full.substr(0, full.find_last_of('\\'));
}

// The program lies two folders above the driver's: from C:\r\build\e2e the loop cuts to
// C:\r\build, then to C:\r, and the result is C:\r\marrowquill.exe.
std::string ProgramPath() {
  std::string dir = DriverFolder();
  for (int up = 0; up < 2; ++up) {
    const std::string::size_type cut = dir.find_last_of('\\');
    if (cut != std::string::npos) {
      dir.resize(cut);
    }
  }
  return dir + "\\marrowquill.exe";
}

// Returns once the process is created, which is before its windows or icon need exist; WaitForIcon
// or WaitForWindow covers that gap. The handles in program.info are overwritten here, so a program
// started earlier through the same object has to go through StopProgram first.
bool StartProgram(RunningProgram& program, const std::string& path) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  // No application name is passed, so CreateProcessA takes the program from the command line; the
  // quotes keep a path with spaces in one piece.
  std::string commandLine = "\"" + path + "\"";
  program.info = PROCESS_INFORMATION{};
  return CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &program.info) != 0;
}

// STILL_ACTIVE means the program was not started or had not ended within waitMs. With waitMs 0
// this only asks for the present state.
DWORD WaitForExit(const RunningProgram& program, DWORD waitMs) {
  if (program.info.hProcess == nullptr) {
    return STILL_ACTIVE;
  }
  WaitForSingleObject(program.info.hProcess, waitMs);
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(program.info.hProcess, &code);
  return code;
}

// A test that leaves early through a failed assertion still ends its program here.
RunningProgram::~RunningProgram() { StopProgram(*this); }

// Clearing info at the end makes a second call return at once, so an explicit stop followed by the
// destructor closes each handle once.
void StopProgram(RunningProgram& program) {
  if (program.info.hProcess == nullptr) {
    return;
  }
  // A program that has already ended is not terminated. TerminateProcess only starts the ending,
  // hence the wait after it, so that the next start does not meet the old process.
  if (WaitForSingleObject(program.info.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(program.info.hProcess, 99);
    WaitForSingleObject(program.info.hProcess, 5000);
  }
  CloseHandle(program.info.hThread);
  CloseHandle(program.info.hProcess);
  program.info = PROCESS_INFORMATION{};
}

namespace {

// The condition is tested before the clock, so it runs at least once even with waitMs 0. With
// waitMs 50 and pauseMs 20 it runs at about 0, 20, 40 and 60 ms, and the last run still counts.
// Conditions may have side effects, as in WaitForCapture, and those happen on every round.
bool Poll(const std::function<bool()>& condition, DWORD waitMs, DWORD pauseMs) {
  const ULONGLONG end = GetTickCount64() + waitMs;
  for (;;) {
    if (condition()) {
      return true;
    }
    if (GetTickCount64() >= end) {
      return false;
    }
    Sleep(pauseMs);
  }
}

// Passed to CollectWindow through the LPARAM of EnumWindows. An empty className accepts windows of
// any class.
struct EnumRequest {
  DWORD pid;
  std::string className;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM param) {
  EnumRequest& request = *reinterpret_cast<EnumRequest*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == request.pid && (request.className.empty() || ClassOf(window) == request.className)) {
    request.found.push_back(window);
  }
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM param) {
  auto& found = *reinterpret_cast<std::vector<HWND>*>(param);
  found.push_back(window);
  return TRUE;
}

// With KEYEVENTF_UNICODE in flags, scan holds a UTF-16 unit and vk must be 0; otherwise scan is
// the key's hardware scan code.
void SendKeyInput(WORD vk, WORD scan, DWORD flags) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = scan;
  input.ki.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, DWORD waitMs) {
  return Poll(condition, waitMs, 20);
}

// For states that could come and go between two 20 ms polls; the condition runs far more often, so
// it should be cheap.
bool WaitTightly(const std::function<bool()>& condition, DWORD waitMs) {
  return Poll(condition, waitMs, 1);
}

// Top-level windows only, hidden ones included; callers that need a window on screen go through
// VisibleWindowOf.
std::vector<HWND> ProcessWindows(DWORD pid, const std::string& className) {
  EnumRequest request{pid, className, {}};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&request));
  return request.found;
}

HWND FirstWindowOf(DWORD pid, const std::string& className) {
  const std::vector<HWND> windows = ProcessWindows(pid, className);
  return windows.empty() ? nullptr : windows.front();
}

HWND VisibleWindowOf(DWORD pid, const std::string& className) {
  for (HWND window : ProcessWindows(pid, className)) {
    if (IsWindowVisible(window)) {
      return window;
    }
  }
  return nullptr;
}

// The lambda stores each try in found, so after a timeout it holds the null of the last one.
HWND WaitForWindow(DWORD pid, const std::string& className, DWORD waitMs) {
  HWND found = nullptr;
  WaitUntil([&] { return (found = VisibleWindowOf(pid, className)) != nullptr; }, waitMs);
  return found;
}

std::vector<HWND> ChildWindows(HWND parent) {
  std::vector<HWND> found;
  EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&found));
  // Only direct children, in creation order (EnumChildWindows goes by z-order, newest last
  // for child windows created without a z-order change).
  found.erase(std::remove_if(found.begin(), found.end(),
                             [parent](HWND w) { return GetParent(w) != parent; }),
              found.end());
  return found;
}

// An index past the end gives null rather than failing, so this can be polled while a dialog is
// still creating its controls.
HWND ChildAt(HWND parent, size_t index) {
  const std::vector<HWND> children = ChildWindows(parent);
  return index < children.size() ? children[index] : nullptr;
}

// Keys typed before the input has the focus would go elsewhere, hence the second wait. The dialog
// is returned even if the focus never arrived; null means only that no visible dialog of the class
// was found.
HWND WaitForDialogFocus(DWORD pid, const std::string& className, size_t inputIndex) {
  HWND dialog = WaitForWindow(pid, className);
  if (dialog != nullptr) {
    WaitUntil([&] {
      HWND input = ChildAt(dialog, inputIndex);
      return input != nullptr && FocusOf(dialog) == input;
    });
  }
  return dialog;
}

// Class names are compared without regard to case, as Windows itself treats them, so "Button" also
// finds "BUTTON". An empty text accepts any text, and the first match wins.
HWND ChildOf(HWND parent, const std::string& className, const std::wstring& text) {
  for (HWND child : ChildWindows(parent)) {
    if (lstrcmpiA(ClassOf(child).c_str(), className.c_str()) == 0 &&
        (text.empty() || ShownText(child) == text)) {
      return child;
    }
  }
  return nullptr;
}

std::string ClassOf(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

// WM_GETTEXT is sent directly because GetWindowText does not fetch a control's text from another
// process. The call blocks until the window's thread answers. The text comes as ANSI bytes, at
// most 1023 of them; ShownText gives the same as UTF-16.
std::string TextOf(HWND window) {
  char text[1024] = {};
  const LRESULT length =
      SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return std::string(text, static_cast<size_t>(length));
}

std::wstring ShownText(HWND window) {
  wchar_t text[1024] = {};
  // WM_GETTEXT counts characters, not bytes, so the wide buffer's size is divided by that of one
  // element.
  const LRESULT length = SendMessageW(window, WM_GETTEXT, sizeof text / sizeof text[0],
                                      reinterpret_cast<LPARAM>(text));
  return std::wstring(text, static_cast<size_t>(length));
}

RECT RectOf(HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  return rect;
}

RECT ClientRectIn(HWND control) {
  RECT rect = RectOf(control);
  // The RECT is converted as two points, its top left and bottom right corners. If the parent's
  // client area starts at (100, 50) on the screen, a control at (110, 70) comes out at (10, 20).
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

RECT WorkArea() {
  RECT area = {};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

// The area's own left and top are added because it need not start at the screen's origin. With
// left 40, right 841 and width 300 the result is 40 + (801 - 300) / 2 = 290; the odd half pixel is
// dropped.
POINT CentredCorner(int width, int height) {
  const RECT area = WorkArea();
  return POINT{area.left + (area.right - area.left - width) / 2,
               area.top + (area.bottom - area.top - height) / 2};
}

LONG StyleOf(HWND window) { return GetWindowLongA(window, GWL_STYLE); }
LONG ExStyleOf(HWND window) { return GetWindowLongA(window, GWL_EXSTYLE); }

// GetFocus would see only the calling thread's focus, so the other thread is asked through
// GetGUIThreadInfo. Null if that thread has no focus window.
HWND FocusOf(HWND anyWindowOfThread) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(GetWindowThreadProcessId(anyWindowOfThread, nullptr), &info);
  return info.hwndFocus;
}

// A NIM_MODIFY with no flags changes nothing but fails if the shell knows no icon with this window
// and id, so its result tells whether the icon is there.
bool IconPresent(HWND mainWindow) {
  NOTIFYICONDATAA data = {};
  data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  data.hWnd = mainWindow;
  data.uID = kTrayIconUid;
  data.uFlags = 0;
  return Shell_NotifyIconA(NIM_MODIFY, &data) != 0;
}

// Returns the main window, not the icon's. A main window whose icon did not appear in time still
// gives null. FirstWindowOf is used because it also finds a hidden window.
HWND WaitForIcon(DWORD pid, DWORD waitMs) {
  HWND main = nullptr;
  const bool present = WaitUntil(
      [&] {
        main = FirstWindowOf(pid, kMainClass);
        return main != nullptr && IconPresent(main);
      },
      waitMs);
  return present ? main : nullptr;
}

bool RemoveIcon(HWND mainWindow) {
  NOTIFYICONDATAA record = {};
  record.cbSize = NOTIFYICONDATAA_V1_SIZE;
  record.hWnd = mainWindow;
  record.uID = kTrayIconUid;
  return Shell_NotifyIconA(NIM_DELETE, &record) != 0;
}

// Posts what the shell would post for the icon: its id in wParam, the mouse message in lParam. The
// cursor does not move, so code that reads its position sees wherever it was before.
void PostTrayMouse(HWND mainWindow, UINT mouseMessage) {
  PostMessageA(mainWindow, kTrayCallback, kTrayIconUid, static_cast<LPARAM>(mouseMessage));
}

namespace {

// Where each supported Wine shows notification icons: the tray window's class and its icon
// windows' class. Wine 8's X11 driver, with no system tray on the X display, keeps a
// standalone tray window of its own; Wine 10's explorer puts them into its taskbar.
struct TrayLayout {
  const char* trayClass;
  const char* iconClass;
};
constexpr TrayLayout kTrayLayouts[] = {
    {"__winex11_standalone_tray", "__winex11_tray_icon"},
    {"Shell_TrayWnd", "__wine_tray_icon"},
};

struct IconSearch {
  const char* iconClass;
  HWND found;
};

// FALSE ends the enumeration at the first visible icon; if there is none, found stays null and
// TrayIconWindow goes on to the next tray.
BOOL CALLBACK FindIconChild(HWND window, LPARAM param) {
  IconSearch& search = *reinterpret_cast<IconSearch*>(param);
  if (ClassOf(window) == search.iconClass && IsWindowVisible(window)) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

HWND TrayIconWindow() {
  for (const TrayLayout& layout : kTrayLayouts) {
    // More than one window can have the tray's class, so each search starts after the window found
    // before, until none is left.
    for (HWND tray = FindWindowExA(nullptr, nullptr, layout.trayClass, nullptr); tray != nullptr;
         tray = FindWindowExA(nullptr, tray, layout.trayClass, nullptr)) {
      IconSearch search{layout.iconClass, nullptr};
      EnumChildWindows(tray, FindIconChild, reinterpret_cast<LPARAM>(&search));
      if (search.found != nullptr) {
        return search.found;
      }
    }
  }
  return nullptr;
}

}  // namespace

HWND WaitForTrayIconWindow(DWORD waitMs) {
  HWND icon = nullptr;
  WaitUntil([&] { return (icon = TrayIconWindow()) != nullptr; }, waitMs);
  return icon;
}

// "#32768" is the system's window class for popup menus. TrackOwnMenu passes the driver's own
// process id to find its own menu in the same way.
HWND FindPopupMenu(DWORD pid) { return VisibleWindowOf(pid, "#32768"); }

ShownBox ReadShownBox(HWND box) {
  ShownBox contents{ShownText(box), L""};
  for (HWND child : ChildWindows(box)) {
    // A box's icon is a Static too, so the class alone would not single out the message; the
    // control id does.
    if (ClassOf(child) == "Static" && GetDlgCtrlID(child) == 0xFFFF) {
      contents.text = ShownText(child);
    }
  }
  return contents;
}

// Returns the pixels row by row from the top, each as 0x00RRGGBB, or nothing for an empty area.
// They are read from the screen, not from a window, so whatever covers the area is what gets
// captured.
std::vector<DWORD> ScreenPixels(const RECT& area) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width <= 0 || height <= 0) {
    return {};
  }
  std::vector<DWORD> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the bitmap's first row the top one; with a positive height the picture
  // would be stored upside down.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  // GDI may still hold the copy in its batch; it has to be carried out before the bits are read
  // directly.
  GdiFlush();
  const DWORD* source = static_cast<const DWORD*>(bits);
  for (size_t i = 0; i < pixels.size(); ++i) {
    // The top byte of a 32-bit pixel is not part of the colour, and left in it could make equal
    // colours compare as different.
    pixels[i] = source[i] & 0xFFFFFF;
  }
  // A bitmap cannot be deleted while it is selected into a DC. Its bits go with it, which is why
  // the pixels were copied out first.
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

namespace {

// True for an empty vector as well: all_of then never calls the predicate, so front() is not
// reached.
bool OneColour(const std::vector<DWORD>& pixels) {
  return std::all_of(pixels.begin(), pixels.end(), [&](DWORD p) { return p == pixels.front(); });
}

// The window's pixels once it has been drawn: two captures alike and more than one colour.
std::vector<DWORD> DrawnPixels(HWND window) {
  std::vector<DWORD> last;
  std::vector<DWORD> now;
  WaitUntil([&] {
    // On the first round last is still empty, so at least two captures, one poll apart, are needed
    // before they can match.
    last = now;
    now = ScreenPixels(RectOf(window));
    return !now.empty() && !OneColour(now) && now == last;
  });
  // After a timeout this is the latest capture, even if it was still changing or of one colour.
  return now;
}

HWND BoxIcon(HWND box) {
  for (HWND child : ChildWindows(box)) {
    // The kind of a static control is only part of its style, so the other bits are masked off
    // before comparing.
    if (ClassOf(child) == "Static" && (StyleOf(child) & SS_TYPEMASK) == SS_ICON &&
        IsWindowVisible(child)) {
      return child;
    }
  }
  return nullptr;
}

// The class "#32770" is common to all standard dialogs; this caption is what tells the reference
// box from the program's boxes.
constexpr wchar_t kReferenceCaption[] = L"e2e driver: reference box";

// MessageBoxW returns only when the box is closed, so it needs a thread of its own while the
// caller captures the icon. The icon type travels in the pointer's value, not behind it.
DWORD WINAPI ShowReferenceBox(LPVOID iconType) {
  MessageBoxW(nullptr, L"reference", kReferenceCaption,
              MB_OK | static_cast<UINT>(reinterpret_cast<UINT_PTR>(iconType)));
  return 0;
}

}  // namespace

std::vector<DWORD> BoxIconPixels(HWND box) {
  HWND icon = BoxIcon(box);
  return icon == nullptr ? std::vector<DWORD>{} : DrawnPixels(icon);
}

// Each icon type is shown once per run and then served from the map. The returned reference stays
// valid when other types are added, since a std::map does not move its elements.
const std::vector<DWORD>& ReferenceIconPixels(UINT iconType) {
  static std::map<UINT, std::vector<DWORD>> known;
  const auto found = known.find(iconType);
  if (found != known.end()) {
    return found->second;
  }
  HANDLE thread = CreateThread(nullptr, 0, ShowReferenceBox,
                               reinterpret_cast<LPVOID>(static_cast<UINT_PTR>(iconType)), 0,
                               nullptr);
  HWND box = nullptr;
  WaitUntil([&] {
    box = FindWindowW(L"#32770", kReferenceCaption);
    return box != nullptr && IsWindowVisible(box) && BoxIcon(box) != nullptr;
  });
  std::vector<DWORD> pixels = box == nullptr ? std::vector<DWORD>{} : BoxIconPixels(box);
  if (box != nullptr) {
    // The same command the OK button sends; it ends MessageBoxW and with it the thread waited for
    // below. It is posted, so the driver does not block on the box.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  }
  WaitForSingleObject(thread, kDefaultWaitMs);
  CloseHandle(thread);
  return known[iconType] = std::move(pixels);
}

namespace {

// Borrows the entries and itself lives on the stack of TrackOwnMenu, so both must last as long as
// the menu's thread uses them.
struct OwnMenuRequest {
  const std::vector<std::wstring>* entries;
  POINT at;
  UINT flags;
};

// TrackPopupMenu runs its own message loop until the menu closes, and its owner must be a window
// of the calling thread, so the owner is created, used and destroyed here.
DWORD WINAPI RunOwnMenu(LPVOID param) {
  const OwnMenuRequest& request = *static_cast<const OwnMenuRequest*>(param);
  HWND owner = CreateWindowExW(0, L"STATIC", L"e2e driver: menu owner", WS_POPUP, 0, 0, 1, 1,
                               nullptr, nullptr, nullptr, nullptr);
  HMENU menu = CreatePopupMenu();
  UINT id = 1;
  for (const std::wstring& entry : *request.entries) {
    AppendMenuW(menu, MF_STRING, id++, entry.c_str());
  }
  // Without a foreground owner, a popup menu may not close when the user clicks elsewhere.
  SetForegroundWindow(owner);
  TrackPopupMenu(menu, request.flags, request.at.x, request.at.y, 0, owner, nullptr);
  DestroyMenu(menu);
  DestroyWindow(owner);
  return 0;
}

}  // namespace

// If the menu never shows, the rectangle stays all zero and the pixels empty, which callers can
// tell from a real menu.
TrackedMenu TrackOwnMenu(const std::vector<std::wstring>& entries, POINT at, UINT flags) {
  OwnMenuRequest request{&entries, at, flags};
  HANDLE thread = CreateThread(nullptr, 0, RunOwnMenu, &request, 0, nullptr);
  TrackedMenu tracked{{0, 0, 0, 0}, {}};
  HWND menu = nullptr;
  if (WaitUntil([&] { return (menu = FindPopupMenu(GetCurrentProcessId())) != nullptr; })) {
    tracked.pixels = DrawnPixels(menu);
    tracked.rect = RectOf(menu);
  }
  EndMenu();
  WaitForSingleObject(thread, kDefaultWaitMs);
  CloseHandle(thread);
  return tracked;
}

HWND BoxButton(HWND box) {
  for (HWND child : ChildWindows(box)) {
    if (ClassOf(child) == "Button") {
      return child;
    }
  }
  return nullptr;
}

// Posted, not sent: a click that opens a modal box would otherwise hold the driver until that box
// was closed.
void PressButton(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

void SendKey(WORD vk, bool down) {
  SendKeyInput(vk, static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC)),
               down ? 0 : KEYEVENTF_KEYUP);
}

// Carries no position, so the button acts wherever the cursor is; ClickAt places the cursor first.
void SendMouseButton(DWORD flags) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

// The pause gives the program time to take in one key change before the next arrives.
void PressKey(WORD vk, bool down) {
  SendKey(vk, down);
  Sleep(15);
}

void TapKey(WORD vk) {
  PressKey(vk, true);
  PressKey(vk, false);
}

// Keys go down in the given order and up in reverse, as a hand would do it: for PressHotkey that
// is Ctrl, Shift, R down, then R, Shift, Ctrl up.
void TapKeys(std::initializer_list<WORD> chord) {
  for (WORD vk : chord) {
    PressKey(vk, true);
  }
  for (auto it = chord.end(); it != chord.begin();) {
    --it;
    PressKey(*it, false);
  }
}

void PressHotkey() { TapKeys({VK_CONTROL, VK_SHIFT, 'R'}); }

// Each byte is turned into its Unicode character and sent as such, so neither the keyboard layout
// nor Shift matters: byte 0xB3 arrives as U+0142.
void TypeText(const std::string& cp1250Text) {
  for (char c : cp1250Text) {
    wchar_t wide = 0;
    MultiByteToWideChar(1250, 0, &c, 1, &wide, 1);
    SendKeyInput(0, wide, KEYEVENTF_UNICODE);
    SendKeyInput(0, wide, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP);
    Sleep(15);
  }
}

namespace {

// Polls of 20 ms for which the cursor must stay where it was put before a click.
constexpr int kSteadyCursorPolls = 3;

// In Wine's virtual desktop the pointer moved by SetCursorPos can jump back to where an earlier
// move put it, when that move's X event arrives late; so the cursor is placed again until it
// has stayed at the point for a few polls.
void PlaceCursor(int x, int y) {
  // Any move away resets the count, so only polls in a row count. A cursor already in place takes
  // three polls, one that has to be moved at least four.
  int steady = 0;
  WaitUntil([&] {
    POINT at = {};
    GetCursorPos(&at);
    if (at.x != x || at.y != y) {
      SetCursorPos(x, y);
      steady = 0;
    } else {
      ++steady;
    }
    return steady >= kSteadyCursorPolls;
  });
}

}  // namespace

void ClickAt(int x, int y) {
  PlaceCursor(x, y);
  SendMouseButton(MOUSEEVENTF_LEFTDOWN);
  Sleep(30);
  SendMouseButton(MOUSEEVENTF_LEFTUP);
  Sleep(30);
}

// The click goes to whatever window is on top at that point, so the centre must not be covered.
void ClickCentre(HWND window) {
  const RECT rect = RectOf(window);
  ClickAt((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

std::string UnixPathOf(const std::string& windowsPath) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  // The export exists only in Wine; elsewhere the result is empty, which RunUnix reports as -1.
  if (toUnix == nullptr) {
    return "";
  }
  std::wstring wide(windowsPath.size(), L'\0');
  const int n = MultiByteToWideChar(CP_ACP, 0, windowsPath.data(),
                                    static_cast<int>(windowsPath.size()), &wide[0],
                                    static_cast<int>(wide.size()));
  wide.resize(static_cast<size_t>(n));
  char* unixName = toUnix(wide.c_str());
  if (unixName == nullptr) {
    return "";
  }
  std::string result = unixName;
  // Wine allocates the name on the process heap and leaves freeing it to the caller, so it is
  // copied first.
  HeapFree(GetProcessHeap(), 0, unixName);
  return result;
}

// Wine starts a Unix program without a process to wait on, so the command runs under a
// shell that writes its exit code into a file of the rig's; the file tells when it ended.
int RunUnix(const std::string& commandLine, DWORD waitMs) {
  static int serial = 0;
  CreateDirectoryA("C:\\mq\\unix", nullptr);
  // The process id and a running number give each command a file of its own, so an old exit code
  // is not taken for a new one.
  const std::string name = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
  const std::string windowsDone = "C:\\mq\\unix\\" + name + ".rc";
  const std::string unixDir = UnixPathOf("C:\\mq\\unix");
  if (unixDir.empty()) {
    return -1;
  }
  const std::string unixDone = unixDir + "/" + name;
  // The code is written to a .part file and then renamed, so the .rc file being waited for appears
  // with its content complete. The command stands inside double quotes and so must contain none
  // itself; single quotes are fine.
  std::string line = "/bin/sh -c \"" + commandLine + "; echo $? > '" + unixDone + ".part' && mv '" +
                     unixDone + ".part' '" + unixDone + ".rc'\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info)) {
    return -1;
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  // A timeout gives -1 but does not stop the command, which may go on running.
  if (!WaitUntil([&] { return GetFileAttributesA(windowsDone.c_str()) != INVALID_FILE_ATTRIBUTES; },
                 waitMs)) {
    return -1;
  }
  char code[16] = {};
  HANDLE file = CreateFileA(windowsDone.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD read = 0;
  if (file != INVALID_HANDLE_VALUE) {
    ReadFile(file, code, sizeof code - 1, &read, nullptr);
    CloseHandle(file);
  }
  DeleteFileA(windowsDone.c_str());
  char* end = code;
  const long exitCode = std::strtol(code, &end, 10);
  // If no digits were read, strtol leaves end at code and the result is -1; a file holding "0" and
  // a newline gives 0.
  return end != code ? static_cast<int>(exitCode) : -1;
}

namespace {

bool IsBadCapture(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".bad") == 0;
}

}  // namespace

namespace {

// False if the file could not be opened.
bool ReadFileBytes(const std::string& path, LONGLONG from, std::string& bytes) {
  bytes.clear();
  // Sharing for writing lets a file be read while its writer still has it open.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  LARGE_INTEGER offset = {};
  // A caller that remembers how far it has read gets only what was added since; an offset at or
  // past the end gives no bytes.
  offset.QuadPart = from;
  if (SetFilePointerEx(file, offset, nullptr, FILE_BEGIN)) {
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) {
      bytes.append(chunk, read);
    }
  }
  CloseHandle(file);
  return true;
}

}  // namespace

// A missing file and an empty one both give an empty string.
std::string FileBytes(const std::string& path, LONGLONG from) {
  std::string bytes;
  ReadFileBytes(path, from, bytes);
  return bytes;
}

// Patterns carry the folder, but the names come back without it. Sorting runs over all patterns
// together, so their order does not matter.
std::vector<std::string> SortedFileNames(std::initializer_list<const char*> patterns) {
  std::vector<std::string> names;
  for (const char* pattern : patterns) {
    WIN32_FIND_DATAA found = {};
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        names.push_back(found.cFileName);
      } while (FindNextFileA(search, &found));
      FindClose(search);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> TakeCaptures() {
  // The names start with the capture's tick count: sorted, they are in the order of arrival.
  const std::vector<std::string> names =
      SortedFileNames({"C:\\mq\\captures\\*.url", "C:\\mq\\captures\\*.bad"});
  std::vector<std::string> addresses;
  for (const std::string& name : names) {
    const std::string path = "C:\\mq\\captures\\" + name;
    std::string address;
    // A capture just renamed into place may not open yet; the next call takes it.
    if (!ReadFileBytes(path, 0, address)) {
      // Stopping here rather than skipping the file keeps the order of arrival: later captures
      // wait with it for the next call.
      break;
    }
    DeleteFileA(path.c_str());
    if (IsBadCapture(name)) {
      // Never equal to an address, so whatever the test expects fails, and says why.
      address.insert(0, kBadCapturePrefix);
      std::fprintf(stderr, "%s\n", Cp1250ToUtf8(address).c_str());
      std::fflush(stderr);
    }
    addresses.push_back(address);
  }
  return addresses;
}

// True only for exactly one capture that is not a bad one. With two at once the result is false
// and address holds the first; both are already deleted, so a later call will not see them.
bool WaitForCapture(std::string& address, DWORD waitMs) {
  std::vector<std::string> got;
  if (!WaitUntil(
          [&] {
            got = TakeCaptures();
            return !got.empty();
          },
          waitMs)) {
    return false;
  }
  address = got.front();
  return got.size() == 1 && address.compare(0, sizeof kBadCapturePrefix - 1, kBadCapturePrefix) != 0;
}

std::string Cp1250ToUtf8(const std::string& text) {
  std::wstring wide(text.size(), L'\0');
  const int n = MultiByteToWideChar(1250, 0, text.data(), static_cast<int>(text.size()), &wide[0],
                                    static_cast<int>(wide.size()));
  wide.resize(static_cast<size_t>(n));
  return Utf8Of(wide);
}

std::string Utf8Of(const std::wstring& text) {
  // A UTF-16 unit needs at most three bytes in UTF-8, and a surrogate pair takes four for its two
  // units, so the buffer is large enough before it is cut to size.
  std::string utf8(text.size() * 3, '\0');
  const int m = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                    &utf8[0], static_cast<int>(utf8.size()), nullptr, nullptr);
  utf8.resize(static_cast<size_t>(m));
  return utf8;
}

// Tests compare this with distances measured in the program's own controls, so the font made here
// has to match the one the program uses.
SIZE ExtentInUiFont(const std::wstring& text) {
  HFONT font = CreateFontW(9, 0, 0, 0, FW_NORMAL, 0, 0, 0, EASTEUROPE_CHARSET, 0, 0, 0, 0,
                           L"MS Sans Serif");
  HDC dc = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, font);
  SIZE size = {0, 0};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return size;
}

// Wine lists the size of the process's handle table, which starts at 32 and doubles when
// full: a few handles more or less do not show, but a handle lost every cycle soon doubles it.
DWORD ListedHandleCount(DWORD pid) {
  using QueryFunction = NTSTATUS(WINAPI*)(SYSTEM_INFORMATION_CLASS, PVOID, ULONG, PULONG);
  const auto query = reinterpret_cast<QueryFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"),
                                             "NtQuerySystemInformation")));
  if (query == nullptr) {
    return 0;
  }
  // The query fails if the list does not fit into this 1 MiB, and the count is then given as 0,
  // the same as for a process not found.
  std::vector<unsigned char> list(1 << 20);
  ULONG length = 0;
  if (query(SystemProcessInformation, list.data(), static_cast<ULONG>(list.size()), &length) !=
      0) {
    return 0;
  }
  for (std::size_t at = 0;;) {
    const auto* entry = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(&list[at]);
    if (static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(entry->UniqueProcessId)) == pid) {
      return entry->HandleCount;
    }
    if (entry->NextEntryOffset == 0) {
      return 0;
    }
    // Entries vary in length; each gives the distance to the next from its own start, and 0 marks
    // the last.
    at += entry->NextEntryOffset;
  }
}

// Private bytes are the commit charge, which Windows reports as both PrivateUsage and
// PagefileUsage; Wine leaves PrivateUsage at 0 for another process but fills PagefileUsage
// with its anonymous resident and swapped memory, which is what a leak makes grow.
ProcessFigures FiguresOf(HANDLE process) {
  PROCESS_MEMORY_COUNTERS_EX counters = {};
  // The size tells the call that the extended structure is passed, which is the one that has
  // PrivateUsage.
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                       sizeof counters);
  const SIZE_T privateBytes =
      counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage;
  DWORD handles = 0;
  // A count of 0 is treated like a failed call, and the system's process list is asked instead.
  if (!GetProcessHandleCount(process, &handles) || handles == 0) {
    handles = ListedHandleCount(GetProcessId(process));
  }
  return ProcessFigures{privateBytes, counters.WorkingSetSize, handles};
}
