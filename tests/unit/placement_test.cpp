#include "base/placement.h"

#include <gtest/gtest.h>

namespace {

struct CenterCase {
  AreaRect area;
  int width;
  int height;
  int x;
  int y;
};

TEST(CenterInArea, HalvesEachDifferenceTowardZero) {
  const CenterCase cases[] = {
      {{0, 0, 1024, 738}, 350, 62, 337, 338},    // the page dialog
      {{0, 0, 1024, 738}, 350, 80, 337, 329},    // the search dialog
      {{0, 0, 349, 61}, 350, 62, 0, 0},          // -1 halves to 0, not to -1
      {{0, 0, 347, 59}, 350, 62, -1, -1},        // -3 halves to -1, not to -2
      {{100, 50, 451, 113}, 350, 62, 100, 50},   // odd difference of 1 drops the half
      {{-200, -100, 200, 100}, 350, 80, -175, -40},
      {{-100, 20, 149, 81}, 350, 62, -150, 20},  // odd negative differences off the origin
      // A difference beyond 32 bits must not wrap around.
      {{-2147483647 - 1, 0, 2147483647, 62}, 350, 62, -176, 0},
  };
  for (const CenterCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "area " << c.area.left << "," << c.area.top << ","
                                    << c.area.right << "," << c.area.bottom);
    const Position p = CenterInArea(c.area, c.width, c.height);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
  }
}

}  // namespace
