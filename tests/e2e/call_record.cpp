#include "tests/e2e/call_record.h"

#include <cstdio>
#include <cstring>

#include "tests/e2e/rig_bridges.h"

const char kRecordedFunctions[] =
    "user32.MessageBeep;user32.ShowWindow;user32.UpdateWindow;user32.SetForegroundWindow;"
    "user32.TrackPopupMenu;user32.GetMessageA;gdi32.CreateFontA;gdi32.GetDeviceCaps;"
    "shell32.ShellExecuteA";

namespace {

// The relay channel alone, in the program's process and in what it starts (the browser's
// stand-in), whose lines are told apart by their thread.
constexpr char kRelayDebug[] = "WINEDEBUG=-all,+relay";

bool SetRegistryText(HKEY key, const char* name, const std::string& text) {
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>(text.size()) + 1) == ERROR_SUCCESS;
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

DWORD HexDigitValue(char c) {
  return c <= '9' ? static_cast<DWORD>(c - '0') : static_cast<DWORD>((c | 0x20) - 'a' + 10);
}

// The hex number at the position, moved past it; false if none stands there. Of a longer one
// (a 64-bit result) the low 32 bits.
bool ReadHex(const std::string& line, size_t& at, DWORD& value) {
  const size_t begin = at;
  value = 0;
  while (at < line.size() && IsHexDigit(line[at])) {
    value = (value << 4) | HexDigitValue(line[at]);
    ++at;
  }
  return at > begin;
}

// The value after "key=" in the line, from the position on.
bool ReadKeyedHex(const std::string& line, const char* key, size_t from, DWORD& value) {
  const size_t found = line.find(key, from);
  if (found == std::string::npos) {
    return false;
  }
  size_t at = found + std::strlen(key);
  return ReadHex(line, at, value);
}

// A string as Wine's debugstr gives it, from its opening quote (after an L for a wide one):
// backslash escapes for \n, \r, \t, the quote and the backslash, \xNN (\xNNNN in a wide one)
// for every other byte outside printable ASCII. A wide character beyond one byte is kept as '?'.
bool ReadQuoted(const std::string& line, size_t& at, std::string& text) {
  const bool wide = line.compare(at, 2, "L\"") == 0;
  if (wide) {
    ++at;
  }
  if (at >= line.size() || line[at] != '"') {
    return false;
  }
  ++at;
  text.clear();
  while (at < line.size() && line[at] != '"') {
    char c = line[at++];
    if (c == '\\' && at < line.size()) {
      const char escaped = line[at++];
      if (escaped == 'n') {
        c = '\n';
      } else if (escaped == 'r') {
        c = '\r';
      } else if (escaped == 't') {
        c = '\t';
      } else if (escaped == 'x') {
        DWORD code = 0;
        const size_t digits = wide ? 4 : 2;
        for (size_t i = 0; i < digits && at < line.size() && IsHexDigit(line[at]); ++i) {
          code = (code << 4) | HexDigitValue(line[at++]);
        }
        c = code <= 0xFF ? static_cast<char>(code) : '?';
      } else {
        c = escaped;
      }
    }
    text += c;
  }
  if (at >= line.size()) {
    return false;
  }
  ++at;
  // A string cut short is marked by three dots after its quote.
  if (line.compare(at, 3, "...") == 0) {
    at += 3;
  }
  return true;
}

// "value" or "value \"text\"", one after another separated by commas, up to the closing ")".
bool ReadArguments(const std::string& line, size_t& at, std::vector<RecordedArgument>& arguments) {
  arguments.clear();
  if (at < line.size() && line[at] == ')') {
    ++at;
    return true;
  }
  for (;;) {
    RecordedArgument argument;
    if (!ReadHex(line, at, argument.value)) {
      return false;
    }
    if (at < line.size() && line[at] == ' ') {
      ++at;
      argument.isText = ReadQuoted(line, at, argument.text);
      if (!argument.isText) {
        return false;
      }
    }
    arguments.push_back(argument);
    if (at < line.size() && line[at] == ',') {
      ++at;
      continue;
    }
    if (at < line.size() && line[at] == ')') {
      ++at;
      return true;
    }
    return false;
  }
}

// "(hwnd=H,msg=NAME,wp=W,lp=L)" of a window procedure's line.
bool ReadProcedureCall(const std::string& line, size_t at, RecordedCall& entry) {
  DWORD window = 0;
  DWORD wParam = 0;
  DWORD lParam = 0;
  const size_t message = line.find("msg=", at);
  const size_t end = message == std::string::npos ? message : line.find(',', message);
  if (!ReadKeyedHex(line, "hwnd=", at, window) || end == std::string::npos ||
      !ReadKeyedHex(line, ",wp=", end, wParam) || !ReadKeyedHex(line, ",lp=", end, lParam)) {
    return false;
  }
  entry.procedure = true;
  entry.window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(window));
  entry.name = line.substr(message + 4, end - message - 4);
  RecordedArgument first;
  first.value = wParam;
  RecordedArgument second;
  second.value = lParam;
  entry.arguments = {first, second};
  return true;
}

