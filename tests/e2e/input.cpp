#include "tests/e2e/input.h"

#include "tests/e2e/expected.h"
#include "tests/e2e/rig_bridges.h"
#include "tests/e2e/waits.h"
#include "tests/e2e/window_reading.h"

namespace {

void SendKeyInput(WORD vk, WORD scan, DWORD flags) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = scan;
  input.ki.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

}  // namespace

void PressButton(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

bool SetFieldText(HWND field, const std::string& cp1250Text) {
  return SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(cp1250Text.c_str())) != 0;
}

void SendKey(WORD vk, bool down) {
  SendKeyInput(vk, static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC)),
               down ? 0 : KEYEVENTF_KEYUP);
}

void SendMouseButton(DWORD flags) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

void PressKey(WORD vk, bool down) {
  SendKey(vk, down);
  Pause(InputPacing::kBetweenKeysMs);
}

void TapKey(WORD vk) {
  PressKey(vk, true);
  PressKey(vk, false);
}

void TapKeys(std::initializer_list<WORD> chord) {
  for (WORD vk : chord) {
    PressKey(vk, true);
  }
  for (auto it = chord.end(); it != chord.begin();) {
    --it;
    PressKey(*it, false);
  }
}

void TypeText(const std::string& cp1250Text) {
  for (char c : cp1250Text) {
    wchar_t wide = 0;
    MultiByteToWideChar(1250, 0, &c, 1, &wide, 1);
    SendKeyInput(0, wide, KEYEVENTF_UNICODE);
    SendKeyInput(0, wide, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP);
    Pause(InputPacing::kBetweenKeysMs);
  }
}

namespace {

// Polls of 20 ms for which the cursor must stay where it was put before a click.
constexpr int kSteadyCursorPolls = 3;

}  // namespace

// In Wine's virtual desktop the pointer moved by SetCursorPos can jump back to where an earlier
// move put it, when that move's X event arrives late; so the cursor is placed again until it
// has stayed at the point for a few polls.
void PlaceCursor(int x, int y) {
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

void ClickAt(int x, int y) {
  PlaceCursor(x, y);
  SendMouseButton(MOUSEEVENTF_LEFTDOWN);
  Pause(InputPacing::kClickHoldMs);
  SendMouseButton(MOUSEEVENTF_LEFTUP);
  Pause(InputPacing::kClickHoldMs);
}

void ClickCentre(HWND window) {
  const RECT rect = RectOf(window);
  ClickAt((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

void PointerToTheScreensMiddle() {
  PlaceCursor(GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2);
}

namespace {

// A small window of the driver's own at the screen's bottom left corner, where no test looks,
// made on a thread that keeps taking its messages.
struct OwnWindow {
  const char* name;
  DWORD style;
  HWND made;
};

DWORD WINAPI RunOwnWindow(LPVOID own) {
  OwnWindow& window = *static_cast<OwnWindow*>(own);
  HWND made = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", window.name, WS_POPUP | window.style, 0,
                              GetSystemMetrics(SM_CYSCREEN) - 8, 8, 8, nullptr, nullptr, nullptr,
                              nullptr);
  UpdateWindow(made);
  window.made = made;
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    DispatchMessageA(&message);
  }
  return 0;
}

// The window once made and, if visible, given its X window; null if that did not come.
HWND MadeOwnWindow(OwnWindow& window) {
  if (window.made == nullptr) {
    CloseHandle(CreateThread(nullptr, 0, RunOwnWindow, &window, 0, nullptr));
  }
  const bool visible = (window.style & WS_VISIBLE) != 0;
  const bool made = WaitUntil([&] {
    return window.made != nullptr && (!visible || XWindowOf(window.made) != 0);
  });
  return made ? window.made : nullptr;
}

// Wine reads the X events of a window in the thread that owns it, so keys sent to this one
// through X reach the system from there.
HWND KeyWindow() {
  static OwnWindow window{"e2e driver: key window", WS_VISIBLE, nullptr};
  return MadeOwnWindow(window);
}

// The clipboard's owner while the driver's text is on it: hidden, so that making it leaves the
// activation where it is (with the window to paste into), and on a thread that takes its
// messages, since the clipboard sends its owner messages.
HWND ClipboardOwner() {
  static OwnWindow window{"e2e driver: clipboard owner", 0, nullptr};
  return MadeOwnWindow(window);
}

// Every input through the X server goes by one xdotool command.
bool Xdotool(const std::string& arguments) { return RunUnix("/usr/bin/xdotool " + arguments) == 0; }

}  // namespace

bool PressKeysThroughX(HWND focused, const std::string& keys) {
  HWND target = focused != nullptr ? focused : KeyWindow();
  const UINT_PTR xWindow = target == nullptr ? 0 : XWindowOf(target);
  if (xWindow == 0) {
    return false;
  }
  return Xdotool("windowfocus --sync " + std::to_string(xWindow) + " key --clearmodifiers " +
                 keys);
}

bool ClickThroughX(int x, int y) {
  return Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

bool PressHotkey(HWND focused) { return PressKeysThroughX(focused, "ctrl+shift+r"); }

namespace {

// Puts the bytes on the clipboard in that format. Another process may hold the clipboard open
// for a moment, so opening it is waited for.
bool PutOnClipboard(UINT format, const void* bytes, size_t size) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  void* at = memory == nullptr ? nullptr : GlobalLock(memory);
  if (at == nullptr) {
    GlobalFree(memory);
    return false;
  }
  CopyMemory(at, bytes, size);
  GlobalUnlock(memory);
  HWND owner = ClipboardOwner();
  if (owner == nullptr || !WaitUntil([&] { return OpenClipboard(owner) != 0; })) {
    GlobalFree(memory);
    return false;
  }
  const bool put = EmptyClipboard() && SetClipboardData(format, memory) != nullptr;
  if (!put) {
    // The clipboard owns the memory only once it has taken it; cppcheck's windows.cfg counts
    // every SetClipboardData as the release.
    // cppcheck-suppress doubleFree
    GlobalFree(memory);
  }
  return CloseClipboard() && put;
}

}  // namespace

bool PasteText(HWND focused, const std::string& cp1250Text) {
  return PutOnClipboard(CF_TEXT, cp1250Text.c_str(), cp1250Text.size() + 1) &&
         PressKeysThroughX(focused, "ctrl+v");
}

bool PasteText(HWND focused, const std::wstring& text) {
  return PutOnClipboard(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t)) &&
         PressKeysThroughX(focused, "ctrl+v");
}
