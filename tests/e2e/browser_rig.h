// What the browser suite's rig records, read from the prefix: the request lines the site on
// loopback received, and each start of a real browser once it has ended.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The engine the launcher starts for the addresses opened from now on: "chromium" or
// "firefox". False if the choice could not be written.
bool ChooseEngine(const std::string& name);

// The request lines the site received since the last call, oldest first, byte for byte and
// without their line ends ("GET /path HTTP/1.1").
std::vector<std::string> TakeRequestLines();

// One start of the browser, as its launcher recorded it after the browser had ended.
struct BrowserEnd {
  std::string engine;  // the engine the launcher started
  std::string status;  // the exit status ("0"), "timeout" or "refused"
  std::string page;    // what shows the page was read: Chromium's page, Firefox's screenshot
  std::string log;     // what the browser wrote to its standard error
};

// The browser starts that have ended since the last call, in the order they were started.
std::vector<BrowserEnd> TakeBrowserEnds();
// True while a launcher started by the shell runs: the rig's namespace holds only this run's
// processes, and the shell has started a launcher before its call returns.
bool LaunchersRunning();
