#include "tests/e2e/stand_in_taskbar.h"

#include <shellapi.h>

#include <cstdint>
#include <cstring>

#include "tests/e2e/waits.h"
#include "tests/e2e/window_reading.h"

namespace {

UINT ReadUint(const unsigned char* data, DWORD size, size_t at) {
  std::uint32_t value = 0;
  if (at + sizeof value <= size) {
    std::memcpy(&value, data + at, sizeof value);
  }
  return value;
}

// A row of a bitmap as GetBitmapBits gives it: a whole number of 16-bit words.
size_t RowBytes(int width, int bitsPerPixel) {
  return static_cast<size_t>((width * bitsPerPixel + 15) / 16) * 2;
}

// The icon's geometry as the layout's fields give it, and the size of the bits that follow the
// fixed part for it; false when the fields cannot be an icon's.
bool ReadIconGeometry(const unsigned char* data, DWORD size, const TaskbarDataLayout& layout,
                      IconPicture& icon, size_t& bits) {
  icon.width = static_cast<int>(ReadUint(data, size, layout.iconWidth));
  icon.height = static_cast<int>(ReadUint(data, size, layout.iconHeight));
  icon.planes = static_cast<int>(ReadUint(data, size, layout.iconPlanes));
  icon.bitsPerPixel = static_cast<int>(ReadUint(data, size, layout.iconBitsPerPixel));
  const bool plausible = icon.width >= 0 && icon.width <= 256 && icon.height >= 0 &&
                         icon.height <= 256 && icon.planes >= 0 && icon.planes <= 4 &&
                         icon.bitsPerPixel >= 0 && icon.bitsPerPixel <= 32;
  if (!plausible) {
    return false;
  }
  const size_t rows = static_cast<size_t>(icon.height);
  bits = RowBytes(icon.width, 1) * rows +
         RowBytes(icon.width, icon.bitsPerPixel) * rows * static_cast<size_t>(icon.planes);
  return true;
}

// The one layout whose fixed part and announced icon bits make up the data's whole size; null
// when none or more than one does.
const TaskbarDataLayout* LayoutOf(const unsigned char* data, DWORD size) {
  const TaskbarDataLayout* found = nullptr;
  for (const TaskbarDataLayout& layout : kTaskbarDataLayouts) {
    IconPicture icon;
    size_t bits = 0;
    if (size < layout.iconBits || !ReadIconGeometry(data, size, layout, icon, bits) ||
        layout.iconBits + bits != size) {
      continue;
    }
    if (found != nullptr) {
      return nullptr;
    }
    found = &layout;
  }
  return found;
}

TaskbarRequest ReadRequest(DWORD request, const unsigned char* data, DWORD size) {
  TaskbarRequest read;
  read.request = request;
  read.dataSize = size;
  read.layout = LayoutOf(data, size);
  if (read.layout == nullptr) {
    return read;
  }
  const TaskbarDataLayout& layout = *read.layout;
  read.window = reinterpret_cast<HWND>(
      static_cast<UINT_PTR>(ReadUint(data, size, layout.window)));
  read.id = ReadUint(data, size, layout.id);
  read.flags = ReadUint(data, size, layout.flags);
  read.callbackMessage = ReadUint(data, size, layout.callbackMessage);
  for (size_t i = 0; i < kTaskbarTipChars; ++i) {
    std::uint16_t unit = 0;
    std::memcpy(&unit, data + layout.tip + 2 * i, sizeof unit);
    if (unit == 0) {
      break;
    }
    read.tip.push_back(static_cast<wchar_t>(unit));
  }
  size_t bits = 0;
  ReadIconGeometry(data, size, layout, read.icon, bits);
  const size_t maskBytes = RowBytes(read.icon.width, 1) * static_cast<size_t>(read.icon.height);
  const unsigned char* mask = data + layout.iconBits;
  read.icon.mask.assign(mask, mask + maskBytes);
  read.icon.color.assign(mask + maskBytes, data + size);

  // Every byte of the fixed part that no field above covers.
  const size_t fields[] = {layout.window, layout.id, layout.flags, layout.callbackMessage,
                           layout.iconWidth, layout.iconHeight, layout.iconPlanes,
                           layout.iconBitsPerPixel};
  read.restOfFixedPartZero = true;
  for (size_t at = 0; at < layout.iconBits; ++at) {
    bool covered = at >= layout.tip && at < layout.tip + 2 * kTaskbarTipChars;
    for (size_t field : fields) {
      covered = covered || (at >= field && at < field + 4);
    }
    if (!covered && data[at] != 0) {
      read.restOfFixedPartZero = false;
    }
  }
  return read;
}

}  // namespace

std::string RequestName(DWORD request) {
  switch (request) {
    case NIM_ADD:
      return "NIM_ADD";
    case NIM_MODIFY:
      return "NIM_MODIFY";
    case NIM_DELETE:
      return "NIM_DELETE";
  }
  return "request " + std::to_string(request);
}

IconPicture PictureOfIcon(HICON icon) {
  IconPicture picture;
  ICONINFO info = {};
  if (icon == nullptr || !GetIconInfo(icon, &info)) {
    return picture;
  }
  auto bitsOf = [](HBITMAP bitmap, BITMAP& shape) {
    std::vector<unsigned char> bits;
    if (bitmap != nullptr && GetObjectA(bitmap, sizeof shape, &shape) == sizeof shape) {
      bits.resize(static_cast<size_t>(shape.bmWidthBytes) * static_cast<size_t>(shape.bmHeight) *
                  shape.bmPlanes);
      const LONG got = GetBitmapBits(bitmap, static_cast<LONG>(bits.size()), bits.data());
      bits.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    return bits;
  };
  BITMAP maskShape = {};
  BITMAP colorShape = {};
  picture.mask = bitsOf(info.hbmMask, maskShape);
  picture.color = bitsOf(info.hbmColor, colorShape);
  if (info.hbmColor != nullptr) {
    picture.width = colorShape.bmWidth;
    picture.height = colorShape.bmHeight;
    picture.planes = colorShape.bmPlanes;
    picture.bitsPerPixel = colorShape.bmBitsPixel;
  }
  if (info.hbmMask != nullptr) {
    DeleteObject(info.hbmMask);
  }
  if (info.hbmColor != nullptr) {
    DeleteObject(info.hbmColor);
  }
  return picture;
}

IconPicture PictureOfModuleIcon(const std::string& path, const char* name, int width,
                                int height) {
  IconPicture picture;
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) {
    return picture;
  }
  HANDLE icon = LoadImageA(module, name, IMAGE_ICON, width, height, 0);
  if (icon != nullptr) {
    picture = PictureOfIcon(static_cast<HICON>(icon));
    DestroyIcon(static_cast<HICON>(icon));
  }
  FreeLibrary(module);
  return picture;
}

StandInTaskbar::~StandInTaskbar() { Stop(); }

std::string StandInTaskbar::Start() {
  // Wine's explorer makes its taskbar window when the desktop starts; the stand-in must come
  // after it to be the one found.
  HWND explorers = nullptr;
  WaitUntil(
      [&] {
        explorers = FindWindowA(kTaskbarClass, nullptr);
        DWORD owner = 0;
        GetWindowThreadProcessId(explorers, &owner);
        return explorers != nullptr && owner != GetCurrentProcessId();
      },
      Limits::kActionMax);
  if (explorers == nullptr) {
    return "Wine's own taskbar window never came";
  }
  explorers_ = explorers;
  ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
  if (thread_ == nullptr || WaitForSingleObject(ready_, Scaled(Limits::kAction)) != WAIT_OBJECT_0 ||
      window_ == nullptr) {
    return "the stand-in's window was not made";
  }
  HWND found = FindWindowA(kTaskbarClass, nullptr);
  if (found != window_) {
    return "Shell_NotifyIcon would find another taskbar window than the stand-in";
  }
  return "";
}

std::string StandInTaskbar::Stop() {
  if (thread_ == nullptr) {
    return "";
  }
  std::string trouble;
  if (window_ != nullptr) {
    PostMessageA(window_, WM_CLOSE, 0, 0);
  }
  if (WaitForSingleObject(thread_, Scaled(Limits::kAction)) != WAIT_OBJECT_0) {
    trouble = "the stand-in's thread did not end";
  }
  CloseHandle(thread_);
  CloseHandle(ready_);
  thread_ = nullptr;
  ready_ = nullptr;
  window_ = nullptr;
  if (trouble.empty() && FindWindowA(kTaskbarClass, nullptr) != explorers_) {
    trouble = "Wine's own taskbar window is not the one found after the stand-in";
  }
  return trouble;
}

void StandInTaskbar::RefuseNext(DWORD request) {
  const std::lock_guard<std::mutex> held(lock_);
  if (request < 3) {
    ++refuseNext_[request];
  }
}

void StandInTaskbar::RefuseEvery(DWORD request) {
  const std::lock_guard<std::mutex> held(lock_);
  if (request < 3) {
    refuseEvery_[request] = true;
  }
}

std::vector<TaskbarRequest> StandInTaskbar::Requests() const {
  const std::lock_guard<std::mutex> held(lock_);
  return requests_;
}

bool StandInTaskbar::WaitForRequests(size_t count, DWORD waitMs) const {
  return WaitUntil(
      [&] {
        const std::lock_guard<std::mutex> held(lock_);
        return requests_.size() >= count;
      },
      waitMs);
}

bool StandInTaskbar::Receive(DWORD request, const unsigned char* data, DWORD size) {
  TaskbarRequest read = ReadRequest(request, data, size);
  read.windowExisted = read.window != nullptr && IsWindow(read.window);
  const std::lock_guard<std::mutex> held(lock_);
  read.granted = true;
  if (request < 3 && refuseEvery_[request]) {
    read.granted = false;
  } else if (request < 3 && refuseNext_[request] > 0) {
    --refuseNext_[request];
    read.granted = false;
  }
  requests_.push_back(read);
  return read.granted;
}

LRESULT CALLBACK StandInTaskbar::WindowProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* self = reinterpret_cast<StandInTaskbar*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case WM_COPYDATA: {
      const auto* copied = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (self == nullptr || copied == nullptr) {
        return FALSE;
      }
      return self->Receive(static_cast<DWORD>(copied->dwData),
                           static_cast<const unsigned char*>(copied->lpData), copied->cbData)
                 ? TRUE
                 : FALSE;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

DWORD WINAPI StandInTaskbar::Run(LPVOID argument) {
  auto* self = static_cast<StandInTaskbar*>(argument);
  WNDCLASSA existing = {};
  if (!GetClassInfoA(GetModuleHandleA(nullptr), kTaskbarClass, &existing)) {
    WNDCLASSA taskbarClass = {};
    taskbarClass.lpfnWndProc = WindowProc;
    taskbarClass.hInstance = GetModuleHandleA(nullptr);
    taskbarClass.lpszClassName = kTaskbarClass;
    RegisterClassA(&taskbarClass);
  }
  self->window_ = CreateWindowExA(0, kTaskbarClass, "e2e driver: stand-in taskbar", WS_POPUP, 0,
                                  0, 1, 1, nullptr, nullptr, GetModuleHandleA(nullptr), self);
  SetEvent(self->ready_);
  if (self->window_ == nullptr) {
    return 1;
  }
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    DispatchMessageA(&message);
  }
  return 0;
}
