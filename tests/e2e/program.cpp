#include "tests/e2e/program.h"

#include <psapi.h>
#include <shellapi.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>
#include <mutex>
#include <utility>

#include "tests/e2e/call_record.h"
#include "tests/e2e/expected.h"
#include "tests/e2e/rig_bridges.h"
#include "tests/e2e/waits.h"
#include "tests/e2e/window_reading.h"
#ifdef MQ_COVERAGE
#include "tests/coverage/counts_on_request.h"
#endif

std::string DriverFolder() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string full(path, length);
  return full.substr(0, full.find_last_of('\\'));
}

// Each round cuts one folder off, so a driver in C:\repo\build\tests gives
// C:\repo\marrowquill.exe. A path with no separator left is not cut further.
std::string ProgramPath() {
  std::string dir = DriverFolder();
  for (int up = 0; up < 2; ++up) {
    const std::string::size_type cut = dir.find_last_of('\\');
    if (cut != std::string::npos) {
      dir.resize(cut);
    }
  }
  return dir + "\\marrowquill.exe";
}

bool StartProgram(RunningProgram& program, const std::string& path, CallRecording recording) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  std::string commandLine = "\"" + path + "\"";
  program.info = PROCESS_INFORMATION{};
  program.callLog.clear();
  const auto start = [&](char* environment) {
    return CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, environment,
                          nullptr, &startup, &program.info) != 0;
  };
  if (recording == CallRecording::kOff) {
    return start(nullptr);
  }
  // Wine writes the log on the process's Unix standard error, which it has from the driver, and
  // which the rig also keeps in a file; the record begins where the file ends now.
  const std::string log = StderrFile();
  const std::string image = path.substr(path.find_last_of('\\') + 1);
  std::string environment;
  WIN32_FILE_ATTRIBUTE_DATA size = {};
  if (log.empty() || !GetFileAttributesExA(log.c_str(), GetFileExInfoStandard, &size) ||
      !PrepareCallRecord(image, environment)) {
    return false;
  }
  program.callLog = log;
  program.callLogFrom =
      (static_cast<LONGLONG>(size.nFileSizeHigh) << 32) | static_cast<LONGLONG>(size.nFileSizeLow);
  return start(&environment[0]);
}

bool StillRunning(const RunningProgram& program) {
  // A process handle is signalled once the process ends, so a wait of zero length only asks. An
  // exit code could mislead, as 259 is also STILL_ACTIVE.
  return program.info.hProcess != nullptr &&
         WaitForSingleObject(program.info.hProcess, 0) == WAIT_TIMEOUT;
}

std::vector<ListedProcess> ListedProcesses() {
  std::vector<ListedProcess> listed;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 entry = {};
  // Process32First fails unless the size is filled in beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    listed.push_back(ListedProcess{entry.th32ProcessID, entry.szExeFile});
  }
  CloseHandle(snapshot);
  return listed;
}

std::string ImageNameOf(DWORD pid) {
  for (const ListedProcess& process : ListedProcesses()) {
    if (process.pid == pid) {
      return process.image;
    }
  }
  return "";
}

RunningProgram::~RunningProgram() { StopProgram(*this); }

void StopProgram(RunningProgram& program) {
  if (program.info.hProcess == nullptr) {
    return;
  }
#ifdef MQ_COVERAGE
  if (StillRunning(program)) {
    WriteCountsAndEnd(program.info.hProcess, program.info.dwProcessId, Scaled(Limits::kAction));
  }
#endif
  if (StillRunning(program)) {
    TerminateProcess(program.info.hProcess, 99);
    WaitForSingleObject(program.info.hProcess, Scaled(Limits::kAction));
  }
  CloseHandle(program.info.hThread);
  CloseHandle(program.info.hProcess);
  program.info = PROCESS_INFORMATION{};
}

