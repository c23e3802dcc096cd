#include "search/search_dialog.h"

#include <shellapi.h>

#include <cstring>

#include "base/addresses.h"
#include "base/dialog_frame.h"
#include "search/encode_query.h"

namespace {

constexpr char kTitle[] = "Wyszukiwanie wyrażenia na stronach";
constexpr char kPromptText[] = "Wyszukaj wyrażenie :";
constexpr char kHintText[] =
    "* oznacza dowolny ciąg, ? - dowolny znak; wielkość liter bez znaczenia";
constexpr char kSearchText[] = "Szukaj";
constexpr int kHeight = 80;
constexpr int kExpressionLimit = 30;
constexpr DWORD kEditStyle = WS_CHILD | WS_VISIBLE | ES_LOWERCASE | ES_AUTOHSCROLL;

// TextBuffer becomes the search address; false when memory ran out before it was complete.
bool BuildSearchAddress() {
  ByteString query = {};
  const bool encoded = EncodeQuery(TextBuffer.chars, TextBuffer.length, query);
  ClearByteString(TextBuffer);
  const bool complete =
      encoded &&
      AppendToByteString(TextBuffer, kSearchAddressPrefix, std::strlen(kSearchAddressPrefix)) &&
      AppendToByteString(TextBuffer, query.chars, query.length);
  ReleaseByteString(query);
  return complete;
}

// Every press closes the dialog, whether or not there was anything to search for. An address
// cut short by a lack of memory is never opened: it would search for something else.
void RunSearchAction() {
  if (ReadInputText(SearchDialog.input, kExpressionLimit) > 0 && BuildSearchAddress()) {
    ShellExecuteA(GetDesktopWindow(), "open", TextBuffer.chars, nullptr, nullptr, SW_SHOW);
  }
  ClearByteString(TextBuffer);
  PostMessageA(SearchDialog.window, WM_CLOSE, 0, 0);
}

}  // namespace

void ShowSearchDialog() {
  if (!BeginDialogOpening(SearchDialog, kSearchDialogClass, kTitle, kHeight)) {
    return;
  }
  HWND dialog = SearchDialog.window;
  SearchDialog.labels[0] = CreateDialogLabel(dialog, kPromptText, 2, 14);
  SearchDialog.labels[1] = CreateDialogLabel(dialog, kHintText, 3, 38);
  SearchDialog.input = CreateDialogInput(dialog, "EDIT", kEditStyle);
  SendMessageA(SearchDialog.input, EM_LIMITTEXT, kExpressionLimit, 0);
  SearchDialog.action = CreateActionButton(dialog, kSearchText);
  SearchDialog.close = CreateCloseButton(dialog);
  UpdateWindow(dialog);
  FinishDialogOpening(SearchDialog);
}

LRESULT CALLBACK SearchDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DialogFrameProc(SearchDialog, RunSearchAction, window, message, wParam, lParam);
}
