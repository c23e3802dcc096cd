/*
 * Compares the tray menu's anchor with exact expected coordinates for presses before, on and
 * beyond the screen's middle, with even and odd resolutions.
 */
#include "tray/menu_position.h"

#include <gtest/gtest.h>

namespace {

TEST(TrayMenuAnchor, MovesOnlyStrictlyBeyondTheMiddle) {
  struct Case {
    int x, y, anchorX, anchorY;
  };
  // A 1024 x 768 screen: the middle is (512, 384).
  const Case cases[] = {
      {1000, 760, 990, 745},
      {512, 384, 512, 384},
      {513, 385, 503, 370},
      {513, 384, 503, 384},
      {512, 385, 512, 370},
      {0, 0, 0, 0},
      {-5, -5, -5, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "press at " << c.x << "," << c.y);
    const MenuAnchor a = TrayMenuAnchor(c.x, c.y, 1024, 768);
    EXPECT_EQ(a.x, c.anchorX);
    EXPECT_EQ(a.y, c.anchorY);
  }
}

TEST(TrayMenuAnchor, OddResolutionDropsTheHalf) {
  // 1025 / 2 is 512, so 513 is already beyond it.
  EXPECT_EQ(TrayMenuAnchor(513, 10, 1025, 769).x, 503);
  // 769 / 2 is 384, so 385 is beyond the middle and moves up by 15 to 370.
  EXPECT_EQ(TrayMenuAnchor(512, 385, 1025, 769).y, 370);
}

}  // namespace
