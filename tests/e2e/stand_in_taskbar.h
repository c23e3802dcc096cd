// A taskbar of the driver's own, to read exactly what a program asks of the taskbar. Wine's
// Shell_NotifyIcon finds the top-level window of the taskbar's class (kTaskbarClass) and sends
// it the request as WM_COPYDATA; a window of that class made after Wine's explorer made its own
// is the one found, so it receives every request of a program started after it, and its answer
// is the result the program gets. Explorer goes on running beside it, and once the stand-in is
// gone its own taskbar is found again.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

// How one Wine lays out the icon's data in the WM_COPYDATA it sends: the byte offset of each
// field, and where the icon's bits begin (the end of the fixed part). The tip is 128 UTF-16
// characters; the icon's bits are its mask and then its colour, each as GetBitmapBits gives
// them (rows from the top, each a whole number of 16-bit words).
struct TaskbarDataLayout {
  const char* name;
  size_t window;
  size_t id;
  size_t flags;
  size_t callbackMessage;
  size_t tip;
  size_t iconWidth;
  size_t iconHeight;
  size_t iconPlanes;
  size_t iconBitsPerPixel;
  size_t iconBits;
};
constexpr size_t kTaskbarTipChars = 128;

// The layouts found by experiment: a driver's own icon with numbered pixels, mask bytes and tip
// letters, sent at 32 and at 16 pixels, in colour and in black and white, and without an icon.
constexpr TaskbarDataLayout kTaskbarDataLayouts[] = {
    // name      window id flags callback tip width height planes bpp bits
    {"Wine 8", 0, 4, 8, 12, 16, 944, 948, 952, 956, 960},
    {"Wine 10", 0, 4, 8, 12, 32, 16, 20, 24, 28, 976},
};

// An icon's pixels as the platform holds them.
struct IconPicture {
  int width = 0;
  int height = 0;
  int planes = 0;
  int bitsPerPixel = 0;
  std::vector<unsigned char> mask;
  std::vector<unsigned char> color;
};

// The icon's mask and colour bitmaps as GetBitmapBits gives them; an empty picture if the icon
// has none.
IconPicture PictureOfIcon(HICON icon);
// The icon that a module holds under that name, loaded from its file as data, at that size.
IconPicture PictureOfModuleIcon(const std::string& path, const char* name, int width, int height);

// One request as the stand-in received it.
struct TaskbarRequest {
  DWORD request = 0;  // NIM_ADD, NIM_MODIFY or NIM_DELETE (the WM_COPYDATA's dwData)
  DWORD dataSize = 0;  // cbData
  // The layout it was read in, or null for a layout the stand-in does not know: then only the
  // request and the data's size were read.
  const TaskbarDataLayout* layout = nullptr;
  HWND window = nullptr;
  UINT id = 0;
  UINT flags = 0;
  UINT callbackMessage = 0;
  std::wstring tip;
  IconPicture icon;
  // Whether the fixed part holds nothing beyond the fields above.
  bool restOfFixedPartZero = false;
  // Whether the window named in the request still existed when it came: the request is sent,
  // so its sender waits in it.
  bool windowExisted = false;
  // The answer given: what Shell_NotifyIcon returned to the program.
  bool granted = false;
};

// "NIM_ADD", "NIM_MODIFY", "NIM_DELETE" or the number.
std::string RequestName(DWORD request);

class StandInTaskbar {
 public:
  StandInTaskbar() = default;
  StandInTaskbar(const StandInTaskbar&) = delete;
  StandInTaskbar& operator=(const StandInTaskbar&) = delete;
  ~StandInTaskbar();

  // Waits for Wine's own taskbar window, then makes the stand-in on a thread of its own that
  // keeps taking its messages. Returns an empty text when the stand-in is the taskbar window
  // that Shell_NotifyIcon finds, or what went wrong.
  std::string Start();
  // Destroys the stand-in and ends its thread. Returns an empty text when Wine's own taskbar
  // window is the one found again, or what went wrong. Safe to call twice.
  std::string Stop();

  // The next request of that kind is answered FALSE.
  void RefuseNext(DWORD request);
  // Every request of that kind is answered FALSE from now on.
  void RefuseEvery(DWORD request);

  // The requests so far, in the order they came.
  std::vector<TaskbarRequest> Requests() const;
  // Waits until at least that many requests have come; false if they did not within the wait.
  bool WaitForRequests(size_t count, DWORD waitMs) const;

  HWND window() const { return window_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static DWORD WINAPI Run(LPVOID self);
  bool Receive(DWORD request, const unsigned char* data, DWORD size);

  mutable std::mutex lock_;
  std::vector<TaskbarRequest> requests_;
  int refuseNext_[3] = {0, 0, 0};
  bool refuseEvery_[3] = {false, false, false};
  HWND explorers_ = nullptr;
  HWND window_ = nullptr;
  HANDLE thread_ = nullptr;
  HANDLE ready_ = nullptr;
};
