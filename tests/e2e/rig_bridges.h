// The rig's bridges between the driver under Wine and the Linux side: Unix commands, files of
// the prefix, the addresses the browser's stand-in captured, and the folder where a failing
// test leaves its pictures.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/e2e/waits.h"

// Unix commands of the rig (xdotool, import), run from the Wine side through /bin/sh; waits
// for the end and returns the exit code, or -1 if it could not be run or did not end in time.
// The command is a line for the shell in UTF-8, as UnixPathOf gives a path; a path in it goes
// in as a ShellWord.
int RunUnix(const std::string& commandLine, DWORD waitMs = Limits::kActionMax);
// A word for the shell's command line, in single quotes: a space, a quote or any other
// character of a path reaches the command as it is.
std::string ShellWord(const std::string& word);
// The Unix path (UTF-8) of a Windows path in the prefix, or "" outside Wine.
std::string UnixPathOf(const std::string& windowsPath);

// The bytes of a file from the offset on, "" if it cannot be read. Another process may be
// writing it meanwhile.
std::string FileBytes(const std::string& path, LONGLONG from = 0);
// The names of the files matching each pattern (a folder and a wildcard), sorted as text.
std::vector<std::string> SortedFileNames(std::initializer_list<const char*> patterns);
// Writes the bytes into a new file; false if it could not be written whole.
bool WriteBytes(const std::string& path, const std::string& bytes);

// What stands in place of an address that a browser would not read as given (its command
// line split into other arguments): this prefix, then what the capture found.
constexpr char kBadCapturePrefix[] = "capture: NOT THE ADDRESS A BROWSER WOULD READ: ";
// The addresses the shell handed to the browser since the last call, oldest first; a bad
// one is also printed to stderr. (WaitForCapture and CapturesOnceQuiet in waits.h wait for
// them.)
std::vector<std::string> TakeCaptures();
// True when the captures are exactly one address, and one that a browser would read as given.
bool OneReadableAddress(const std::vector<std::string>& captures);
// True while a browser's stand-in that the shell started is still running. The shell starts
// it before the program's call returns, and it writes its capture before it ends: once a
// program has finished what it does on a press, every address it opened is either running
// here or captured.
bool CaptureRunning();

// The file that also holds the Unix standard error of the driver and of every process it starts
// (the rig's MQ_E2E_STDERR, a Unix path), as a Windows path; "" when the rig gives none. A
// process started from Windows has the Unix standard error of the process that started it,
// whatever its STARTUPINFO names, and Wine writes a process's debug log there.
std::string StderrFile();

// The folder where a failing test leaves what it saw (the rig's MQ_E2E_ARTIFACTS, a Unix
// path), as a Windows path, made when it is first asked for; "" when the rig gives none.
std::string ArtifactFolder();
