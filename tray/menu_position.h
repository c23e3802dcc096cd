// Where the tray menu opens relative to the cursor: a press beyond the middle of the
// screen moves the menu's anchor toward the middle, so it opens away from the screen edge.
#pragma once

struct MenuAnchor {
  int x;
  int y;
};

// horizontalResolution and verticalResolution are the screen's size in pixels.
MenuAnchor TrayMenuAnchor(int cursorX, int cursorY, int horizontalResolution,
                          int verticalResolution);
