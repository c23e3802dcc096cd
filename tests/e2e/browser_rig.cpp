#include "tests/e2e/browser_rig.h"

#include "tests/e2e/driver.h"

namespace {

constexpr char kRequestLog[] = "C:\\mq\\requests.log";
constexpr char kRunsFolder[] = "C:\\mq\\browser\\";
constexpr char kEngineFile[] = "C:\\mq\\browser\\engine";

// How far the log has been taken. The site writes each line whole with its newline last, so
// a line is taken only once its newline is there.
LONGLONG requestLogTaken = 0;

std::string TrimmedLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
    text.pop_back();
  }
  return text;
}

}  // namespace

bool ChooseEngine(const std::string& name) { return WriteBytes(kEngineFile, name + "\n"); }

std::vector<std::string> TakeRequestLines() {
  std::vector<std::string> lines;
  const std::string unread = FileBytes(kRequestLog, requestLogTaken);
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
    end.engine = TrimmedLine(FileBytes(run + ".engine"));
    end.status = TrimmedLine(FileBytes(run + ".done"));
    end.page = FileBytes(run + ".page");
    end.log = FileBytes(run + ".err");
    for (const char* kind : {".done", ".engine", ".page", ".err"}) {
      DeleteFileA((run + kind).c_str());
    }
    ends.push_back(end);
  }
  return ends;
}

bool LaunchersRunning() {
  // The brackets keep the pattern from matching the shell that runs it.
  return RunUnix("/usr/bin/pgrep -f '[b]rowser-launcher' >/dev/null") == 0;
}
