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

#include "tests/e2e/driver.h"
#include "tests/e2e/expected.h"

namespace {

constexpr char kSearchExample[] = "kot* ma?";
constexpr char kPageExample[] = "12";
constexpr char kNotPageExample[] = "0";
constexpr int kShotMargin = 8;
// The taskbar of Wine's desktop named "shell", and how much of it the tray picture shows to
// the left of the menu, so that it reads as a taskbar.
constexpr char kTaskbarClass[] = "Shell_TrayWnd";
constexpr LONG kTaskbarLead = 120;
// Wine 10's icon window exists as soon as the icon does; Wine 8 has none.
constexpr DWORD kIconWindowWait = 500;
// How long after the click the taskbar's tooltip may appear, and how long it stays.
constexpr DWORD kTooltipShowWait = 1500;
constexpr DWORD kTooltipLifeWait = 10000;

RunningProgram Program{};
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
  if (RunUnix(command) != 0 ||
      GetFileAttributesA(windowsTarget.c_str()) == INVALID_FILE_ATTRIBUTES) {
    return false;
  }
  Say("  screenshot " + name + " (" + geometry + ")");
  return true;
}

bool Gone(HWND window) {
  return WaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); });
}

// Where the icon shows in the taskbar, and the taskbar. Wine 10 gives each icon a window of
// its own there; Wine 8 draws the icons into the taskbar itself, the first one at its right
// end in a square as tall as the taskbar.
bool FindTaskbarIcon(RECT& icon, RECT& taskbar) {
  HWND bar = nullptr;
  if (!WaitUntil([&] {
        bar = FindWindowA(kTaskbarClass, nullptr);
        return bar != nullptr && IsWindowVisible(bar);
      })) {
    return false;
  }
  taskbar = RectOf(bar);
  HWND own = WaitForTrayIconWindow(kIconWindowWait);
  if (own != nullptr && IsChild(bar, own)) {
    icon = RectOf(own);
  } else {
    const LONG side = taskbar.bottom - taskbar.top;
    icon = RECT{taskbar.right - side, taskbar.top, taskbar.right, taskbar.bottom};
  }
  return true;
}

// Wine 8 shows the icon's tooltip over the open menu when the pointer has rested on the icon;
// the picture waits until the tooltip has gone by itself.
void WaitOutTooltip() {
  HWND tip = nullptr;
  if (WaitUntil([&] { return (tip = VisibleTaskbarTooltip()) != nullptr; }, kTooltipShowWait)) {
    WaitUntil([&] { return !IsWindowVisible(tip); }, kTooltipLifeWait);
  }
}

// Opens the tray menu with a real click on the icon, as the user would. Returns the menu,
// or null; the area to show is the menu with the taskbar's end below it, from the menu's
// left edge or the icon's, whichever is further left, to the taskbar's right end.
HWND OpenTrayMenu(RECT& shotArea) {
  RECT icon = {};
  RECT taskbar = {};
  if (!FindTaskbarIcon(icon, taskbar)) {
    return nullptr;
  }
  ClickAt((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2);
  HWND menu = WaitForMenuLoop(Pid());
  if (menu != nullptr) {
    const RECT shown = RectOf(menu);
    shotArea = RECT{std::min(shown.left, icon.left) - kTaskbarLead, shown.top, taskbar.right,
                    taskbar.bottom};
  }
  return menu;
}

// Opens the menu and chooses an entry by its access key; false if the menu did not work.
bool Choose(WORD accessKey, const wchar_t* entryText) {
  RECT area = {};
  HWND menu = OpenTrayMenu(area);
  if (menu == nullptr) {
    return false;
  }
  TapKey(accessKey);
  if (!WaitUntil([&] { return FindPopupMenu(Pid()) == nullptr; })) {
    return false;
  }
  Say("Menu: chose " + Quoted(entryText) + " with the key " + std::string(1, char(accessKey)));
  return true;
}

// Types into the dialog's field, which has the focus when the dialog opens, and waits
// until the field shows it.
bool TypeInto(HWND field, const std::string& text) {
  if (FocusOf(field) != field && FocusOf(field) != GetParent(field)) {
    ClickCentre(field);
  }
  TypeText(text);
  return WaitUntil([&] { return TextOf(field) == text; });
}

bool PrintAddress() {
  std::string address;
  if (!WaitForCapture(address)) {
    return false;
  }
  Say("  the browser was given: " + Cp1250ToUtf8(address));
  return true;
}

// Opens the page dialog from the menu and types the text into its field.
HWND OpenPageDialogWith(const std::string& text) {
  if (!Choose('O', L"&Otwórz..")) {
    return nullptr;
  }
  HWND dialog = WaitForWindow(Pid(), kPageClass);
  if (dialog == nullptr) {
    return nullptr;
  }
  HWND combo = ChildOf(dialog, "ComboBox");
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
  if (OpenTrayMenu(menuArea) == nullptr) {
    return Fail("a click on the tray icon did not open the menu");
  }
  Say("Tray menu opened by a click on the icon");
  WaitOutTooltip();
  if (!SavePicture("tray-menu.png", menuArea)) {
    return Fail("no screenshot of the tray menu");
  }
  TapKey(VK_ESCAPE);
  if (!WaitUntil([&] { return FindPopupMenu(Pid()) == nullptr; })) {
    return Fail("the menu did not close on Esc");
  }

  if (!Choose('S', L"&Szukaj..")) {
    return Fail("the menu entry \"Szukaj..\" could not be chosen");
  }
  HWND search = WaitForWindow(Pid(), kSearchClass);
  HWND edit = search ? ChildOf(search, "Edit") : nullptr;
  HWND searchButton = search ? ChildOf(search, "Button", kSearchButtonLabel) : nullptr;
  if (edit == nullptr || searchButton == nullptr) {
    return Fail("the search dialog did not appear");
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
  if (!PrintAddress()) {
    return Fail("the browser was given no search address");
  }
  if (!Gone(search)) {
    return Fail("the search dialog did not close after the search");
  }

  HWND page = OpenPageDialogWith(kPageExample);
  HWND openButton = page ? ChildOf(page, "Button", kOpenButtonLabel) : nullptr;
  if (openButton == nullptr) {
    return Fail("the page dialog did not appear or did not take the text");
  }
  if (!SavePicture("page-dialog.png", RectOf(page))) {
    return Fail("no screenshot of the page dialog");
  }
  ClickCentre(openButton);
  Say("  clicked " + Quoted(kOpenButtonLabel));
  if (!PrintAddress()) {
    return Fail("the browser was given no page address");
  }
  if (!Gone(page)) {
    return Fail("the page dialog did not close after opening the page");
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
  if (!Gone(notice)) {
    return Fail("the notice did not close on OK");
  }
  Say("  clicked OK; the page dialog stays open");
  if (!TakeCaptures().empty()) {
    return Fail("the browser was given an address for a text that is not a page number");
  }
  ClickCentre(ChildOf(page, "Button", kCloseButtonLabel));
  if (!Gone(page)) {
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
  if (!Gone(info)) {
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
