#include "tests/e2e/waits.h"

#include <cstdlib>

namespace {

DWORD TimeScale() {
  static const DWORD scale = [] {
    char text[16] = {};
    const DWORD n = GetEnvironmentVariableA("MQ_E2E_TIME_SCALE", text, sizeof text);
    const long value = n > 0 && n < sizeof text ? std::strtol(text, nullptr, 10) : 1;
    return value >= 1 && value <= 100 ? static_cast<DWORD>(value) : 1;
  }();
  return scale;
}

bool Poll(const std::function<bool()>& condition, DWORD waitMs, DWORD pauseMs) {
  const ULONGLONG end = GetTickCount64() + Scaled(waitMs);
  for (;;) {
    if (condition()) {
      return true;
    }
    if (GetTickCount64() >= end) {
      return false;
    }
    Sleep(pauseMs);
  }
}

}  // namespace

DWORD Scaled(DWORD ms) { return ms * TimeScale(); }

bool WaitUntil(const std::function<bool()>& condition, DWORD waitMs) {
  return Poll(condition, waitMs, 20);
}

bool WaitTightly(const std::function<bool()>& condition, DWORD waitMs) {
  return Poll(condition, waitMs, 1);
}

void Pause(DWORD ms) { Sleep(Scaled(ms)); }
