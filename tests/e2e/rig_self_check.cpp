// The rig's self-check, not a suite of the program's: a check that fails must fail the whole
// test run, and a run stopped from outside must fail and leave nothing of itself behind. Each
// case is started by its own test (tests/e2e/CMakeLists.txt), through the runners the suites use.
// Winsock 2 before <windows.h>, which would bring the first Winsock's header.
#include <winsock2.h>
#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/browser_rig.h"
#include "tests/e2e/driver.h"

namespace {

// The rig works as far as every suite's first step: the program starts and its icon comes
// into the notification area.
bool ProgramShowsItsIcon(RunningProgram& program) {
  return StartProgram(program) && WaitForIcon(program.info.dwProcessId) != nullptr;
}

// The line the interruption check waits for before it stops the run.
void SayRunningUntilStopped(const char* what) {
  std::printf("rig self-check: %s; running until stopped\n", what);
  std::fflush(stdout);
}

// The program never ends by itself: this waits until the rig is stopped from outside.
void RunUntilStopped(const RunningProgram& program) {
  WaitForSingleObject(program.info.hProcess, INFINITE);
}

// A site on loopback that takes each connection and never answers; its sockets close with the
// record.
struct SilentSite {
  SOCKET listening = INVALID_SOCKET;
  std::vector<SOCKET> taken;
  SilentSite() = default;
  SilentSite(const SilentSite&) = delete;
  SilentSite& operator=(const SilentSite&) = delete;
  ~SilentSite() {
    for (SOCKET connection : taken) {
      closesocket(connection);
    }
    if (listening != INVALID_SOCKET) {
      closesocket(listening);
    }
  }
};

// Listens on a free port of 127.0.0.1; the address to open, or "" if it could not.
std::string Listen(SilentSite& site) {
  site.listening = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  if (site.listening == INVALID_SOCKET ||
      bind(site.listening, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(site.listening, SOMAXCONN) != 0 ||
      getsockname(site.listening, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return "";
  }
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
}

// True once a connection waits to be taken.
bool ConnectionWaiting(const SilentSite& site) {
  fd_set waiting;
  FD_ZERO(&waiting);
  FD_SET(site.listening, &waiting);
  timeval now = {0, 0};
  return select(0, &waiting, nullptr, nullptr, &now) == 1;
}

}  // namespace

// Must fail, through this check alone: its test has WILL_FAIL, so that a runner, or any step
// after it, that loses a failing status fails the test run. Where the rig cannot even run the
// program it reports nothing failed, which WILL_FAIL reads as a failure too: a failure that
// passes the test came from here.
TEST(RigSelfCheck, AFailingCheckFailsTheRun) {
  RunningProgram program;
  if (!ProgramShowsItsIcon(program)) {
    GTEST_SKIP() << "rig self-check: the rig could not run the program, so a failure here "
                    "would prove nothing";
  }
  ADD_FAILURE() << "rig self-check: this check fails on purpose, and the test run must fail "
                   "with it";
}

// Started only by the stop checks (tests/rig/interrupt-check, tests/rig/test-run-check), which
// stop the run while the program runs.
TEST(RigSelfCheck, DISABLED_RunsUntilStopped) {
  RunningProgram program;
  ASSERT_TRUE(ProgramShowsItsIcon(program)) << "the program's icon did not appear";
  SayRunningUntilStopped("the program shows its icon");
  RunUntilStopped(program);
}

// The same in the browser suite's rig, with a real browser of each engine running: each waits
// for a site on loopback that takes its connection and never answers.
TEST(RigSelfCheck, DISABLED_RunsWithBothBrowsersUntilStopped) {
  RunningProgram program;
  ASSERT_TRUE(ProgramShowsItsIcon(program)) << "the program's icon did not appear";
  WSADATA winsock;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &winsock), 0);
  SilentSite site;
  const std::string url = Listen(site);
  ASSERT_FALSE(url.empty()) << "no socket listens on loopback: " << WSAGetLastError();
  for (const char* engine : {"chromium", "firefox"}) {
    ASSERT_TRUE(ChooseEngine(engine));
    ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // The launcher reads the choice before its browser connects, so the next choice waits for
    // the connection; the connection taken is kept open and never answered.
    ASSERT_TRUE(WaitUntil([&] { return ConnectionWaiting(site); }, Limits::kActionMax))
        << engine << " never connected to " << url;
    site.taken.push_back(accept(site.listening, nullptr, nullptr));
    ASSERT_NE(site.taken.back(), INVALID_SOCKET);
  }
  SayRunningUntilStopped("the program runs, and Chromium and Firefox wait for the site");
  RunUntilStopped(program);
}
