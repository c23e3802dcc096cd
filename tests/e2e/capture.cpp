// Stands where the browser would: the shell runs it as the http protocol's "open" command,
// "C:\mq\capture.exe" "%1", and it writes the address it got, byte for byte, into a file of
// its own in C:\mq\captures. The file appears under its final name only when it is complete.
// A browser reads its command line by CommandLineToArgvW's rules, where backslashes before a
// quote escape it: when that split does not give exactly the address as the one argument
// after the program, the file is a .bad one holding both, and the tests fail on it.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The command line is the quoted program path, a space and the quoted address. The address
// is everything between the quote after the path and the line's last quote, so quotes
// inside it are kept too.
std::string AddressFromCommandLine(const char* line) {
  const char* p = line;
  if (*p == '"') {
    p = std::strchr(p + 1, '"');
    p = p ? p + 1 : line + std::strlen(line);
  } else {
    while (*p != '\0' && *p != ' ') {
      ++p;
    }
  }
  while (*p == ' ') {
    ++p;
  }
  std::string rest = p;
  if (!rest.empty() && rest.front() == '"') {
    const size_t last = rest.rfind('"');
    return last > 0 ? rest.substr(1, last - 1) : rest.substr(1);
  }
  return rest;
}

// Says what a browser would take from the command line when that is not the address alone,
// or "" when it is: the arguments after the program path, in the ANSI code page.
std::string BrowserSplitMismatch(const std::string& address) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) {
    return "CommandLineToArgvW failed on the command line";
  }
  std::string split;
  for (int i = 1; i < count; ++i) {
    char text[4096];
    const int n = WideCharToMultiByte(CP_ACP, 0, arguments[i], -1, text, sizeof text, nullptr,
                                      nullptr);
    split += "[" + std::string(text, n > 0 ? static_cast<size_t>(n - 1) : 0) + "]";
  }
  LocalFree(arguments);
  if (split == "[" + address + "]") {
    return "";
  }
  return "the shell gave the address [" + address + "], but a browser splitting the command line " +
         "by CommandLineToArgvW reads " + std::to_string(count - 1) + " argument(s): " + split;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::string address = AddressFromCommandLine(GetCommandLineA());
  const std::string mismatch = BrowserSplitMismatch(address);
  const std::string& content = mismatch.empty() ? address : mismatch;
  char partial[MAX_PATH];
  char final_name[MAX_PATH];
  const DWORD pid = GetCurrentProcessId();
  std::snprintf(partial, sizeof partial, "C:\\mq\\captures\\%lu.part", static_cast<unsigned long>(pid));
  std::snprintf(final_name, sizeof final_name, "C:\\mq\\captures\\%010lu-%lu.%s",
                static_cast<unsigned long>(GetTickCount()), static_cast<unsigned long>(pid),
                mismatch.empty() ? "url" : "bad");
  HANDLE file = CreateFileA(partial, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return 2;
  }
  DWORD written = 0;
  WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(file);
  return MoveFileA(partial, final_name) ? 0 : 3;
}
