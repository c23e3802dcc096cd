// What the screen shows: copies of its pixels once a window has been drawn, the reference
// pictures the driver makes itself (message box icons, a popup menu), the program's font
// measured, and pictures saved for a failing comparison.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Part of the screen as it is shown, in 0x00RRGGBB pixels, row by row.
struct ScreenShot {
  RECT area;
  std::vector<DWORD> pixels;

  // At screen coordinates.
  DWORD At(int x, int y) const;
  int Width() const { return area.right - area.left; }
  int Height() const { return area.bottom - area.top; }
};

// A copy of the area as it is shown now.
ScreenShot ShotOf(const RECT& area);
// (DrawnShotOf in waits.h waits until an area has been drawn.)

// A system colour as a pixel.
DWORD AsPixel(COLORREF colour);
// The smallest rectangle around the pixels inside the area that differ from the background.
RECT InkBox(const ScreenShot& shot, const RECT& inside, DWORD background);

// The box's icon once drawn; empty pixels if it has none.
ScreenShot BoxIconShot(HWND box);
// Shows a box of each icon type (MB_ICONWARNING, MB_ICONINFORMATION, MB_ICONERROR) of the
// driver's own and keeps its drawn icon; once per driver, before a test starts its program, so
// that no box of the driver's takes the foreground while a test is under way.
void TakeReferenceIcons();
// The kept icon of that type; empty pixels if TakeReferenceIcons was not called or showed none.
const ScreenShot& ReferenceIcon(UINT iconType);

// The outer rectangle of a popup menu with these entries that the driver itself opens with
// TrackPopupMenu at the point with those flags, where the platform puts it, its drawn pixels,
// and whether the menu then ended when the driver asked.
struct TrackedMenu {
  RECT rect;
  ScreenShot shot;
  bool ended;
};
TrackedMenu TrackOwnMenu(const std::vector<std::wstring>& entries, POINT at, UINT flags);

// The size of the text in the program's control font, made the same way: "MS Sans Serif",
// height 9, normal weight, Central European.
SIZE ExtentInUiFont(const std::wstring& text);
// The size of the text in the screen's default font, which a control without the program's
// font would use.
SIZE ExtentInSystemFont(const std::wstring& text);

// Saves the pixels as a picture (PPM) named so in the rig's folder for what failing tests
// saw, and returns its Unix path for the log; "" if the rig gives no folder.
std::string SaveShot(const std::string& name, const ScreenShot& shot);
