// The driver's input. Real input, as a user gives it: keys, typed text and mouse buttons through
// the system's input queue (SendInput), the cursor placed until it stays, key chords and clicks
// through the X server itself (XTest, as xdotool sends them), and a paste from the clipboard.
// Two steps here are messages instead: PressButton's click, posted, and SetFieldText's
// WM_SETTEXT, sent, for a text that cannot be typed. The suites post further messages where a
// step is not what they test or no user could give it: the press on the tray icon
// (PostTrayMouse, program.h), the menu commands that open the dialogs (OpenDialog's default
// way, program_fixture.h), and the shell's and the system's own messages.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

// Presses a button through its own click handling, as a mouse click on it would, without the
// pointer: for the soak suite's many cycles, the every-byte rows and a box's OK. Posted, not
// sent: the press may open a modal box, and a sent message would not return until that box is
// closed.
void PressButton(HWND button);
// Puts the text into the edit field as a program would (WM_SETTEXT), for what a user cannot
// type (every byte value, a tab) and to empty a field; false if the field did not take it.
bool SetFieldText(HWND field, const std::string& cp1250Text);

// Keys and buttons through the system's input queue (SendInput), which does not pass through
// the X server. SendKey and SendMouseButton return at once, for timings; PressKey and the rest
// keep the spacing of a user's keys. Good for plain keys to the foreground window; a chord that
// must reach the global hotkey goes through the X server (PressHotkey).
void SendKey(WORD vk, bool down);
void SendMouseButton(DWORD flags);
void PressKey(WORD vk, bool down);
void TapKey(WORD vk);
void TapKeys(std::initializer_list<WORD> chord);
// Types each character as a Unicode key event; Windows-1250 bytes are converted first.
void TypeText(const std::string& cp1250Text);

// Puts the cursor at the point and waits until it stays there.
void PlaceCursor(int x, int y);
void ClickAt(int x, int y);
void ClickCentre(HWND window);
// The pointer away from the tray, in the screen's middle: the icon's tip comes when the pointer
// moves onto the icon, and goes when it leaves.
void PointerToTheScreensMiddle();

// Presses keys through the X server (XTest, as xdotool sends them), in xdotool's names
// ("ctrl+shift+r x"), with the X focus first put on the window and seen there; null means a
// window of the driver's own, a program other than the one under test. Keys through X move
// the X server's key state and Wine's together, so a chord keeps its modifiers even while a
// window of the program takes the focus. False if xdotool failed.
bool PressKeysThroughX(HWND focused, const std::string& keys);
// The program's hotkey, Ctrl+Shift+R, pressed that way.
bool PressHotkey(HWND focused = nullptr);
// Puts the text on the clipboard, as another program's copy would, and pastes it with Ctrl+V
// into the field that has the focus in the window. Ctrl+V is a chord, so it goes through the X
// server: sent as input right after the window took the focus, its Ctrl could be lost. False if
// the clipboard did not take the text or xdotool failed.
bool PasteText(HWND focused, const std::string& cp1250Text);
bool PasteText(HWND focused, const std::wstring& text);
// A click of the left button at the point through the X server, as a mouse gives it: the
// pointer moved there and the button pressed and released by XTest. False if xdotool failed.
bool ClickThroughX(int x, int y);
