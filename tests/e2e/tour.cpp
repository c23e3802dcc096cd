// A guided tour of Marrowquill for scripts/run on a machine with no display: it uses the
// program as a user would (the tray menu, both dialogs, the notice, the Info box and Exit),
// saves a screenshot of each step and prints the addresses the browser was given.
// It runs in Wine's desktop with a taskbar (scripts/run sets the prefix up for it), so the
// icon and its menu are pictured in the taskbar's notification area, as on Windows.
// Usage: tour.exe WINDOWS_FOLDER [UNIX_FOLDER]  (the screenshots go into that folder)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/driver.h"
#include "tests/e2e/expected.h"

namespace {

constexpr char kSearchExample[] = "kot* ma?";
constexpr char kPageExample[] = "12";
constexpr char kNotPageExample[] = "0";
constexpr int kShotMargin = 8;
// How much of the taskbar of Wine's desktop named "shell" the tray picture shows to the left of
// the menu, so that it reads as a taskbar.
constexpr LONG kTaskbarLead = 120;

RunningProgram Program{};
int IconClicks = 0;
std::string WindowsFolder;
std::string UnixFolder;

void Say(const std::string& utf8Line) {
  const std::string line = utf8Line + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

// Polish texts of the program arrive as Windows-1250 bytes.
std::string Quoted(const std::string& cp1250Text) { return "\"" + Cp1250ToUtf8(cp1250Text) + "\""; }
// What the program shows, as the platform gives it in Unicode.
std::string Quoted(const std::wstring& shown) { return "\"" + Utf8Of(shown) + "\""; }

int Fail(const std::string& utf8Reason) {
  Say("tour: FAILED: " + utf8Reason);
  StopProgram(Program);
  return 1;
}

DWORD Pid() { return Program.info.dwProcessId; }

// The folder in Unix form, for the Unix screenshot tool; Wine can tell it when not given.
bool ResolveUnixFolder() {
  if (!UnixFolder.empty()) {
    return true;
  }
  UnixFolder = UnixPathOf(WindowsFolder);
  return !UnixFolder.empty();
}

RECT Union(const RECT& a, const RECT& b) {
  RECT both = {};
  UnionRect(&both, &a, &b);
  return both;
}

// Saves the screen area (with a small margin) as a PNG in the tour's folder, once all of it has
// been drawn.
bool SavePicture(const std::string& name, RECT area) {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const int left = area.left - kShotMargin < 0 ? 0 : area.left - kShotMargin;
  const int top = area.top - kShotMargin < 0 ? 0 : area.top - kShotMargin;
  const int right = area.right + kShotMargin > screenWidth ? screenWidth : area.right + kShotMargin;
  const int bottom =
      area.bottom + kShotMargin > screenHeight ? screenHeight : area.bottom + kShotMargin;
  if (DrawnShotOf(RECT{left, top, right, bottom}).pixels.empty()) {
    return false;
  }
  const std::string geometry = std::to_string(right - left) + "x" + std::to_string(bottom - top) +
                               "+" + std::to_string(left) + "+" + std::to_string(top);
  const std::string target = UnixFolder + "/" + name;
  const std::string windowsTarget = WindowsFolder + "\\" + name;
  DeleteFileA(windowsTarget.c_str());
  const std::string command =
      "/usr/bin/import -window root -crop " + geometry + " +repage " + ShellWord("png:" + target);
  if (RunUnix(command, Limits::kActionMax) != 0 ||
      GetFileAttributesA(windowsTarget.c_str()) == INVALID_FILE_ATTRIBUTES) {
    return false;
  }
  Say("  screenshot " + name + " (" + geometry + ")");
  return true;
}

// Where the icon shows in the taskbar, and the taskbar. Wine 10 gives each icon a window of
// its own there, which it has as soon as the icon is there; Wine 8 draws the icons into the
// taskbar itself, the first one at its right end in a square as tall as the taskbar.
bool FindTaskbarIcon(RECT& icon, RECT& taskbar) {
  HWND bar = nullptr;
  if (!WaitUntil([&] {
        bar = FindWindowA(kTaskbarClass, nullptr);
        return bar != nullptr && IsWindowVisible(bar);
      })) {
    return false;
  }
  taskbar = RectOf(bar);
  HWND own = TrayIconWindow();
  if (own != nullptr && IsChild(bar, own)) {
    icon = RectOf(own);
  } else {
    const LONG side = taskbar.bottom - taskbar.top;
    icon = RECT{taskbar.right - side, taskbar.top, taskbar.right, taskbar.bottom};
  }
  return true;
}

POINT CentreOf(const RECT& area) {
  return POINT{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
}

// Opens the tray menu with a real click on the icon, as the user would; the menu once its
// loop takes keys, or null. The taskbar tells a double click from the clicks it receives
// alone (seen with Wine 8 and 10): a click on the icon soon after the one before, at about
// the same place, is a double click to it, whatever was clicked in the program's windows
// between, and opens no menu. So the first click is at the icon's centre and each later one
// a double-click rectangle's width to one side of it, to the other side than the click
// before: never inside that click's rectangle.
HWND ClickIconForMenu(const RECT& icon) {
  const POINT centre = CentreOf(icon);
  const int side = IconClicks == 0 ? 0 : (IconClicks % 2 == 1 ? 1 : -1);
  const int x = centre.x + side * GetSystemMetrics(SM_CXDOUBLECLK);
  if (x < icon.left || x >= icon.right) {
    Say("tour: the icon is too narrow to keep its clicks apart");
    return nullptr;
  }
  ++IconClicks;
  ClickAt(x, centre.y);
  return WaitForMenuLoop(Pid());
}

// Opens the tray menu for its picture. The pointer rests on the icon until the taskbar shows
// the icon's tip; the click then hides the tip, and it does not come back while the pointer
// stays on the icon (seen on Wine 8 and 10), so the open menu is pictured without it. Returns
// the menu, or null after saying why; the area to show is the menu with the taskbar's end
// below it, from the menu's left edge or the icon's, whichever is further left, to the
// taskbar's right end.
HWND OpenTrayMenuForPicture(RECT& shotArea) {
  RECT icon = {};
  RECT taskbar = {};
  if (!FindTaskbarIcon(icon, taskbar)) {
    Say("tour: no taskbar in Wine's desktop");
    return nullptr;
  }
  const POINT centre = CentreOf(icon);
  PlaceCursor(centre.x, centre.y);
  if (!WaitUntil([] { return VisibleTaskbarTooltip() != nullptr; })) {
    Say("tour: the taskbar showed no tip with the pointer on the icon");
    return nullptr;
  }
  HWND menu = ClickIconForMenu(icon);
  if (menu == nullptr) {
    Say("tour: a click on the tray icon did not open the menu");
    return nullptr;
  }
  if (!WaitUntil([] { return VisibleTaskbarTooltip() == nullptr; })) {
    Say("tour: the icon's tip stayed over the open menu");
    return nullptr;
  }
  const RECT shown = RectOf(menu);
  shotArea = RECT{std::min(shown.left, icon.left) - kTaskbarLead, shown.top, taskbar.right,
                  taskbar.bottom};
  return menu;
}

// Chooses an entry of the open menu by its access key; false, after saying why, if the menu
// did not take the key.
bool ChooseInOpenMenu(WORD accessKey, const wchar_t* entryText) {
  TapKey(accessKey);
  if (!WaitForMenuClosed(Pid())) {
    Say("tour: the menu did not close on the key " + std::string(1, char(accessKey)));
    return false;
  }
  Say("Menu: chose " + Quoted(entryText) + " with the key " + std::string(1, char(accessKey)));
  return true;
}

// Opens the menu and chooses an entry by its access key; false, after saying why, if the menu
// did not open or did not take the key.
bool Choose(WORD accessKey, const wchar_t* entryText) {
  RECT icon = {};
  RECT taskbar = {};
  if (!FindTaskbarIcon(icon, taskbar)) {
    Say("tour: no taskbar in Wine's desktop");
    return false;
  }
  if (ClickIconForMenu(icon) == nullptr) {
    Say("tour: a click on the tray icon did not open the menu");
    return false;
  }
  return ChooseInOpenMenu(accessKey, entryText);
}

// Waits for the dialog that a menu entry opened, with all its controls and the focus in its
// input control, which the program gives last of all; null if it did not come so far.
HWND WaitForOpenedDialog(const DialogKind& kind) {
  const OpenedDialog opened = WaitForDialog(Pid(), kind);
  return opened.complete ? opened.window : nullptr;
}

// Types into the field, which has the focus, and waits until the field shows the text.
bool TypeInto(HWND field, const std::string& text) {
  TypeText(text);
  return WaitForText(field, text) == text;
}

// The addresses the shell handed to the browser since the last look, once no stand-in of the
// browser runs any more: every address the program opened is in by then. False if one still
// ran when the wait ended.
bool AddressesGiven(std::vector<std::string>& given) {
  given = CapturesOnceQuiet();
  return !CaptureRunning();
}

// Says the one address the browser was given for a press; false if there was not exactly one,
// as a browser would read it.
bool SayTheAddress() {
  std::vector<std::string> given;
  const bool quiet = AddressesGiven(given);
  for (const std::string& address : given) {
    Say("  the browser was given: " + Cp1250ToUtf8(address));
  }
  return quiet && OneReadableAddress(given);
}

// Opens the page dialog from the menu and types the text into its field.
HWND OpenPageDialogWith(const std::string& text) {
  HWND dialog = Choose('O', L"&Otwórz..") ? WaitForOpenedDialog(kPageDialog) : nullptr;
  HWND combo = dialog ? ChildAt(dialog, kPageDialog.inputIndex) : nullptr;
  HWND field = combo ? ChildOf(combo, "Edit") : nullptr;
  if (field == nullptr || !TypeInto(field, text)) {
    return nullptr;
  }
  Say("Page dialog " + Quoted(ShownText(dialog)) + ": typed " + Quoted(text));
  return dialog;
}

int RunTour() {
  TakeCaptures();
  if (!StartProgram(Program)) {
    return Fail("marrowquill.exe did not start (" + Cp1250ToUtf8(ProgramPath()) + ")");
  }
  Say("Started " + Cp1250ToUtf8(ProgramPath()) + " (pid " + std::to_string(Pid()) + ")");
  HWND mainWindow = WaitForIcon(Pid());
  if (mainWindow == nullptr) {
    return Fail("the hidden main window or the tray icon did not appear");
  }
  Say("The icon is in the tray; the main window stays hidden");

  RECT menuArea = {};
  if (OpenTrayMenuForPicture(menuArea) == nullptr) {
    return Fail("the tray menu could not be pictured");
  }
  Say("Tray menu opened by a click on the icon");
  if (!SavePicture("tray-menu.png", menuArea)) {
    return Fail("no screenshot of the tray menu");
  }

  if (!ChooseInOpenMenu('S', L"&Szukaj..")) {
    return Fail("the menu entry \"Szukaj..\" could not be chosen");
  }
  HWND search = WaitForOpenedDialog(kSearchDialog);
  HWND edit = search ? ChildAt(search, kSearchDialog.inputIndex) : nullptr;
  HWND searchButton = search ? ChildOf(search, "Button", kSearchButtonLabel) : nullptr;
  if (edit == nullptr || searchButton == nullptr) {
    return Fail("the search dialog did not open with the focus in its field");
  }
  if (!TypeInto(edit, kSearchExample)) {
    return Fail("the search field did not take the text");
  }
  Say("Search dialog " + Quoted(ShownText(search)) + ": typed " + Quoted(kSearchExample));
  if (!SavePicture("search-dialog.png", RectOf(search))) {
    return Fail("no screenshot of the search dialog");
  }
  ClickCentre(searchButton);
  Say("  clicked \"Szukaj\"");
  if (!WaitForGone(search)) {
    return Fail("the search dialog did not close after the search");
  }
  if (!SayTheAddress()) {
    return Fail("the browser was not given one search address");
  }

  HWND page = OpenPageDialogWith(kPageExample);
  HWND openButton = page ? ChildOf(page, "Button", kOpenButtonLabel) : nullptr;
  if (openButton == nullptr) {
    return Fail("the page dialog did not open with the focus in its field, or did not take the "
                "text");
  }
  if (!SavePicture("page-dialog.png", RectOf(page))) {
    return Fail("no screenshot of the page dialog");
  }
  ClickCentre(openButton);
  Say("  clicked " + Quoted(kOpenButtonLabel));
  if (!WaitForGone(page)) {
    return Fail("the page dialog did not close after opening the page");
  }
  if (!SayTheAddress()) {
    return Fail("the browser was not given one page address");
  }

  page = OpenPageDialogWith(kNotPageExample);
  openButton = page ? ChildOf(page, "Button", kOpenButtonLabel) : nullptr;
  if (openButton == nullptr) {
    return Fail("the page dialog did not open again");
  }
  ClickCentre(openButton);
  Say("  clicked " + Quoted(kOpenButtonLabel));
  HWND ok = nullptr;
  HWND notice = WaitForBox(Pid(), ok);
  if (notice == nullptr) {
    return Fail("no notice for a text that is not a page number");
  }
  const ShownBox shownNotice = ReadShownBox(notice);
  Say("Notice " + Quoted(shownNotice.caption) + ": " + Quoted(shownNotice.text));
  if (!SavePicture("page-notice.png", Union(RectOf(page), RectOf(notice)))) {
    return Fail("no screenshot of the notice");
  }
  ClickCentre(BoxButton(notice));
  if (!WaitForGone(notice)) {
    return Fail("the notice did not close on OK");
  }
  Say("  clicked OK; the page dialog stays open");
  std::vector<std::string> given;
  if (!AddressesGiven(given)) {
    return Fail("the browser's stand-in did not end");
  }
  if (!given.empty()) {
    return Fail("the browser was given " + Cp1250ToUtf8(given.front()) +
                " for a text that is not a page number");
  }
  ClickCentre(ChildOf(page, "Button", kCloseButtonLabel));
  if (!WaitForGone(page)) {
    return Fail("the page dialog did not close on \"Zamknij\"");
  }
  Say("  clicked \"Zamknij\"; the dialog closed");

  if (!Choose('I', L"&Info..")) {
    return Fail("the menu entry \"Info..\" could not be chosen");
  }
  HWND info = WaitForBox(Pid(), ok);
  if (info == nullptr) {
    return Fail("the Info box did not appear");
  }
  const ShownBox shownInfo = ReadShownBox(info);
  std::string infoText = Utf8Of(shownInfo.text);
  for (size_t at = infoText.find("\r\n"); at != std::string::npos; at = infoText.find("\r\n")) {
    infoText.replace(at, 2, " / ");
  }
  Say("Info box " + Quoted(shownInfo.caption) + ": \"" + infoText + "\"");
  if (!SavePicture("info-box.png", RectOf(info))) {
    return Fail("no screenshot of the Info box");
  }
  ClickCentre(BoxButton(info));
  if (!WaitForGone(info)) {
    return Fail("the Info box did not close on OK");
  }
  Say("  clicked OK");

  if (!Choose('Z', L"&Zakończ")) {
    return Fail("the menu entry " + Quoted(L"Zakończ") + " could not be chosen");
  }
  const DWORD code = WaitForExit(Program);
  if (code == STILL_ACTIVE) {
    return Fail("the program did not end after " + Quoted(L"Zakończ"));
  }
  Say("Marrowquill ended with exit code " + std::to_string(code));
  StopProgram(Program);
  return code == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  SetConsoleOutputCP(CP_UTF8);
  if (argc < 2) {
    Say("usage: tour.exe WINDOWS_FOLDER [UNIX_FOLDER]");
    return 2;
  }
  // The arguments come in the ANSI code page; the Unix form is wanted in UTF-8.
  WindowsFolder = argv[1];
  UnixFolder = argc > 2 ? Cp1250ToUtf8(argv[2]) : "";
  while (!WindowsFolder.empty() && WindowsFolder.back() == '\\') {
    WindowsFolder.pop_back();
  }
  CreateDirectoryA(WindowsFolder.c_str(), nullptr);
  if (!ResolveUnixFolder()) {
    Say("tour: cannot tell the Unix form of " + Cp1250ToUtf8(WindowsFolder) +
        "; give it as the second argument");
    return 2;
  }
  return RunTour();
}
