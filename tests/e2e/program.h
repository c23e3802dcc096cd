// The program under test as a process: starting and ending it, what the system tells of it
// from outside, and the shell's side of its icon.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A started program ends with its record: a test whose assertion stops it early still ends the
// copy it started, so the next test does not meet it as a first instance.
struct RunningProgram {
  PROCESS_INFORMATION info{};
  // The Windows path of the file that holds the program's call record (call_record.h), and
  // where in it the record begins; "" when it runs without.
  std::string callLog;
  LONGLONG callLogFrom = 0;
  RunningProgram() = default;
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
  ~RunningProgram();
};

// The folder of the running driver.
std::string DriverFolder();
// The program under test: marrowquill.exe two folders up from the driver.
std::string ProgramPath();
// Whether the program's calls are recorded from its start: in a log of Wine's of its own, which
// costs it some time on every message.
enum class CallRecording { kOff, kOn };
bool StartProgram(RunningProgram& program, const std::string& path = ProgramPath(),
                  CallRecording recording = CallRecording::kOff);
bool StillRunning(const RunningProgram& program);
// Ends a program that is still running and closes the handles; safe to call twice.
void StopProgram(RunningProgram& program);

// The processes the system lists, each with the name of its image ("capture.exe"), from one
// snapshot.
struct ListedProcess {
  DWORD pid;
  std::string image;
};
std::vector<ListedProcess> ListedProcesses();
// The image name of the listed process, or "" if none has that id.
std::string ImageNameOf(DWORD pid);

// Present while the program's notification-area icon exists: a modify that changes nothing.
// Only meaningful while the icon's window lives: Wine drops the icons of a destroyed window.
bool IconPresent(HWND mainWindow);
// Takes the program's icon out of the tray, as the shell or another program may.
bool RemoveIcon(HWND mainWindow);
// The mouse message the shell would send for a press on the icon.
void PostTrayMouse(HWND mainWindow, UINT mouseMessage);
// The process that owns the shell's taskbar window (Wine's explorer), or 0.
DWORD TaskbarOwner();
// True while Ctrl+Shift+R belongs to some program: this driver cannot take it.
bool HotkeyTaken();

// Holds every thread of a process still, so that another program's call into it waits; they
// go on when the record ends. Used on the taskbar's process, to see what a program does
// while its request to the shell has not been answered.
struct FrozenProcess {
  std::vector<HANDLE> threads;
  explicit FrozenProcess(DWORD pid);
  FrozenProcess(const FrozenProcess&) = delete;
  FrozenProcess& operator=(const FrozenProcess&) = delete;
  void Thaw();
  ~FrozenProcess();
};

// Records each window that is made or shown from now on, by the platform's window events, on a
// thread of the driver's own: a window made and gone again in a moment is still recorded.
void StartRecordingWindows();
// The windows made or shown by that thread since the recording began, once every event the
// platform had sent before the call has arrived.
std::vector<HWND> WindowsMadeByThread(DWORD threadId);

// What the program holds, as the system reports it from outside.
struct ProcessFigures {
  SIZE_T privateBytes;
  SIZE_T workingSet;
  DWORD handles;
};
ProcessFigures FiguresOf(HANDLE process);
// The handle count from the system's process list; Wine's GetProcessHandleCount gives 0.
DWORD ListedHandleCount(DWORD pid);
