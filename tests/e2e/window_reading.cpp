/*
 * Finds windows of other processes and reads their state from outside. The enumeration callbacks
 * fill a vector or search struct whose address travels through LPARAM, and most finders filter the
 * lists so gathered. Results are snapshots: a handle returned here may be gone by its next use, so
 * callers that wait have to ask again. Text is fetched with messages that the target's thread must
 * answer, while class, rectangle, style and focus come from the system. A finder that meets no
 * match returns null or an empty list.
 */
#include "tests/e2e/window_reading.h"

#include <algorithm>

#include "tests/e2e/expected.h"
#include "tests/e2e/program.h"

namespace {

struct EnumRequest {
  DWORD pid;
  std::string className;
  std::vector<HWND> found;
};

// Returning TRUE keeps the enumeration going, so all matches are gathered. The pid starts at 0, so
// a window destroyed in the meantime matches no real process.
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

}  // namespace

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

// EnumChildWindows also descends into children of children. Without the filter, a combo box's own
// edit field would be listed among the dialog's controls and shift the places that ChildAt counts.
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

HWND ChildAt(HWND parent, size_t index) {
  const std::vector<HWND> children = ChildWindows(parent);
  return index < children.size() ? children[index] : nullptr;
}

HWND ChildOf(HWND parent, const std::string& className, const std::wstring& text) {
  for (HWND child : ChildWindows(parent)) {
    // The class is compared first, so only children of the right class are sent a text message.
    if (lstrcmpiA(ClassOf(child).c_str(), className.c_str()) == 0 &&
        (text.empty() || ShownText(child) == text)) {
      return child;
    }
  }
  return nullptr;
}

HWND ChildWithText(HWND parent, const std::wstring& text) {
  for (HWND child : ChildWindows(parent)) {
    if (ShownText(child) == text) {
      return child;
    }
  }
  return nullptr;
}

HWND FieldOf(HWND inputControl) {
  if (inputControl == nullptr) {
    return nullptr;
  }
  return ClassOf(inputControl) == "Edit" ? inputControl : ChildOf(inputControl, "Edit");
}

// A thread with no focus gives null, which counts as not in the control. IsChild accepts a
// descendant at any depth.
bool FocusIsIn(HWND control) {
  if (control == nullptr) {
    return false;
  }
  HWND focus = FocusOf(control);
  return focus != nullptr && (focus == control || IsChild(control, focus));
}