bool SameProcedureCall(const RecordedCall& a, const RecordedCall& b) {
  return a.procedure && b.procedure && a.window == b.window && a.name == b.name &&
         a.arguments.size() == 2 && b.arguments.size() == 2 &&
         a.arguments[0].value == b.arguments[0].value &&
         a.arguments[1].value == b.arguments[1].value;
}

std::string Written(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, value >= 0x10000 ? "0x%lx" : "%lu",
                static_cast<unsigned long>(value));
  return text;
}

std::string WrittenText(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

bool PrepareCallRecord(const std::string& imageName, std::string& environment) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Debug", 0, nullptr, 0,
                      KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // Wine's own list of modules whose calls are left out, which a new prefix holds, wins over
  // the list of the modules whose calls are logged: without it, only the program's are.
  const LONG removed = RegDeleteValueA(key, "RelayFromExclude");
  const bool written = (removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND) &&
                       SetRegistryText(key, "RelayInclude", kRecordedFunctions) &&
                       SetRegistryText(key, "RelayFromInclude", imageName);
  RegCloseKey(key);
  environment.clear();
  char* block = GetEnvironmentStringsA();
  for (const char* variable = block; variable != nullptr && *variable != '\0';
       variable += std::strlen(variable) + 1) {
    if (_strnicmp(variable, "WINEDEBUG=", 10) != 0) {
      environment.append(variable, std::strlen(variable) + 1);
    }
  }
  FreeEnvironmentStringsA(block);
  environment.append(kRelayDebug, sizeof kRelayDebug);
  environment += '\0';
  return written;
}

// Each line begins with the id of the thread that wrote it, in hex. A call's line gives its
// arguments, the line of its return the result alone, found again by the function's name among
// the calls still open; a procedure's return line repeats all of its call's.
std::vector<RecordedCall> ParseCallRecord(const std::string& log, DWORD threadId) {
  std::vector<RecordedCall> record;
  std::vector<size_t> open;
  size_t lineStart = 0;
  for (size_t lineEnd = log.find('\n'); lineEnd != std::string::npos;
       lineStart = lineEnd + 1, lineEnd = log.find('\n', lineStart)) {
    const std::string line = log.substr(lineStart, lineEnd - lineStart);
    size_t at = 0;
    DWORD thread = 0;
    if (!ReadHex(line, at, thread) || thread != threadId || at >= line.size() ||
        line[at] != ':') {
      continue;
    }
    ++at;
    const bool isCall = line.compare(at, 5, "Call ") == 0;
    const bool isReturn = line.compare(at, 5, "Ret  ") == 0;
    if (!isCall && !isReturn) {
      continue;
    }
    at += 5;
    RecordedCall entry;
    if (line.compare(at, 12, "window proc ") == 0) {
      if (!ReadProcedureCall(line, at, entry)) {
        continue;
      }
    } else {
      const size_t parenthesis = line.find('(', at);
      if (parenthesis == std::string::npos ||
          line.find(' ', at) < parenthesis) {  // "Call PE DLL (...)" and the like
        continue;
      }
      entry.name = line.substr(at, parenthesis - at);
      at = parenthesis + 1;
      if (isCall && !ReadArguments(line, at, entry.arguments)) {
        continue;
      }
    }
    if (isCall) {
      entry.depth = static_cast<int>(open.size());
      open.push_back(record.size());
      record.push_back(entry);
      continue;
    }
    DWORD result = 0;
    if (!ReadKeyedHex(line, " retval=", 0, result)) {
      continue;
    }
    size_t match = open.size();
    while (match > 0) {
      const RecordedCall& candidate = record[open[match - 1]];
      if (entry.procedure ? SameProcedureCall(candidate, entry)
                          : !candidate.procedure && candidate.name == entry.name) {
        break;
      }
      --match;
    }
    if (match == 0) {
      // A return whose call the log did not give whole: a procedure's is complete anyway.
      if (entry.procedure) {
        entry.depth = static_cast<int>(open.size());
        entry.returned = true;
        entry.result = result;
        record.push_back(entry);
      }
      continue;
    }
    RecordedCall& call = record[open[match - 1]];
    call.returned = true;
    call.result = result;
    open.resize(match - 1);
  }
  return record;
}

