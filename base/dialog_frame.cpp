#include "base/dialog_frame.h"

#include <cstring>

#include "base/placement.h"

namespace {

// A control's place in its dialog's client area.
struct ControlPlace {
  int x;
  int y;
  int width;
  int height;
};

// The row both dialogs share: the input field, the action button, the Close button.
constexpr ControlPlace kInputPlace = {110, 10, 80, 21};
constexpr ControlPlace kActionButtonPlace = {195, 9, 70, 24};
constexpr ControlPlace kCloseButtonPlace = {270, 9, 70, 24};

constexpr int kDialogWidth = 350;
// There is no sizing border, so the fixed control places keep fitting. WS_VISIBLE is absent too:
// the window appears only through ShowWindow, after it has been counted.
constexpr DWORD kDialogStyle = WS_OVERLAPPED | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kLabelStyle = WS_CHILD | WS_VISIBLE | SS_SIMPLE;
// The default-button style only draws the action button with the heavier frame that marks the
// button that acts; with no dialog manager behind the window, Enter does not press it.
constexpr DWORD kActionButtonStyle = WS_CHILD | WS_VISIBLE | BS_CENTER | BS_DEFPUSHBUTTON;
constexpr DWORD kCloseButtonStyle = WS_CHILD | WS_VISIBLE | BS_CENTER | BS_PUSHBUTTON;
// A system colour's brush is named by the colour's index plus one.
constexpr LRESULT kButtonFaceBrush = COLOR_BTNFACE + 1;

// Labels are null until the controls are made, so without the null test a null lParam would count
// as a label.
bool IsLabel(const DialogHandles& dialog, LPARAM lParam) {
  const HWND control = reinterpret_cast<HWND>(lParam);
  return control != nullptr && (control == dialog.labels[0] || control == dialog.labels[1]);
}

// Across a work area from 0 to 1920, a dialog 350 wide starts at (1920 - 350) / 2 = 785.
Position CenterInWorkArea(int width, int height) {
  const AreaRect area = {WorkArea.left, WorkArea.top, WorkArea.right, WorkArea.bottom};
  return CenterInArea(area, width, height);
}

// A child control with identifier 0 (a child's menu argument is its identifier) and UiFont. The
// frame knows each control by the handle kept in DialogHandles, so none needs an identifier of
// its own.
HWND CreateDialogControl(HWND dialog, DWORD extendedStyle, const char* className,
                         const char* text, DWORD style, const ControlPlace& place) {
  HWND control = CreateWindowExA(extendedStyle, className, text, style, place.x, place.y,
                                 place.width, place.height, dialog, nullptr, ModuleInstance,
                                 nullptr);
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(UiFont), 0);
  return control;
}

// Measures on the screen's device context with the font the label will draw in. The earlier font
// is selected back before the context is released.
SIZE MeasureLabelText(const char* text) {
  SIZE size = {0, 0};
  HDC dc = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, UiFont);
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);
  return size;
}

void PaintDialogBackground(HDC dc, HWND window) {
  HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  RECT client;
  GetClientRect(window, &client);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  FillRect(dc, &client, brush);
  DeleteObject(brush);
}

}  // namespace

bool BeginDialogOpening(DialogHandles& dialog, const char* className, const char* title,
                        int height) {
  if (dialog.window != nullptr) {
    return false;
  }
  const Position at = CenterInWorkArea(kDialogWidth, height);
  dialog.window = CreateWindowExA(0, className, title, kDialogStyle, at.x, at.y, kDialogWidth,
                                  height, nullptr, nullptr, ModuleInstance, nullptr);
  if (dialog.window == nullptr) {
    return false;
  }
  // The activation below asks for the focus before the controls exist; with the old handles
  // cleared, that request reaches no window.
  dialog.labels[0] = dialog.labels[1] = nullptr;
  dialog.input = dialog.action = dialog.close = nullptr;
  // Paired with the decrement in WM_DESTROY; a window that could not be made is never counted.
  WindowCount = WindowCount + 1;
  ShowWindow(dialog.window, SW_SHOWNORMAL);
  return true;
}

void FinishDialogOpening(const DialogHandles& dialog) {
  SetForegroundWindow(dialog.window);
  SetFocus(dialog.input);
}

HWND CreateDialogLabel(HWND dialog, const char* text, int x, int y) {
  const SIZE size = MeasureLabelText(text);
  // Four border widths are added as slack: at a border of 1, a text 60 wide gets a control 64
  // wide.
  const int width = size.cx + 4 * GetSystemMetrics(SM_CXBORDER);
  const int height = size.cy + 4 * GetSystemMetrics(SM_CYBORDER);
  return CreateDialogControl(dialog, 0, "STATIC", text, kLabelStyle, {x, y, width, height});
}

HWND CreateDialogInput(HWND dialog, const char* className, DWORD style) {
  return CreateDialogControl(dialog, WS_EX_CLIENTEDGE, className, "", style, kInputPlace);
}

HWND CreateActionButton(HWND dialog, const char* text) {
  return CreateDialogControl(dialog, 0, "BUTTON", text, kActionButtonStyle, kActionButtonPlace);
}

HWND CreateCloseButton(HWND dialog) {
  return CreateDialogControl(dialog, 0, "BUTTON", "Zamknij", kCloseButtonStyle,
                             kCloseButtonPlace);
}

// The buffer is stretched first so that the control can write straight into it, then cut to what
// arrived: with a limit of 30 and 12 characters read, the length goes to 30 and back to 12.
int ReadInputText(HWND control, int mostCharacters) {
  // Without memory for the text the action finds nothing to open.
  if (mostCharacters <= 0 ||
      !ResizeByteString(TextBuffer, static_cast<std::size_t>(mostCharacters))) {
    ClearByteString(TextBuffer);
    return 0;
  }
  // The count the control is given includes the terminator's place.
  int copied = GetWindowTextA(control, TextBuffer.chars, mostCharacters + 1);
  if (copied < 0) {
    copied = 0;
  }
  CutByteString(TextBuffer, static_cast<std::size_t>(copied));
  return copied;
}

LRESULT DialogFrameProc(DialogHandles& dialog, void (*action)(), HWND window, UINT message,
                        WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      WindowCount = WindowCount - 1;
      dialog.window = nullptr;
      break;
    // Hands the focus on, so that typing reaches the input when the frame itself is activated.
    case WM_SETFOCUS:
      SetFocus(dialog.input);
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      PaintDialogBackground(dc, window);
      EndPaint(window, &paint);
      break;
    }
    case WM_COMMAND: {
      // Every control's identifier is 0: the button is told by its handle, and any command
      // from it counts as its click.
      const HWND control = reinterpret_cast<HWND>(lParam);
      if (control != nullptr && control == dialog.action) {
        action();
        return 1;
      }
      if (control != nullptr && control == dialog.close) {
        // Posted rather than sent, so the button's click handling finishes before the window and
        // its controls are destroyed.
        PostMessageA(window, WM_CLOSE, 0, 0);
        return 1;
      }
      break;
    }
    case WM_CTLCOLORSTATIC:
      if (IsLabel(dialog, lParam)) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return kButtonFaceBrush;
      }
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
