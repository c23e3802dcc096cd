#include "tests/e2e/pixels.h"

#include <algorithm>
#include <map>
#include <utility>

#include "tests/e2e/expected.h"
#include "tests/e2e/rig_bridges.h"
#include "tests/e2e/waits.h"
#include "tests/e2e/window_reading.h"

// The point must lie inside area, as nothing checks it. With area starting at (100, 50) and 20
// wide, the point (103, 52) is index 2 * 20 + 3 = 43.
DWORD ScreenShot::At(int x, int y) const {
  return pixels[static_cast<size_t>(y - area.top) * static_cast<size_t>(Width()) +
                static_cast<size_t>(x - area.left)];
}

// An empty or inverted area comes back with its rectangle and no pixels.
ScreenShot ShotOf(const RECT& area) {
  ScreenShot shot{area, {}};
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width <= 0 || height <= 0) {
    return shot;
  }
  shot.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the bitmap top-down, so its first row is the top one, as At expects; a
  // positive height would turn the picture upside down.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  // GDI may batch the BitBlt, so it has to be flushed before the bitmap's memory is read directly.
  GdiFlush();
  const DWORD* source = static_cast<const DWORD*>(bits);
  for (size_t i = 0; i < shot.pixels.size(); ++i) {
    // The top byte carries no colour; clearing it lets pixels be compared directly with the result
    // of AsPixel.
    shot.pixels[i] = source[i] & 0xFFFFFF;
  }
  // The bitmap has to leave the device context before it can be deleted, and its bits go with it,
  // so the copy above comes first.
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return shot;
}

// COLORREF keeps red in the lowest byte and a pixel keeps blue there, so the two swap: RGB(255,
// 128, 0) is 0x000080FF and becomes 0x00FF8000.
DWORD AsPixel(COLORREF colour) {
  return (static_cast<DWORD>(GetRValue(colour)) << 16) |
         (static_cast<DWORD>(GetGValue(colour)) << 8) | GetBValue(colour);
}

// The box starts inside out and grows with each differing pixel. If none differs it stays so, with
// left at inside.right and right at inside.left. The inside rectangle must lie within the shot.
RECT InkBox(const ScreenShot& shot, const RECT& inside, DWORD background) {
  RECT box = {inside.right, inside.bottom, inside.left, inside.top};
  for (int y = inside.top; y < inside.bottom; ++y) {
    for (int x = inside.left; x < inside.right; ++x) {
      if (shot.At(x, y) != background) {
        box.left = std::min(box.left, static_cast<LONG>(x));
        box.top = std::min(box.top, static_cast<LONG>(y));
        // Right and bottom are exclusive, as in any RECT: a lone pixel at x = 10 gives left 10 and
        // right 11.
        box.right = std::max(box.right, static_cast<LONG>(x + 1));
        box.bottom = std::max(box.bottom, static_cast<LONG>(y + 1));
      }
    }
  }
  return box;
}

