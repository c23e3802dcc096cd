// Stands where the browser would: the shell runs it as the http protocol's "open" command,
// "C:\mq\capture.exe" "%1", and it writes the address it got, byte for byte, into a file of
// its own in C:\mq\captures. The file appears under its final name only when it is complete.
#include <windows.h>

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

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::string address = AddressFromCommandLine(GetCommandLineA());
  char partial[MAX_PATH];
  char final_name[MAX_PATH];
  const DWORD pid = GetCurrentProcessId();
  std::snprintf(partial, sizeof partial, "C:\\mq\\captures\\%lu.part", static_cast<unsigned long>(pid));
  std::snprintf(final_name, sizeof final_name, "C:\\mq\\captures\\%010lu-%lu.url",
                static_cast<unsigned long>(GetTickCount()), static_cast<unsigned long>(pid));
  HANDLE file = CreateFileA(partial, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return 2;
  }
  DWORD written = 0;
  WriteFile(file, address.data(), static_cast<DWORD>(address.size()), &written, nullptr);
  CloseHandle(file);
  return MoveFileA(partial, final_name) ? 0 : 3;
}
