#include "page/page_dialog.h"

#include <shellapi.h>

#include <cstring>

#include "base/addresses.h"
#include "base/boxes.h"
#include "base/dialog_frame.h"
#include "base/page_history.h"
#include "page/page_number.h"

namespace {

constexpr char kTitle[] = "Wpisz numer strony";
constexpr char kLabelText[] = "Otwórz stronę numer :";
constexpr char kOpenText[] = "Otwórz";
constexpr char kNotPageNumber[] = "Musisz podać numer strony";
constexpr int kHeight = 62;
constexpr int kPageTextLimit = 6;
// More than the user can type into the field, so a typed text always arrives whole. The field's
// limit binds typing only: a longer text put into it by a message is cut to its first 9.
constexpr int kMostReadCharacters = 9;
// A simple combo box keeps the dialog to the one row that both dialogs share: its list never
// drops down but lies in the control's own 21 pixels, which leave it no room to show an entry,
// so Up and Down in the field step through the remembered pages, in the list's sorted order.
constexpr DWORD kComboStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_HASSTRINGS | CBS_SORT |
                              CBS_AUTOHSCROLL | CBS_SIMPLE;

// The combo box holds exactly the history's texts, so it answers whether a text is
// remembered, with its own comparison: the whole text, letter case ignored.
void AddToPageHistory(const char* text, std::size_t length) {
  const LRESULT found = SendMessageA(PageDialog.input, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(text));
  if (found != CB_ERR) {
    return;
  }
  // Without memory for the entry the page still opens; it is only not remembered.
  AppendPageHistory(PageHistory, text, length);
}

void FillPageCombo() {
  for (const PageHistoryEntry* entry = PageHistory.head; entry != nullptr; entry = entry->next) {
    SendMessageA(PageDialog.input, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry->text));
  }
}

void RunOpenAction() {
  const int length = ReadInputText(PageDialog.input, kMostReadCharacters);
  if (length > 0) {
    if (!IsPageNumber(TextBuffer.chars, TextBuffer.length)) {
      ShowNotice(kNotPageNumber);
    } else {
      // Without memory for the whole address nothing opens and nothing is remembered, so the
      // dialog stays for another try. The text as typed follows the prefix in the address.
      const std::size_t prefixLength = std::strlen(kPageAddressPrefix);
      if (InsertIntoByteString(TextBuffer, 0, kPageAddressPrefix, prefixLength)) {
        AddToPageHistory(TextBuffer.chars + prefixLength, TextBuffer.length - prefixLength);
        ShellExecuteA(GetDesktopWindow(), "open", TextBuffer.chars, nullptr, nullptr, SW_SHOW);
        PostMessageA(PageDialog.window, WM_CLOSE, 0, 0);
      }
    }
  }
  ClearByteString(TextBuffer);
}

}  // namespace

void ShowPageDialog() {
  if (!BeginDialogOpening(PageDialog, kPageDialogClass, kTitle, kHeight)) {
    return;
  }
  HWND dialog = PageDialog.window;
  PageDialog.labels[0] = CreateDialogLabel(dialog, kLabelText, 3, 14);
  PageDialog.input = CreateDialogInput(dialog, "COMBOBOX", kComboStyle);
  SendMessageA(PageDialog.input, CB_LIMITTEXT, kPageTextLimit, 0);
  FillPageCombo();
  PageDialog.action = CreateActionButton(dialog, kOpenText);
  PageDialog.close = CreateCloseButton(dialog);
  FinishDialogOpening(PageDialog);
}

LRESULT CALLBACK PageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DialogFrameProc(PageDialog, RunOpenAction, window, message, wParam, lParam);
}
