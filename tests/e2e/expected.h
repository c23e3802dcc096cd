// What the tests expect of marrowquill.exe from outside: its commands, window classes, the texts
// the user reads and the addresses. They are written out here rather than taken from the
// program's own headers on purpose: a typo in the program then shows as a failing test instead
// of being repeated by it. The texts are written readable as wide text and compared with what
// the platform shows, in Unicode, so a wrong byte in the program fails them whatever bytes this
// file holds; only the addresses, which reach the browser as the program's ANSI bytes, are
// compared as bytes.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <cstddef>

#include "site_address.h"

// The main window's WM_COMMAND identifiers, as the tray menu sends them.
constexpr WORD kCommandSearch = 1;
constexpr WORD kCommandPage = 2;
constexpr WORD kCommandInfo = 4;
constexpr WORD kCommandExit = 5;

// The global hotkey's identifier, as WM_HOTKEY carries it in the low word of wParam.
constexpr WPARAM kHotkeyId = 2281;

// The message the notification-area icon sends to the main window, and the icon's id.
constexpr UINT kTrayCallback = WM_USER + 11;  // 1035
constexpr UINT kTrayIconUid = 1;

// Window classes; the program's name is also the main window's title and the boxes' caption.
constexpr char kMainClass[] = "Marrowquill";
constexpr wchar_t kProgramName[] = L"Marrowquill";
constexpr char kSearchClass[] = "myFindSite";
constexpr char kPageClass[] = "myOpenSite";
// The name of the file mapping that keeps a second copy from running.
constexpr char kGuardName[] = "Marrowquill";

// The notification-area icon's record as the taskbar receives it: what it carries (its callback
// message, its icon and its tip), the tip, which is the program's name, and the name of the
// icon in the exe's resources.
constexpr UINT kTrayIconFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
constexpr const wchar_t* kTrayTip = kProgramName;
constexpr char kMainIconName[] = "MAINICON";

constexpr wchar_t kSearchTitle[] = L"Wyszukiwanie wyrażenia na stronach";
constexpr wchar_t kPageTitle[] = L"Wpisz numer strony";
constexpr wchar_t kSearchPrompt[] = L"Wyszukaj wyrażenie :";
constexpr wchar_t kSearchHint[] =
    L"* oznacza dowolny ciąg, ? - dowolny znak; wielkość liter bez znaczenia";
constexpr wchar_t kPageLabel[] = L"Otwórz stronę numer :";

// Button captions of the dialogs.
constexpr wchar_t kSearchButtonLabel[] = L"Szukaj";
constexpr wchar_t kOpenButtonLabel[] = L"Otwórz";
constexpr wchar_t kCloseButtonLabel[] = L"Zamknij";

// The tray menu's entries, in order, with the access keys after the ampersands.
constexpr const wchar_t* kMenuEntries[] = {L"&Szukaj..", L"&Otwórz..", L"&Info..", L"&Zakończ"};

// The Info box's message, under the program's name, with the information icon.
constexpr wchar_t kInfoText[] =
    L"Ten dziwny program stworzył Tadrewin dla serwisu Varnagora\r\n"
    L"Przeczytaj plik opis.txt w katalogu programu.";
constexpr UINT kInfoIcon = MB_ICONINFORMATION;
// The page dialog's notice for a text that is not a page number.
constexpr wchar_t kNotPageNumber[] = L"Musisz podać numer strony";
constexpr UINT kNoticeIcon = MB_ICONINFORMATION;

// The fatal errors, each in a box with this caption and the exclamation mark before the
// program ends with code 1.
constexpr wchar_t kErrorCaption[] = L"Marrowquill error";
constexpr UINT kErrorIcon = MB_ICONWARNING;
constexpr wchar_t kClassFailed[] = L"Błąd tworzenia klasy okna";
constexpr wchar_t kHotkeyFailed[] = L"Nie udało się zarejestrować skrótu klawiaturowego";
constexpr wchar_t kAddFailed[] = L"Błąd dodawania ikony do paska zadań";
constexpr wchar_t kRemoveFailed[] = L"Błąd usuwania ikony z paska zadań";

// The addresses the browser is given: the page's text or the encoded query follows. The site's
// base address is the one this build was configured with (SiteBaseAddress); the paths after
// it are the program's own and written out here.
constexpr char kPagePrefix[] = MQ_SITE_BASE_ADDRESS "/kk.php/s,";
constexpr char kSearchPrefix[] = MQ_SITE_BASE_ADDRESS "/find.php?q=";

// The dialogs' controls by their place in the order the program creates them, and the most
// characters each input field takes.
constexpr size_t kSearchEditIndex = 2;
constexpr size_t kSearchButtonIndex = 3;
constexpr size_t kSearchCloseIndex = 4;
constexpr int kExpressionLimit = 30;
constexpr size_t kPageLabelIndex = 0;
constexpr size_t kPageComboIndex = 1;
constexpr size_t kPageOpenIndex = 2;
constexpr size_t kPageCloseIndex = 3;
constexpr int kPageTextLimit = 6;

// The style of the program's three window classes, and of its top-level windows as created.
constexpr UINT kClassStyle = CS_VREDRAW | CS_HREDRAW | CS_BYTEALIGNCLIENT | CS_BYTEALIGNWINDOW;
constexpr DWORD kMainWindowStyle = WS_SYSMENU | WS_THICKFRAME;
constexpr DWORD kDialogStyle = WS_OVERLAPPED | WS_SYSMENU | WS_MINIMIZEBOX;

// The dialogs' outer size.
constexpr int kDialogWidth = 350;
constexpr int kSearchDialogHeight = 80;
constexpr int kPageDialogHeight = 62;

// The controls' styles as the program makes them.
constexpr LONG kLabelStyle = WS_CHILD | WS_VISIBLE | SS_SIMPLE;
constexpr LONG kSearchEditStyle = WS_CHILD | WS_VISIBLE | ES_LOWERCASE | ES_AUTOHSCROLL;
// A simple combo box, whose list never drops down: it lies inside the control's own 21 pixels,
// under the edit field, which leaves it no room to show an entry, and the user steps through
// its entries with Up and Down in the field. Sorted, with an edit field that scrolls sideways
// and a vertical scroll bar, in a sunken client edge.
constexpr LONG kPageComboStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_HASSTRINGS | CBS_SORT |
                                 CBS_AUTOHSCROLL | CBS_SIMPLE;
constexpr LONG kPageComboExStyle = WS_EX_CLIENTEDGE;
constexpr LONG kActionButtonStyle = WS_CHILD | WS_VISIBLE | BS_CENTER | BS_DEFPUSHBUTTON;
constexpr LONG kCloseButtonStyle = WS_CHILD | WS_VISIBLE | BS_CENTER | BS_PUSHBUTTON;

// What Wine makes of what the program gives it, where that differs from what was given. The
// tests expect these only through the names below. Each is seen on the running Wine by the
// check named beside it, which fails where the platform does otherwise, so a Wine that behaves
// otherwise shows up here and nowhere else. The one exception is the pause
// kSettleAfterTaskbarEndsMs: nothing shows when Wine has settled, so no test sees whether a
// Wine still needs it.
namespace WineQuirks {
// A simple combo box keeps neither WS_VSCROLL nor WS_EX_CLIENTEDGE for itself, whatever it is
// made with: it reports the style without WS_VSCROLL and the extended style 0. The scroll bar
// goes to the combo box's list, which shows WS_VSCROLL once it holds this many entries; a combo
// box made without WS_VSCROLL never shows it there. Seen: the page dialog's controls as created
// (the dialogs' suite), its list at each number of entries (the page dialog's suite).
constexpr LONG kSimpleComboDropsStyle = WS_VSCROLL;
constexpr LONG kSimpleComboDropsExStyle = WS_EX_CLIENTEDGE;
constexpr int kSimpleComboListScrollsFrom = 2;
// A single-line edit field drops a typed tab; only a pasted or set text can hold one. Seen: the
// Tab typed into each dialog's field (the dialogs' suite).
constexpr bool kEditKeepsTypedTab = false;
// ES_LOWERCASE lowers not only typed text but also a text set with WM_SETTEXT. Seen: every byte
// set into the search field (the search dialog's suite).
constexpr bool kLowercaseEditLowersSetText = true;
// Another process's menu cannot be read: GetMenuItemCount fails on the handle that MN_GETHMENU
// gives (it returns -1 and sets no error), so the menu's entries are compared as drawn. Seen:
// the menu at each place it opens (the icon's suite).
constexpr bool kMenusReadableFromAnotherProcess = false;
// Wine 10 tears down what its explorer showed for a while after that process has gone; a
// program that destroys a window in that time (the main window at Exit) can be ended by an X
// error (BadWindow) with exit code 1, and boxes shown then may not be drawn yet. The taskbar's
// suite lets it settle before it goes on.
constexpr DWORD kSettleAfterTaskbarEndsMs = 1500;
// Wine reports a thread that runs a popup menu's loop with GUI_INMENUMODE, set once the loop
// takes keys; Windows reports GUI_POPUPMENUMODE beside it. Seen: every wait for a menu's loop
// (WaitForMenuLoop).
constexpr DWORD kMenuLoopFlag = GUI_INMENUMODE;
// Wine keeps one popup menu for the whole process, so EndMenu called on one thread ends the
// menu that another thread of the process tracks. On Windows EndMenu ends the calling thread's
// menu alone; another thread would send WM_CANCELMODE to the menu's owner window instead. Seen:
// each menu of the driver's own that the icon's suite compares with (TrackOwnMenu).
constexpr bool kEndMenuEndsAnotherThreadsMenu = true;
}  // namespace WineQuirks

