// How the end-to-end driver asks a coverage build of marrowquill.exe to write its coverage
// counts before it ends the program from outside: TerminateProcess runs none of the program's
// code, so without the request the counts of every test that leaves the program running would
// be lost. The request is an event named for the program's process.
#pragma once

#include <windows.h>

#include <cstdio>

// The exit code of a program ended after its counts were written: the driver's own for a
// program it ends.
inline constexpr UINT kEndedFromOutsideExitCode = 99;

inline void CountsRequestName(DWORD pid, char (&name)[40]) {
  std::snprintf(name, sizeof name, "MarrowquillWriteCounts%lu", static_cast<unsigned long>(pid));
}

// Asks the program to write its counts and end; true when it has ended within the limit. A
// program built without the counters has no such event and is left as it is.
inline bool WriteCountsAndEnd(HANDLE process, DWORD pid, DWORD limit) {
  char name[40];
  CountsRequestName(pid, name);
  HANDLE request = OpenEventA(EVENT_MODIFY_STATE, FALSE, name);
  if (request == nullptr) {
    return false;
  }
  SetEvent(request);
  CloseHandle(request);
  return WaitForSingleObject(process, limit) == WAIT_OBJECT_0;
}
