// Waiting for what the platform shows, and the few pauses where it shows nothing to wait for.
#pragma once

#include <windows.h>

#include <functional>

// The rig's few limits, set once here (after Chromium's TestTimeouts): every wait takes one of
// them by name, and MQ_E2E_TIME_SCALE stretches them all.
namespace Limits {
// One step of the program or the platform that follows the driver's own: a window shown, a key
// or click taken, a box, an address handed over, a process ended by a step.
constexpr DWORD kAction = 5000;
// What takes several such steps or a process of its own: a Unix command, copies started
// together, the end after a fatal box, a headless browser loading the site.
constexpr DWORD kActionMax = 30000;
}  // namespace Limits

constexpr DWORD kDefaultWaitMs = Limits::kAction;

// The one setting for the rig's timing: MQ_E2E_TIME_SCALE, a whole number (1 when unset), by
// which every wait's limit and every named pause is multiplied on a slower machine. A limit
// only bounds a wait for something that comes; a correct run never waits it out.
DWORD Scaled(DWORD ms);

// Polls until the condition holds or the (scaled) wait runs out.
bool WaitUntil(const std::function<bool()>& condition, DWORD waitMs = kDefaultWaitMs);
// Like WaitUntil, but polls every millisecond: for thousands of cycles that must not each
// lose the usual 20 ms pause.
bool WaitTightly(const std::function<bool()>& condition, DWORD waitMs = kDefaultWaitMs);

// A pause where the platform gives nothing to wait for. Every caller passes a constant named
// for its reason (WineQuirks and InputPacing in expected.h); the pause is scaled.
void Pause(DWORD ms);
