// The program's calls as Wine's relay log records them: each call of a few functions with its
// arguments and its result, and each message a window procedure of the program answered, with
// the answer. It is for what Wine carries out without showing anything a test could see (a
// beep, a foreground request, the font asked for, a colour answer): where an effect can be
// seen, the effect is the test.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/e2e/program.h"

// One argument as the log gives it: its 32-bit value, and for a string argument the bytes it
// points to (the log prints what it finds there, cut after a few hundred).
struct RecordedArgument {
  DWORD value = 0;
  bool isText = false;
  std::string text;
};

// One entry of the record, in the order the program's thread made them: a call of a recorded
// function, or one of the program's window procedures called with a message.
struct RecordedCall {
  // "user32.ShowWindow", as the log names the function; for a procedure, the message's name as
  // Wine gives it ("WM_CTLCOLORSTATIC").
  std::string name;
  bool procedure = false;
  HWND window = nullptr;  // a procedure's window
  // A call's arguments; a procedure's are wParam and lParam.
  std::vector<RecordedArgument> arguments;
  bool returned = false;  // the call has returned, or the procedure answered
  DWORD result = 0;       // the call's result, or the procedure's answer
  int depth = 0;          // how many other entries it was made inside of
};

// The functions whose calls the record holds, as the prefix's registry names them for Wine
// (RelayInclude): the few that a check reads, and GetMessageA, whose open call shows that the
// program waits for its next message.
extern const char kRecordedFunctions[];

// Readies the prefix and the environment for a program that starts with its calls recorded:
// the registry's lists for the image's name, and the environment block that the program is
// given (the driver's own, with the relay log on). False when the registry cannot be written.
bool PrepareCallRecord(const std::string& imageName, std::string& environment);

// The entries of the log's program thread, as far as the log holds them; a last line still
// being written is left for the next reading.
std::vector<RecordedCall> ParseCallRecord(const std::string& log, DWORD threadId);
// The record of a program started with its calls recorded, as far as its log holds it now;
// empty for one started without.
std::vector<RecordedCall> CallRecordOf(const RunningProgram& program);

// The calls from the given entry of the record on of any of the functions, named as the log
// names them ("user32.ShowWindow"), in order; and of those, the ones whose first argument is
// the value (a handle: HandleValue).
std::vector<RecordedCall> CallsOf(const std::vector<RecordedCall>& record, size_t from,
                                  std::initializer_list<std::string> functions);
std::vector<RecordedCall> CallsOf(const std::vector<RecordedCall>& record, size_t from,
                                  std::initializer_list<std::string> functions,
                                  DWORD firstArgument);
// The answers of the window's procedure to the message from the given entry on, in order.
std::vector<RecordedCall> AnswersOf(const std::vector<RecordedCall>& record, size_t from,
                                    HWND window, const std::string& message);

// A call as text, to compare with the call a test expects and to show in its failure:
// "user32.ShowWindow(0x2005a, 1)", each argument a number (in hex from 0x10000 up) or, for a
// string argument, its text in quotes.
std::string CallText(const RecordedCall& call);
// Calls as text, one after another, separated by "; ", as a test writes the calls it expects.
std::string CallsText(const std::vector<RecordedCall>& calls);
// An argument of the call a test expects, written as CallText writes it: a number, a handle,
// or the text a string argument points to.
std::string ArgumentText(int value);
std::string ArgumentText(unsigned value);
std::string ArgumentText(unsigned long value);
std::string ArgumentText(HWND window);
std::string ArgumentText(HDC dc);
std::string ArgumentText(const char* text);
// The call a test expects, as CallText writes a recorded one: CallText("user32.ShowWindow",
// dialog, SW_SHOWNORMAL).
std::string CallTextOf(const std::string& function, std::initializer_list<std::string> arguments);
template <typename... Arguments>
std::string CallText(const std::string& function, const Arguments&... arguments) {
  return CallTextOf(function, {ArgumentText(arguments)...});
}
// A handle as the log gives it.
DWORD HandleValue(const void* handle);
