// Helpers for the long-running and fault tests: the program's memory and handle figures,
// a wait that polls without the usual pause, message boxes and the dialogs' controls.
#pragma once

#include <windows.h>
#include <psapi.h>
#include <winternl.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/driver.h"

// What the program holds, as the system reports it from outside.
struct ProcessFigures {
  SIZE_T privateBytes;
  SIZE_T workingSet;
  DWORD handles;
};

// The handle count from the system's process list; Wine's GetProcessHandleCount gives 0.
// Wine lists the size of the process's handle table there, which starts at 32 and doubles
// when full: a few handles more or less do not show, but a handle lost every cycle soon
// doubles it.
inline DWORD ListedHandleCount(DWORD pid) {
  using QueryFunction = NTSTATUS(WINAPI*)(SYSTEM_INFORMATION_CLASS, PVOID, ULONG, PULONG);
  const auto query = reinterpret_cast<QueryFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"),
                                             "NtQuerySystemInformation")));
  if (query == nullptr) {
    return 0;
  }
  std::vector<unsigned char> list(1 << 20);
  ULONG length = 0;
  if (query(SystemProcessInformation, list.data(), static_cast<ULONG>(list.size()), &length) !=
      0) {
    return 0;
  }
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
inline ProcessFigures FiguresOf(HANDLE process) {
  PROCESS_MEMORY_COUNTERS_EX counters = {};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                       sizeof counters);
  const SIZE_T privateBytes =
      counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage;
  DWORD handles = 0;
  if (!GetProcessHandleCount(process, &handles) || handles == 0) {
    handles = ListedHandleCount(GetProcessId(process));
  }
  return ProcessFigures{privateBytes, counters.WorkingSetSize, handles};
}

inline void PrintFigures(const char* what, int cycles, const ProcessFigures& before,
                         const ProcessFigures& after, ULONGLONG elapsedMs) {
  std::printf("[ figures  ] %s: %d cycles in %llu ms; private bytes %lu -> %lu (%+ld), "
              "working set %lu -> %lu, handles %lu -> %lu\n",
              what, cycles, elapsedMs, static_cast<unsigned long>(before.privateBytes),
              static_cast<unsigned long>(after.privateBytes),
              static_cast<long>(after.privateBytes) - static_cast<long>(before.privateBytes),
              static_cast<unsigned long>(before.workingSet),
              static_cast<unsigned long>(after.workingSet),
              static_cast<unsigned long>(before.handles),
              static_cast<unsigned long>(after.handles));
  std::fflush(stdout);
}

// Like WaitUntil, but polls every millisecond: thousands of cycles must not each lose the
// usual 20 ms pause.
inline bool WaitTightly(const std::function<bool()>& condition, DWORD waitMs = kDefaultWaitMs) {
  const ULONGLONG end = GetTickCount64() + waitMs;
  for (;;) {
    if (condition()) {
      return true;
    }
    if (GetTickCount64() >= end) {
      return false;
    }
    Sleep(1);
  }
}

// A direct child of the class (compared without regard to case) and, if given, the text.
inline HWND ChildOf(HWND parent, const std::string& className, const std::string& text = "") {
  for (HWND child : ChildWindows(parent)) {
    if (lstrcmpiA(ClassOf(child).c_str(), className.c_str()) == 0 &&
        (text.empty() || TextOf(child) == text)) {
      return child;
    }
  }
  return nullptr;
}

// Presses a button through its own click handling, as a mouse click on it would. Posted,
// not sent: the press may open a modal box, and a sent message would not return until
// that box is closed.
inline void PressButton(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }
