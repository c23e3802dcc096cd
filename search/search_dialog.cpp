#include "search/search_dialog.h"

#include <shellapi.h>

#include <string>

#include "app/addresses.h"
#include "app/dialog_frame.h"
#include "search/encode_query.h"

namespace {

constexpr char kTitle[] = "Wyszukiwanie wyra\xBF" "enia na stronach";
constexpr char kPromptText[] = "Wyszukaj wyra\xBF" "enie :";
constexpr char kHintText[] =
    "* oznacza dowolny ci\xB9g, ? - dowolny znak; wielko\x9C\xE6 liter bez znaczenia";
constexpr char kSearchText[] = "Szukaj";
constexpr int kHeight = 80;
constexpr int kExpressionLimit = 30;
constexpr int kReadCount = kExpressionLimit + 1;
constexpr DWORD kEditStyle = WS_CHILD | WS_VISIBLE | ES_LOWERCASE | ES_AUTOHSCROLL;
constexpr DWORD kSearchButtonStyle = WS_CHILD | WS_VISIBLE | BS_CENTER | BS_DEFPUSHBUTTON;

// Every press closes the dialog, whether or not there was anything to search for.
void RunSearchAction() {
  if (ReadInputText(SearchDialog.input, kReadCount) > 0) {
    std::string query;
    EncodeQuery(TextBuffer, query);
    TextBuffer = kSearchAddressPrefix;
    TextBuffer += query;
    ShellExecuteA(GetDesktopWindow(), "open", TextBuffer.c_str(), nullptr, nullptr, SW_SHOW);
  }
  TextBuffer.clear();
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
  SearchDialog.input = CreateDialogControl(dialog, WS_EX_CLIENTEDGE, "EDIT", "", kEditStyle, 110,
                                           10, 80, 21);
  SendMessageA(SearchDialog.input, EM_LIMITTEXT, kExpressionLimit, 0);
  SearchDialog.action = CreateDialogControl(dialog, 0, "BUTTON", kSearchText, kSearchButtonStyle,
                                            195, 9, 70, 24);
  SearchDialog.close = CreateCloseButton(dialog);
  UpdateWindow(dialog);
  FinishDialogOpening(SearchDialog);
}

LRESULT CALLBACK SearchDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DialogFrameProc(SearchDialog, RunSearchAction, window, message, wParam, lParam);
}
