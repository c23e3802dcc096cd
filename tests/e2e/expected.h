// What the tests expect of marrowquill.exe from outside: its commands, window classes,
// titles, texts and addresses, as Windows-1250 bytes. They are written out here rather than
// taken from the program's own headers on purpose: a typo in the program then shows as a
// failing test instead of being repeated by it.
#pragma once

#include <windows.h>

#include <cstddef>

#include "site_address.h"

// The main window's WM_COMMAND identifiers, as the tray menu sends them.
constexpr WORD kCommandSearch = 1;
constexpr WORD kCommandPage = 2;
constexpr WORD kCommandInfo = 4;
constexpr WORD kCommandExit = 5;

// The message the notification-area icon sends to the main window, and the icon's id.
constexpr UINT kTrayCallback = WM_USER + 11;  // 1035
constexpr UINT kTrayIconUid = 1;

// Window classes; the program's name is also the main window's title and the boxes' caption.
constexpr char kMainClass[] = "Marrowquill";
constexpr char kProgramName[] = "Marrowquill";
constexpr char kSearchClass[] = "myFindSite";
constexpr char kPageClass[] = "myOpenSite";
// The name of the file mapping that keeps a second copy from running.
constexpr char kGuardName[] = "Marrowquill";

constexpr char kSearchTitle[] = "Wyszukiwanie wyra\xBF" "enia na stronach";
constexpr char kPageTitle[] = "Wpisz numer strony";

// Button captions of the dialogs.
constexpr char kSearchButtonText[] = "Szukaj";
constexpr char kOpenButtonText[] = "Otw\xF3rz";
constexpr char kCloseButtonText[] = "Zamknij";

// The Info box's message, under the program's name.
constexpr char kInfoText[] =
    "Ten dziwny program stworzy\xB3 Tadrewin dla serwisu Varnagora\r\n"
    "Przeczytaj plik opis.txt w katalogu programu.";
// The page dialog's notice for a text that is not a page number.
constexpr char kNotPageNumber[] = "Musisz poda\xE6 numer strony";

// The fatal errors, each in a box with this caption before the program ends with code 1.
constexpr char kErrorCaption[] = "Marrowquill error";
constexpr char kHotkeyFailed[] = "Nie uda\xB3o si\xEA zarejestrowa\xE6 skr\xF3tu klawiaturowego";
constexpr char kAddFailed[] = "B\xB3\xB1" "d dodawania ikony do paska zada\xF1";
constexpr char kRemoveFailed[] = "B\xB3\xB1" "d usuwania ikony z paska zada\xF1";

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
constexpr size_t kPageComboIndex = 1;
constexpr size_t kPageOpenIndex = 2;
constexpr int kPageTextLimit = 6;

// The page dialog's combo box as the program makes it: a simple combo box (CBS_SIMPLE) with
// an edit field that scrolls sideways and a vertical scroll bar, in a sunken client edge.
constexpr LONG kPageComboStyle = 0x50200341;
constexpr LONG kPageComboExStyle = WS_EX_CLIENTEDGE;

// What Wine makes of what the program gives it, where that differs from what was given. The
// tests expect these only through the names below, so a Wine that behaves otherwise shows up
// here and nowhere else.
namespace WineQuirks {
// A simple combo box keeps neither WS_VSCROLL nor WS_EX_CLIENTEDGE for itself, whatever it is
// made with: it reports the style without WS_VSCROLL (0x50000341 for the page dialog's) and
// the extended style 0. The scroll bar goes to the combo box's list, which shows WS_VSCROLL
// once it holds this many entries; a combo box made without WS_VSCROLL never shows it there.
constexpr LONG kSimpleComboDropsStyle = WS_VSCROLL;
constexpr LONG kSimpleComboDropsExStyle = WS_EX_CLIENTEDGE;
constexpr int kSimpleComboListScrollsFrom = 2;
// A single-line edit field drops a typed tab; only a pasted or set text can hold one.
constexpr bool kEditKeepsTypedTab = false;
// ES_LOWERCASE lowers not only typed text but also a text set with WM_SETTEXT.
constexpr bool kLowercaseEditLowersSetText = true;
}  // namespace WineQuirks
