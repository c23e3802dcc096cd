// Drives marrowquill.exe from outside, as a user would: starts it, finds and reads its windows,
// presses keys and buttons with real input, looks at what the screen shows, and reads what the
// browser was given. Each part has a header of its own; this one brings them all.
#pragma once

#include "tests/e2e/call_record.h"
#include "tests/e2e/expected.h"
#include "tests/e2e/input.h"
#include "tests/e2e/pixels.h"
#include "tests/e2e/program.h"
#include "tests/e2e/rig_bridges.h"
#include "tests/e2e/waits.h"
#include "tests/e2e/window_reading.h"