bool IconPresent(HWND mainWindow) {
  NOTIFYICONDATAA data = {};
  data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  data.hWnd = mainWindow;
  data.uID = kTrayIconUid;
  // With no flags set the modify changes no field, and its result only tells whether the shell
  // knows an icon with this window and id.
  data.uFlags = 0;
  return Shell_NotifyIconA(NIM_MODIFY, &data) != 0;
}

bool RemoveIcon(HWND mainWindow) {
  NOTIFYICONDATAA record = {};
  record.cbSize = NOTIFYICONDATAA_V1_SIZE;
  record.hWnd = mainWindow;
  record.uID = kTrayIconUid;
  return Shell_NotifyIconA(NIM_DELETE, &record) != 0;
}

void PostTrayMouse(HWND mainWindow, UINT mouseMessage) {
  // The callback carries the icon's id in wParam and the mouse message in lParam. It is posted, so
  // the driver does not wait for the program to handle it.
  PostMessageA(mainWindow, kTrayCallback, kTrayIconUid, static_cast<LPARAM>(mouseMessage));
}

DWORD TaskbarOwner() {
  HWND taskbar = FindWindowA(kTaskbarClass, nullptr);
  DWORD pid = 0;
  if (taskbar != nullptr) {
    GetWindowThreadProcessId(taskbar, &pid);
  }
  return pid;
}

// Tries to take the hotkey and reads a refusal as taken. On success it is given back at once, or
// the driver itself would keep the program from registering it.
bool HotkeyTaken() {
  constexpr int kProbeId = 0x7FF0;
  if (RegisterHotKey(nullptr, kProbeId, MOD_CONTROL | MOD_SHIFT, 'R') == 0) {
    return true;
  }
  UnregisterHotKey(nullptr, kProbeId);
  return false;
}

FrozenProcess::FrozenProcess(DWORD pid) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    // A thread snapshot covers the whole system whatever process id is passed, so the owner is
    // checked here.
    if (entry.th32OwnerProcessID != pid) {
      continue;
    }
    HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
    // Only threads that were really suspended are kept, because Thaw resumes each kept one once;
    // the handle of a thread that could not be suspended is closed here.
    if (thread != nullptr && SuspendThread(thread) != static_cast<DWORD>(-1)) {
      threads.push_back(thread);
    } else if (thread != nullptr) {
      CloseHandle(thread);
    }
  }
  CloseHandle(snapshot);
}

// Lowers each suspend count by the one the constructor added. Emptying the list keeps the
// destructor from resuming the threads again after an explicit call.
void FrozenProcess::Thaw() {
  for (HANDLE thread : threads) {
    ResumeThread(thread);
    CloseHandle(thread);
  }
  threads.clear();
}

FrozenProcess::~FrozenProcess() { Thaw(); }

namespace {

constexpr UINT kRecorderQuery = WM_APP + 1;

// The lock guards the windows, which the recording thread adds and the callers read or clear. A
// threadId of 0 means that recording has not been started.
struct WindowRecord {
  std::mutex lock;
  std::vector<std::pair<DWORD, HWND>> windows;  // the thread that made or showed it, the window
  DWORD threadId = 0;
  HANDLE answered = nullptr;
};
WindowRecord Recorder;

// Events also arrive for parts such as carets and scroll bars, so only those about the window
// itself count. Each event adds an entry, so a window that is created and then shown is listed
// twice.
void CALLBACK OnWindowEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG, DWORD thread,
                            DWORD) {
  if (object == OBJID_WINDOW && window != nullptr) {
    const std::lock_guard<std::mutex> held(Recorder.lock);
    Recorder.windows.emplace_back(thread, window);
  }
}

// The platform delivers the events of an out-of-context hook to the thread that set it, as
// messages; this thread's loop takes them, and answers each query once all came before it.
DWORD WINAPI RecordWindows(LPVOID ready) {
  MSG message;
  // Peeking makes the system create this thread's message queue before ready is set; a query
  // posted to a thread without a queue would fail.
  PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
  const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_SHOW, nullptr,
                                             OnWindowEvent, 0, 0, WINEVENT_OUTOFCONTEXT);
  // Set only once the hook is in place, so that the caller waiting for it does not go on before
  // events are being taken.
  SetEvent(static_cast<HANDLE>(ready));
  // GetMessageA gives 0 for WM_QUIT and -1 for an error, and the loop ends on both.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (message.message == kRecorderQuery && message.hwnd == nullptr) {
      SetEvent(Recorder.answered);
      continue;
    }
    DispatchMessageA(&message);
  }
  UnhookWinEvent(hook);
  return 0;
}

}  // namespace

