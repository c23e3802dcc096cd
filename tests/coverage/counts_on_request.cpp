// Linked into marrowquill.exe only in a coverage build. A thread of its own waits for the
// driver's request (counts_on_request.h), whatever the program's one thread is doing (its
// loop, a box's or the menu's modal loop, a pause), then writes the counts and ends the
// process as the driver would have.
#include "tests/coverage/counts_on_request.h"

extern "C" void __gcov_dump();

namespace {

DWORD WINAPI WriteCountsWhenAsked(void* request) {
  WaitForSingleObject(static_cast<HANDLE>(request), INFINITE);
  __gcov_dump();
  TerminateProcess(GetCurrentProcess(), kEndedFromOutsideExitCode);
  return 0;
}

// Started before WinMain, so that the request is answered from the program's first moment.
bool StartCountsThread() {
  char name[40];
  CountsRequestName(GetCurrentProcessId(), name);
  HANDLE request = CreateEventA(nullptr, TRUE, FALSE, name);
  return request != nullptr &&
         CreateThread(nullptr, 0, WriteCountsWhenAsked, request, 0, nullptr) != nullptr;
}

const bool CountsThreadStarted = StartCountsThread();

}  // namespace