namespace {

// SS_ICON is one value of the style's type field, not a bit of its own, so the field is masked out
// and compared whole.
HWND BoxIcon(HWND box) {
  for (HWND child : ChildWindows(box)) {
    if (ClassOf(child) == "Static" && (StyleOf(child) & SS_TYPEMASK) == SS_ICON &&
        IsWindowVisible(child)) {
      return child;
    }
  }
  return nullptr;
}

constexpr wchar_t kReferenceCaption[] = L"e2e driver: reference box";

// Blocks its thread until the box is closed. The icon type travels in the pointer value itself, so
// no memory has to outlive the caller.
DWORD WINAPI ShowReferenceBox(LPVOID iconType) {
  MessageBoxW(nullptr, L"reference", kReferenceCaption,
              MB_OK | static_cast<UINT>(reinterpret_cast<UINT_PTR>(iconType)));
  return 0;
}

std::map<UINT, ScreenShot>& ReferenceIcons() {
  static std::map<UINT, ScreenShot> icons;
  return icons;
}

ScreenShot ShowAndTakeReference(UINT iconType) {
  HANDLE thread = CreateThread(nullptr, 0, ShowReferenceBox,
                               reinterpret_cast<LPVOID>(static_cast<UINT_PTR>(iconType)), 0,
                               nullptr);
  HWND box = nullptr;
  WaitUntil([&] {
    box = FindWindowW(L"#32770", kReferenceCaption);
    // The box can be found before it is shown or has its icon, so the wait asks for all three.
    return box != nullptr && IsWindowVisible(box) && BoxIcon(box) != nullptr;
  });
  ScreenShot icon = box == nullptr ? ScreenShot{} : BoxIconShot(box);
  if (box != nullptr) {
    // Acts as a press on OK, which ends MessageBoxW and with it the thread.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  }
  WaitForSingleObject(thread, Scaled(Limits::kAction));
  CloseHandle(thread);
  return icon;
}

}  // namespace

ScreenShot BoxIconShot(HWND box) {
  HWND icon = BoxIcon(box);
  return icon == nullptr ? ScreenShot{} : DrawnShotOf(icon);
}

void TakeReferenceIcons() {
  for (UINT type : {MB_ICONWARNING, MB_ICONINFORMATION, MB_ICONERROR}) {
    // A type already in the map is not shown again, even if the shot kept for it is empty.
    if (ReferenceIcons().count(type) == 0) {
      ReferenceIcons()[type] = ShowAndTakeReference(type);
    }
  }
}

const ScreenShot& ReferenceIcon(UINT iconType) {
  static const ScreenShot none{};
  // Looking up with find adds nothing; operator[] would insert an empty shot, and
  // TakeReferenceIcons would then skip that type.
  const auto found = ReferenceIcons().find(iconType);
  return found == ReferenceIcons().end() ? none : found->second;
}

namespace {

struct OwnMenuRequest {
  const std::vector<std::wstring>* entries;
  POINT at;
  UINT flags;
};

// The owner window is made here because TrackPopupMenu needs an owner that belongs to the calling
// thread. The call returns only when the menu has ended, so the menu and owner are destroyed after
// it.
DWORD WINAPI RunOwnMenu(LPVOID param) {
  const OwnMenuRequest& request = *static_cast<const OwnMenuRequest*>(param);
  HWND owner = CreateWindowExW(0, L"STATIC", L"e2e driver: menu owner", WS_POPUP, 0, 0, 1, 1,
                               nullptr, nullptr, nullptr, nullptr);
  HMENU menu = CreatePopupMenu();
  UINT id = 1;
  for (const std::wstring& entry : *request.entries) {
    AppendMenuW(menu, MF_STRING, id++, entry.c_str());
  }
  SetForegroundWindow(owner);
  TrackPopupMenu(menu, request.flags, request.at.x, request.at.y, 0, owner, nullptr);
  DestroyMenu(menu);
  DestroyWindow(owner);
  return 0;
}

}  // namespace

TrackedMenu TrackOwnMenu(const std::vector<std::wstring>& entries, POINT at, UINT flags) {
  OwnMenuRequest request{&entries, at, flags};
  HANDLE thread = CreateThread(nullptr, 0, RunOwnMenu, &request, 0, nullptr);
  TrackedMenu tracked{{0, 0, 0, 0}, {}, false};
  HWND menu = WaitForMenuLoop(GetCurrentProcessId());
  if (menu != nullptr) {
    tracked.shot = DrawnShotOf(menu);
    tracked.rect = RectOf(menu);
  }
  // The menu runs on its own thread, so that this one can picture it, and is ended from here.
  static_assert(WineQuirks::kEndMenuEndsAnotherThreadsMenu,
                "EndMenu here ends the menu of RunOwnMenu's thread only where the process has "
                "one popup menu for all its threads");
  EndMenu();
  tracked.ended = WaitForSingleObject(thread, Scaled(Limits::kAction)) == WAIT_OBJECT_0;
  CloseHandle(thread);
  return tracked;
}

SIZE ExtentInUiFont(const std::wstring& text) {
  // A positive height asks for a cell 9 units high; -9 would ask for the character height instead
  // and give a larger font.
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

SIZE ExtentInSystemFont(const std::wstring& text) {
  HDC dc = GetDC(nullptr);
  SIZE size = {};
  // No font is selected, so the text is measured in the one a fresh screen device context starts
  // with.
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  ReleaseDC(nullptr, dc);
  return size;
}

std::string SaveShot(const std::string& name, const ScreenShot& shot) {
  const std::string folder = ArtifactFolder();
  if (folder.empty() || shot.pixels.empty()) {
    return "";
  }
  // A binary PPM is a text header followed by three bytes per pixel: a 2 by 1 shot has the header
  // lines P6, 2 1 and 255, then 6 bytes.
  std::string bytes = "P6\n" + std::to_string(shot.Width()) + " " +
                      std::to_string(shot.Height()) + "\n255\n";
  bytes.reserve(bytes.size() + shot.pixels.size() * 3);
  for (DWORD pixel : shot.pixels) {
    bytes += static_cast<char>((pixel >> 16) & 0xFF);
    bytes += static_cast<char>((pixel >> 8) & 0xFF);
    bytes += static_cast<char>(pixel & 0xFF);
  }
  // Other characters, path separators included, become underscores, so "menu/File open" is saved
  // as "menu_File_open.ppm". Names that differ only in such characters share one file.
  std::string safe = name;
  for (char& c : safe) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       (c >= '0' && c <= '9') || c == '-' || c == '.';
    c = plain ? c : '_';
  }
  const std::string path = folder + "\\" + safe + ".ppm";
  if (!WriteBytes(path, bytes)) {
    return "";
  }
  return UnixPathOf(path);
}