void StartRecordingWindows() {
  // A later call only empties the list; the thread and its hook stay in use.
  if (Recorder.threadId != 0) {
    const std::lock_guard<std::mutex> held(Recorder.lock);
    Recorder.windows.clear();
    return;
  }
  // Made before the thread that sets it. It resets itself after releasing one wait, so the next
  // query waits for its own answer.
  Recorder.answered = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE ready = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, RecordWindows, ready, 0, &Recorder.threadId);
  WaitForSingleObject(ready, Scaled(Limits::kAction));
  CloseHandle(ready);
  CloseHandle(thread);
}

std::vector<HWND> WindowsMadeByThread(DWORD threadId) {
  if (Recorder.threadId != 0 && PostThreadMessageA(Recorder.threadId, kRecorderQuery, 0, 0)) {
    WaitForSingleObject(Recorder.answered, Scaled(Limits::kAction));
  }
  std::vector<HWND> windows;
  // Taken only after the wait: the recording thread needs this lock to store its pending events,
  // and could not reach the query while it was held here.
  const std::lock_guard<std::mutex> held(Recorder.lock);
  for (const auto& record : Recorder.windows) {
    if (record.first == threadId) {
      windows.push_back(record.second);
    }
  }
  return windows;
}

// Wine lists the size of the process's handle table, which starts at 32 and doubles when
// full: a few handles more or less do not show, but a handle lost every cycle soon doubles it.
DWORD ListedHandleCount(DWORD pid) {
  using QueryFunction = NTSTATUS(WINAPI*)(SYSTEM_INFORMATION_CLASS, PVOID, ULONG, PULONG);
  const auto query = reinterpret_cast<QueryFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"),
                                             "NtQuerySystemInformation")));
  if (query == nullptr) {
    return 0;
  }
  // The list has to fit into this 1 MiB; if it does not, the query fails and the result is 0.
  std::vector<unsigned char> list(1 << 20);
  ULONG length = 0;
  if (query(SystemProcessInformation, list.data(), static_cast<ULONG>(list.size()), &length) !=
      0) {
    return 0;
  }
  // Entries differ in length, and each gives the distance to the next from its own start, with 0
  // in the last. Offsets of 400, 600 and 0 put the entries at 0, 400 and 1000.
  for (std::size_t at = 0;;) {
    const auto* entry = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(&list[at]);
    if (static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(entry->UniqueProcessId)) == pid) {
      return entry->HandleCount;
    }
    if (entry->NextEntryOffset == 0) {
      return 0;
    }
    at += entry->NextEntryOffset;
  }
}

// Private bytes are the commit charge, which Windows reports as both PrivateUsage and
// PagefileUsage; Wine leaves PrivateUsage at 0 for another process but fills PagefileUsage
// with its anonymous resident and swapped memory, which is what a leak makes grow.
ProcessFigures FiguresOf(HANDLE process) {
  PROCESS_MEMORY_COUNTERS_EX counters = {};
  counters.cb = sizeof counters;
  // The extended structure begins with the same fields as the plain one, and the size passed tells
  // the call that there is room for PrivateUsage as well.
  GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                       sizeof counters);
  const SIZE_T privateBytes =
      counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage;
  DWORD handles = 0;
  // A count of 0 is treated like a failed call, and the system's process list is asked instead.
  if (!GetProcessHandleCount(process, &handles) || handles == 0) {
    handles = ListedHandleCount(GetProcessId(process));
  }
  return ProcessFigures{privateBytes, counters.WorkingSetSize, handles};
}
