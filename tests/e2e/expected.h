// What the tests expect of marrowquill.exe from outside: its commands, window classes,
// titles, texts and addresses, as Windows-1250 bytes. They are written out here rather than
// taken from the program's own headers on purpose: a typo in the program then shows as a
// failing test instead of being repeated by it.
#pragma once

#include <windows.h>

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

// The addresses the browser is given: the page's text or the encoded query follows.
constexpr char kPagePrefix[] = "http://www.varnagora.pl/kk.php/s,";
constexpr char kSearchPrefix[] = "http://www.varnagora.pl/find.php?q=";
