// Where a dialog goes: centred in an area, each halving truncated toward zero.
#pragma once

struct AreaRect {
  int left;
  int top;
  int right;
  int bottom;
};

struct Position {
  int x;
  int y;
};

// An area smaller than the window gives a negative difference, which halves toward zero:
// -1 halves to 0 and -3 to -1.
Position CenterInArea(const AreaRect& area, int width, int height);
