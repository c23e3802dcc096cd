/*
 * Moves a press beyond the screen's middle 15 pixels up or 10 left, judging each axis separately;
 * a press exactly on the middle stays.
 */
#include "tray/menu_position.h"

namespace {

constexpr int kMenuShiftUp = 15;
constexpr int kMenuShiftLeft = 10;

}  // namespace

MenuAnchor TrayMenuAnchor(int cursorX, int cursorY, int horizontalResolution,
                          int verticalResolution) {
  MenuAnchor anchor = {cursorX, cursorY};
  if (cursorY > verticalResolution / 2) {
    anchor.y = cursorY - kMenuShiftUp;
  }
  if (cursorX > horizontalResolution / 2) {
    anchor.x = cursorX - kMenuShiftLeft;
  }
  return anchor;
}