std::string ClassOf(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

// WM_GETTEXT is sent directly because GetWindowTextA does not read a control's text in another
// process. The call blocks until the window's thread answers, and text beyond 1023 bytes is cut.
std::string TextOf(HWND window) {
  char text[1024] = {};
  const LRESULT length =
      SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return std::string(text, static_cast<size_t>(length));
}

std::wstring ShownText(HWND window) {
  wchar_t text[1024] = {};
  // The W form counts its buffer in characters, not bytes, hence the division.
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
  // The RECT is passed as two points, its top left and bottom right corners. With the parent's
  // client origin at (100, 200) on screen, a control at (110, 220) comes out at (10, 20).
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

RECT ClientRectOnScreen(HWND window) {
  RECT client = {};
  GetClientRect(window, &client);
  MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
  return client;
}

RECT WorkArea() {
  RECT area = {};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

POINT CentredCorner(int width, int height) {
  const RECT area = WorkArea();
  // In a work area from 0 to 800, a window 301 wide gets x = 499 / 2 = 249; one 901 wide gets -101
  // / 2 = -50.
  return POINT{area.left + (area.right - area.left - width) / 2,
               area.top + (area.bottom - area.top - height) / 2};
}

LONG StyleOf(HWND window) { return GetWindowLongA(window, GWL_STYLE); }
LONG ExStyleOf(HWND window) { return GetWindowLongA(window, GWL_EXSTYLE); }

namespace {

// The window must exist: a null one yields thread id 0, for which GetGUIThreadInfo reports the
// foreground thread instead. cbSize has to be set before the call, or it fails; after a failure
// the focus reads as null and the flags as 0.
GUITHREADINFO ThreadInfoOf(HWND anyWindowOfThread) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(GetWindowThreadProcessId(anyWindowOfThread, nullptr), &info);
  return info;
}

}  // namespace

HWND FocusOf(HWND anyWindowOfThread) { return ThreadInfoOf(anyWindowOfThread).hwndFocus; }

int CharX(HWND edit, int index) {
  const LRESULT at = SendMessageA(edit, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
  // The cast to short restores the sign: a low word of 0xFFFB becomes -5 rather than 65531.
  return static_cast<short>(LOWORD(at));
}

UINT_PTR XWindowOf(HWND window) {
  return reinterpret_cast<UINT_PTR>(GetPropA(window, "__wine_x11_whole_window"));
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
    {kTaskbarClass, "__wine_tray_icon"},
};

struct IconSearch {
  const char* iconClass;
  HWND found;
};

// Returning FALSE ends the enumeration at the first visible icon window; search.found stays null
// if there is none.
BOOL CALLBACK FindIconChild(HWND window, LPARAM param) {
  IconSearch& search = *reinterpret_cast<IconSearch*>(param);
  if (ClassOf(window) == search.iconClass && IsWindowVisible(window)) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HWND TrayIconWindow() {
  for (const TrayLayout& layout : kTrayLayouts) {
    // Passing the previous tray window back in continues the search behind it, so a tray window
    // without a visible icon does not hide a later one of the same class.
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

HWND VisibleTaskbarTooltip() {
  const DWORD taskbar = TaskbarOwner();
  for (HWND tip = FindWindowExA(nullptr, nullptr, "tooltips_class32", nullptr); tip != nullptr;
       tip = FindWindowExA(nullptr, tip, "tooltips_class32", nullptr)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(tip, &owner);
    // Any process may own tooltips of this class, so the owner decides which one is the taskbar's.
    if (owner == taskbar && IsWindowVisible(tip)) {
      return tip;
    }
  }
  return nullptr;
}

HWND FindPopupMenu(DWORD pid) { return VisibleWindowOf(pid, "#32768"); }

bool InMenuLoop(HWND anyWindowOfThread) {
  return (ThreadInfoOf(anyWindowOfThread).flags & WineQuirks::kMenuLoopFlag) != 0;
}

std::vector<HWND> VisibleButtons(HWND box) {
  std::vector<HWND> buttons;
  for (HWND child : ChildWindows(box)) {
    if (ClassOf(child) == "Button" && IsWindowVisible(child)) {
      buttons.push_back(child);
    }
  }
  return buttons;
}

// Unlike VisibleButtons, this also accepts a hidden button.
HWND BoxButton(HWND box) {
  for (HWND child : ChildWindows(box)) {
    if (ClassOf(child) == "Button") {
      return child;
    }
  }
  return nullptr;
}

ShownBox ReadShownBox(HWND box) {
  ShownBox contents{ShownText(box), L""};
  for (HWND child : ChildWindows(box)) {
    // Boxes can hold other Static controls, such as an icon's, so the id picks out the text. With
    // no match the text stays empty.
    if (ClassOf(child) == "Static" && GetDlgCtrlID(child) == 0xFFFF) {
      contents.text = ShownText(child);
    }
  }
  return contents;
}

std::string Cp1250ToUtf8(const std::string& text) {
  // Windows-1250 is a single-byte code page, so one wide character per byte is enough room. The
  // explicit length keeps zero bytes; empty input converts to 0 characters and gives "". The byte
  // 0xB9 becomes U+0105, then the UTF-8 bytes C4 85.
  std::wstring wide(text.size(), L'\0');
  const int n = MultiByteToWideChar(1250, 0, text.data(), static_cast<int>(text.size()), &wide[0],
                                    static_cast<int>(wide.size()));
  wide.resize(static_cast<size_t>(n));
  return Utf8Of(wide);
}

std::string Utf8Of(const std::wstring& text) {
  // One UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair takes four for its two
  // units, so the buffer suffices before it is cut to the size written.
  std::string utf8(text.size() * 3, '\0');
  const int m = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                    &utf8[0], static_cast<int>(utf8.size()), nullptr, nullptr);
  utf8.resize(static_cast<size_t>(m));
  return utf8;
}
