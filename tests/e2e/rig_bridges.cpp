#include "tests/e2e/rig_bridges.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tests/e2e/program.h"
#include "tests/e2e/waits.h"
#include "tests/e2e/window_reading.h"

std::string UnixPathOf(const std::string& windowsPath) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (toUnix == nullptr) {
    return "";
  }
  std::wstring wide(windowsPath.size(), L'\0');
  const int n = MultiByteToWideChar(CP_ACP, 0, windowsPath.data(),
                                    static_cast<int>(windowsPath.size()), &wide[0],
                                    static_cast<int>(wide.size()));
  wide.resize(static_cast<size_t>(n));
  char* unixName = toUnix(wide.c_str());
  if (unixName == nullptr) {
    return "";
  }
  std::string result = unixName;
  HeapFree(GetProcessHeap(), 0, unixName);
  return result;
}

std::string ShellWord(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

namespace {

// One argument of a Windows command line, as CommandLineToArgvW reads it back: in double
// quotes, a quote inside escaped by a backslash, and the backslashes before a quote doubled.
std::string WindowsArgument(const std::string& argument) {
  std::string quoted = "\"";
  std::string::size_type backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}

std::wstring Utf16OfUtf8(const std::string& text) {
  std::wstring wide(text.size(), L'\0');
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                    &wide[0], static_cast<int>(wide.size()));
  wide.resize(static_cast<size_t>(n));
  return wide;
}

}  // namespace

// Wine starts a Unix program without a process to wait on, so the command runs under a
// shell that writes its exit code into a file of the rig's; the file tells when it ended.
// Wine splits the line into the program's arguments by the Windows rules and hands them on in
// the locale's character set, UTF-8: the script is one quoted argument, and the line goes in
// UTF-16, so that no code page stands between its UTF-8 paths and the shell.
int RunUnix(const std::string& commandLine, DWORD waitMs) {
  static int serial = 0;
  CreateDirectoryA("C:\\mq\\unix", nullptr);
  const std::string name = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
  const std::string windowsDone = "C:\\mq\\unix\\" + name + ".rc";
  const std::string unixDir = UnixPathOf("C:\\mq\\unix");
  if (unixDir.empty()) {
    return -1;
  }
  const std::string unixDone = unixDir + "/" + name;
  const std::string script = commandLine + "; echo $? > " + ShellWord(unixDone + ".part") +
                             " && mv " + ShellWord(unixDone + ".part") + " " +
                             ShellWord(unixDone + ".rc");
  std::wstring line = Utf16OfUtf8("/bin/sh -c " + WindowsArgument(script));
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info)) {
    return -1;
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  if (!WaitUntil([&] { return GetFileAttributesA(windowsDone.c_str()) != INVALID_FILE_ATTRIBUTES; },
                 waitMs)) {
    return -1;
  }
  char code[16] = {};
  HANDLE file = CreateFileA(windowsDone.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD read = 0;
  if (file != INVALID_HANDLE_VALUE) {
    ReadFile(file, code, sizeof code - 1, &read, nullptr);
    CloseHandle(file);
  }
  DeleteFileA(windowsDone.c_str());
  char* end = code;
  const long exitCode = std::strtol(code, &end, 10);
  return end != code ? static_cast<int>(exitCode) : -1;
}

namespace {

// False if the file could not be opened.
bool ReadFileBytes(const std::string& path, LONGLONG from, std::string& bytes) {
  bytes.clear();
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  LARGE_INTEGER offset = {};
  offset.QuadPart = from;
  if (SetFilePointerEx(file, offset, nullptr, FILE_BEGIN)) {
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) {
      bytes.append(chunk, read);
    }
  }
  CloseHandle(file);
  return true;
}

bool IsBadCapture(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".bad") == 0;
}

}  // namespace

std::string FileBytes(const std::string& path, LONGLONG from) {
  std::string bytes;
  ReadFileBytes(path, from, bytes);
  return bytes;
}

std::vector<std::string> SortedFileNames(std::initializer_list<const char*> patterns) {
  std::vector<std::string> names;
  for (const char* pattern : patterns) {
    WIN32_FIND_DATAA found = {};
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        names.push_back(found.cFileName);
      } while (FindNextFileA(search, &found));
      FindClose(search);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  DWORD written = 0;
  const BOOL wrote =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return wrote != FALSE && written == bytes.size();
}

std::vector<std::string> TakeCaptures() {
  // The names start with the capture's tick count: sorted, they are in the order of arrival.
  const std::vector<std::string> names =
      SortedFileNames({"C:\\mq\\captures\\*.url", "C:\\mq\\captures\\*.bad"});
  std::vector<std::string> addresses;
  for (const std::string& name : names) {
    const std::string path = "C:\\mq\\captures\\" + name;
    std::string address;
    // A capture just renamed into place may not open yet; the next call takes it.
    if (!ReadFileBytes(path, 0, address)) {
      break;
    }
    DeleteFileA(path.c_str());
    if (IsBadCapture(name)) {
      // Never equal to an address, so whatever the test expects fails, and says why.
      address.insert(0, kBadCapturePrefix);
      std::fprintf(stderr, "%s\n", Cp1250ToUtf8(address).c_str());
      std::fflush(stderr);
    }
    addresses.push_back(address);
  }
  return addresses;
}

bool OneReadableAddress(const std::vector<std::string>& captures) {
  return captures.size() == 1 &&
         captures.front().compare(0, sizeof kBadCapturePrefix - 1, kBadCapturePrefix) != 0;
}

bool CaptureRunning() {
  const std::vector<ListedProcess> listed = ListedProcesses();
  return std::any_of(listed.begin(), listed.end(), [](const ListedProcess& process) {
    return lstrcmpiA(process.image.c_str(), "capture.exe") == 0;
  });
}

namespace {

// The Windows path of the Unix path in an environment variable, or "" if it holds none.
std::string WindowsPathIn(const char* variable) {
  char unixPath[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableA(variable, unixPath, sizeof unixPath);
  if (n == 0 || n >= sizeof unixPath || unixPath[0] != '/') {
    return "";
  }
  // Wine's drive Z: is the Unix root.
  std::string path = std::string("Z:") + unixPath;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

}  // namespace

std::string StderrFile() { return WindowsPathIn("MQ_E2E_STDERR"); }

std::string ArtifactFolder() {
  std::string folder = WindowsPathIn("MQ_E2E_ARTIFACTS");
  if (folder.empty()) {
    return "";
  }
  // Made at the first picture, with the folder of all runs' pictures above it, so that a run
  // with nothing to keep leaves nothing.
  const std::string::size_type last = folder.find_last_of('\\');
  CreateDirectoryA(folder.substr(0, last).c_str(), nullptr);
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}
