#include "base/placement.h"

#include <cstdint>

namespace {

// Worked in 64 bits so that no area the system can report overflows the difference.
int CenterOnAxis(int low, int high, int size) {
  const std::int64_t difference = static_cast<std::int64_t>(high) - low - size;
  return static_cast<int>(low + difference / 2);
}

}  // namespace

Position CenterInArea(const AreaRect& area, int width, int height) {
  return Position{CenterOnAxis(area.left, area.right, width),
                  CenterOnAxis(area.top, area.bottom, height)};
}
