// What the browser suite's rig records, read from the prefix: the request lines the site on
// loopback received, and each start of the real browser once it has ended.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Long enough for the shell to start the launcher and for a headless Chromium to load a page.
constexpr DWORD kBrowserWaitMs = 30000;

// The request lines the site received since the last call, oldest first, byte for byte and
// without their line ends ("GET /path HTTP/1.1").
std::vector<std::string> TakeRequestLines();

// One start of the browser, as its launcher recorded it after the browser had ended.
struct BrowserEnd {
  std::string status;  // the exit status ("0"), "timeout" or "refused"
  std::string page;    // the page as the browser read it
  std::string log;     // what the browser wrote to its standard error
};

// The browser starts that have ended since the last call, in the order they were started.
std::vector<BrowserEnd> TakeBrowserEnds();