std::vector<RecordedCall> CallRecordOf(const RunningProgram& program) {
  if (program.callLog.empty()) {
    return {};
  }
  return ParseCallRecord(FileBytes(program.callLog, program.callLogFrom), program.info.dwThreadId);
}

std::vector<RecordedCall> CallsOf(const std::vector<RecordedCall>& record, size_t from,
                                  std::initializer_list<std::string> functions) {
  std::vector<RecordedCall> calls;
  for (size_t i = from; i < record.size(); ++i) {
    for (const std::string& function : functions) {
      if (!record[i].procedure && record[i].name == function) {
        calls.push_back(record[i]);
      }
    }
  }
  return calls;
}

std::vector<RecordedCall> CallsOf(const std::vector<RecordedCall>& record, size_t from,
                                  std::initializer_list<std::string> functions,
                                  DWORD firstArgument) {
  std::vector<RecordedCall> calls;
  for (const RecordedCall& call : CallsOf(record, from, functions)) {
    if (!call.arguments.empty() && call.arguments[0].value == firstArgument) {
      calls.push_back(call);
    }
  }
  return calls;
}

std::vector<RecordedCall> AnswersOf(const std::vector<RecordedCall>& record, size_t from,
                                    const HWND window, const std::string& message) {
  std::vector<RecordedCall> answers;
  for (size_t i = from; i < record.size(); ++i) {
    if (record[i].procedure && record[i].window == window && record[i].name == message) {
      answers.push_back(record[i]);
    }
  }
  return answers;
}

std::string CallText(const RecordedCall& call) {
  std::string text = call.name + "(";
  for (size_t i = 0; i < call.arguments.size(); ++i) {
    const RecordedArgument& argument = call.arguments[i];
    text += (i > 0 ? ", " : "") +
            (argument.isText ? WrittenText(argument.text) : Written(argument.value));
  }
  return text + ")";
}

std::string CallsText(const std::vector<RecordedCall>& calls) {
  std::string text;
  for (const RecordedCall& call : calls) {
    text += (text.empty() ? "" : "; ") + CallText(call);
  }
  return text;
}

std::string ArgumentText(int value) { return Written(static_cast<DWORD>(value)); }
std::string ArgumentText(unsigned value) { return Written(value); }
std::string ArgumentText(unsigned long value) { return Written(value); }
std::string ArgumentText(HWND window) { return Written(HandleValue(window)); }
std::string ArgumentText(HDC dc) { return Written(HandleValue(dc)); }
std::string ArgumentText(const char* text) { return WrittenText(text); }

std::string CallTextOf(const std::string& function,
                       std::initializer_list<std::string> arguments) {
  std::string text = function + "(";
  for (const std::string& argument : arguments) {
    text += (text.back() == '(' ? "" : ", ") + argument;
  }
  return text + ")";
}

DWORD HandleValue(const void* handle) {
  return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(handle));
}