// The spacing of the driver's own input. Nothing on the screen tells when the system has taken
// one key event from the queue, and a user's keys and clicks come tens of milliseconds apart,
// so the driver leaves as long between them (scaled by the rig's time setting).
namespace InputPacing {
constexpr DWORD kBetweenKeysMs = 15;
constexpr DWORD kClickHoldMs = 30;
}  // namespace InputPacing

// One control of a dialog as the platform reports it: its class, its text, its place in the
// dialog's client area and its styles. A label is as large as its text in the program's font
// with two borders' margin on each side, so its row gives no size.
struct ControlRow {
  const char* className;
  const wchar_t* text;
  bool label;
  int x, y, width, height;
  LONG style;
  LONG extendedStyle;
};

// The dialogs' controls in the order the program creates them.
constexpr ControlRow kSearchControls[] = {
    {"Static", kSearchPrompt, true, 2, 14, 0, 0, kLabelStyle, 0},
    {"Static", kSearchHint, true, 3, 38, 0, 0, kLabelStyle, 0},
    {"Edit", L"", false, 110, 10, 80, 21, kSearchEditStyle, WS_EX_CLIENTEDGE},
    {"Button", kSearchButtonLabel, false, 195, 9, 70, 24, kActionButtonStyle, 0},
    {"Button", kCloseButtonLabel, false, 270, 9, 70, 24, kCloseButtonStyle, 0},
};
constexpr ControlRow kPageControls[] = {
    {"Static", kPageLabel, true, 3, 14, 0, 0, kLabelStyle, 0},
    {"ComboBox", L"", false, 110, 10, 80, 21,
     kPageComboStyle & ~WineQuirks::kSimpleComboDropsStyle,
     kPageComboExStyle & ~WineQuirks::kSimpleComboDropsExStyle},
    {"Button", kOpenButtonLabel, false, 195, 9, 70, 24, kActionButtonStyle, 0},
    {"Button", kCloseButtonLabel, false, 270, 9, 70, 24, kCloseButtonStyle, 0},
};

// A dialog as the user meets it: its menu command and the entry's access key, its class, title
// and outer height, the places of its input control and its two buttons, the most characters
// its field takes, and its controls as created.
struct DialogKind {
  const char* name;
  WORD command;
  WORD accessKey;
  const char* className;
  const wchar_t* title;
  int height;
  size_t inputIndex;
  size_t actionIndex;
  size_t closeIndex;
  int textLimit;
  const ControlRow* controls;
  size_t controlCount;
};
constexpr DialogKind kSearchDialog = {
    "search dialog",    kCommandSearch,     'S',
    kSearchClass,       kSearchTitle,       kSearchDialogHeight,
    kSearchEditIndex,   kSearchButtonIndex, kSearchCloseIndex,
    kExpressionLimit,   kSearchControls,    sizeof kSearchControls / sizeof kSearchControls[0]};
constexpr DialogKind kPageDialog = {
    "page dialog",   kCommandPage,   'O',
    kPageClass,      kPageTitle,     kPageDialogHeight,
    kPageComboIndex, kPageOpenIndex, kPageCloseIndex,
    kPageTextLimit,  kPageControls,  sizeof kPageControls / sizeof kPageControls[0]};
