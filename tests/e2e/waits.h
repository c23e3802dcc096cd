// Waiting: the rig's few limits under its one time setting, the polling loop, every wait for
// what the program or the platform shows, and the few pauses where it shows nothing to wait
// for. A wait that a suite needs and that is not here is written here, not in the suite. A few
// waits give the step whose outcome they wait for themselves: the click that closes a window,
// and the barriers that the program's own order of handling makes (a message posted after the
// others, Home pressed after the other keys).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct DialogKind;
struct RecordedCall;
struct RunningProgram;
struct ScreenShot;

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

// The one setting for the rig's timing: MQ_E2E_TIME_SCALE, a whole number (1 when unset), by
// which every wait's limit and every named pause is multiplied on a slower machine. A limit
// only bounds a wait for something that comes; a correct run never waits it out.
DWORD Scaled(DWORD ms);

// Polls until the condition holds or the (scaled) wait runs out.
bool WaitUntil(const std::function<bool()>& condition, DWORD waitMs = Limits::kAction);
// Like WaitUntil, but polls after 1 ms, then after twice as long each time up to 16 ms: for
// thousands of cycles that must not each lose the usual 20 ms pause, and that on a busy machine
// must not spend the processor on looking.
bool WaitTightly(const std::function<bool()>& condition, DWORD waitMs = Limits::kAction);
// How a wait below polls: as WaitUntil does, or as WaitTightly does.
enum class Polling { kUsual, kTight };

// A pause where the platform gives nothing to wait for. Every caller passes a constant named
// for its reason (WineQuirks and InputPacing in expected.h); the pause is scaled.
void Pause(DWORD ms);

// The waits for what can be seen. Each ends as soon as it sees what it waits for; each returns
// null (or false, or empty pixels) if that did not come within the limit.

// The process's exit code, or STILL_ACTIVE if it has not ended within the (scaled) wait.
DWORD WaitForExit(const RunningProgram& program, DWORD waitMs = Limits::kAction);
// A visible top-level window of the process with that class.
HWND WaitForWindow(DWORD pid, const std::string& className, DWORD waitMs = Limits::kAction);
// The program's main window once its icon is in the tray: the end of a process's start, which
// on a loaded machine takes more than one step's time.
HWND WaitForIcon(DWORD pid, DWORD waitMs = Limits::kActionMax);
// The visible window that shows the icon in the notification area (TrayIconWindow).
HWND WaitForTrayIconWindow(DWORD waitMs = Limits::kAction);
// The process's popup menu once its menu loop runs and takes keys.
HWND WaitForMenuLoop(DWORD pid, DWORD waitMs = Limits::kAction);
// The window's text (TextOf) once it is that text, or what it held last if that did not come
// within the wait: compared with the text, a failure says what the field showed.
std::string WaitForText(HWND window, const std::string& cp1250Text,
                        DWORD waitMs = Limits::kAction);
// True once the process shows no popup menu.
bool WaitForMenuClosed(DWORD pid, DWORD waitMs = Limits::kAction,
                       Polling polling = Polling::kUsual);
// True once the window no longer exists: a dialog or a box closed is destroyed, not hidden.
bool WaitForGone(HWND window, DWORD waitMs = Limits::kAction, Polling polling = Polling::kUsual);
// Clicks the button with the mouse (ClickCentre) and waits until the window is gone.
bool ClickAndSeeClosed(HWND window, HWND button);
// A visible message box of the process, with its button.
HWND WaitForBox(DWORD pid, HWND& ok, DWORD waitMs = Limits::kAction);

// A dialog of the program's, once complete: the program shows the window before it makes its
// controls and gives the focus to the field last of all, so a dialog is complete once the
// focus is in its input control.
struct OpenedDialog {
  HWND window = nullptr;
  HWND input = nullptr;  // the input control: the search dialog's edit, the page's combo box
  HWND field = nullptr;  // the edit field that takes the keys (the combo box's own)
  HWND action = nullptr;
  HWND close = nullptr;
  bool complete = false;  // it came as far as the wait asked
  std::string seen;       // what was seen last, when it did not come
};
// How far a dialog is waited for: until the focus is in its field, as a user meets it; or until
// its controls are made, for thousands of openings each right after another's close. Opened
// that fast, one dialog in about two thousand was seen left with no focus at all in its thread
// (Wine 8, a busy machine), which a user would meet as a dialog to click into.
enum class DialogReady { kFocusInField, kControlsMade };
// The process's dialog of that kind, as far as it came.
OpenedDialog WaitForDialog(DWORD pid, const DialogKind& kind,
                           DialogReady ready = DialogReady::kFocusInField,
                           DWORD waitMs = Limits::kAction);

// Returns "" once the program has handled every message posted to its main window before, or
// what was seen last. The program takes its posted messages in order, so an Info box asked for
// by a message posted now comes after all of them; the box is closed again.
std::string AwaitPostedMessages(HWND mainWindow);

// Returns "" once the program waits for its next message, with its call record (call_record.h)
// as it stands then: the record's last entry outside any other is a call of GetMessageA that
// has not returned, so everything the program did before is in it. Otherwise what the record
// ended in, and the record as read last.
std::string WaitForIdleRecord(const RunningProgram& program, std::vector<RecordedCall>& record,
                              DWORD waitMs = Limits::kAction);

// Presses Home in the field, which has the focus, and waits until its caret stands at the start
// with nothing selected: the field takes its keys in order, so by then every key sent to it
// before has been handled. That tells only where the caret stood elsewhere, or a selection
// showed, before Home came: the caller sees the field so first. False if Home did not reach
// the field.
bool WaitForKeysHandled(HWND field);

// The next address the shell handed to the browser's stand-in; false if none came, if more
// than one came at once, or if it was a bad one (address is then the first).
bool WaitForCapture(std::string& address, DWORD waitMs = Limits::kAction);
// Every address captured once no stand-in runs any more (CaptureRunning).
std::vector<std::string> CapturesOnceQuiet();

// The area once it has been drawn: the same pixels in copies taken at least 100 ms apart, and
// more than one colour. Empty pixels if that did not come within the wait.
ScreenShot DrawnShotOf(const RECT& area);
// The window's rectangle once drawn.
ScreenShot DrawnShotOf(HWND window);
