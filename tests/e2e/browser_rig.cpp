#include "tests/e2e/browser_rig.h"

#include "tests/e2e/driver.h"

namespace {

constexpr char kRequestLog[] = "C:\\mq\\requests.log";
constexpr char kRunsFolder[] = "C:\\mq\\browser\\";

// How far the log has been taken. The site writes each line whole with its newline last, so
// a line is taken only once its newline is there.
LONGLONG requestLogTaken = 0;

std::string ReadWholeFile(const std::string& path) {
  std::string bytes;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return bytes;
  }
  char chunk[4096];
  DWORD read = 0;
  while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) {
    bytes.append(chunk, read);
  }
  CloseHandle(file);
  return bytes;
}

std::string TrimmedLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
    text.pop_back();
  }
  return text;
}

}  // namespace

std::vector<std::string> TakeRequestLines() {
  std::vector<std::string> lines;
  HANDLE file = CreateFileA(kRequestLog, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return lines;
  }
  LARGE_INTEGER from = {};
  from.QuadPart = requestLogTaken;
  std::string unread;
  if (SetFilePointerEx(file, from, nullptr, FILE_BEGIN)) {
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) {
      unread.append(chunk, read);
    }
  }
  CloseHandle(file);
  size_t start = 0;
  for (size_t end = unread.find('\n'); end != std::string::npos; end = unread.find('\n', start)) {
    lines.push_back(unread.substr(start, end - start));
    start = end + 1;
  }
  requestLogTaken += static_cast<LONGLONG>(start);
  return lines;
}

std::vector<BrowserEnd> TakeBrowserEnds() {
  const std::vector<std::string> names =
      SortedFileNames({(std::string(kRunsFolder) + "*.done").c_str()});
  std::vector<BrowserEnd> ends;
  for (const std::string& name : names) {
    const std::string run = kRunsFolder + name.substr(0, name.size() - 5);
    BrowserEnd end;
    end.status = TrimmedLine(ReadWholeFile(run + ".done"));
    end.page = ReadWholeFile(run + ".dom");
    end.log = ReadWholeFile(run + ".err");
    DeleteFileA((run + ".done").c_str());
    DeleteFileA((run + ".dom").c_str());
    DeleteFileA((run + ".err").c_str());
    ends.push_back(end);
  }
  return ends;
}
