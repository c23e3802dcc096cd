// The frame both dialogs share: opening, placement, labels, input, painting and the
// messages their window procedures treat alike.
#pragma once

#include "base/globals.h"

// Opens the dialog's window, unless it is open already: the window is created, counted
// in WindowCount and shown. Returns false when there is nothing more to do (the dialog was
// open, or its window could not be made); the caller then creates the controls and calls
// FinishDialogOpening.
bool BeginDialogOpening(DialogHandles& dialog, const char* className, const char* title,
                        int height);
void FinishDialogOpening(const DialogHandles& dialog);

// The dialog's controls, each given UiFont. Both dialogs have the input, the action button
// and the Close button in one row, in the same places.
HWND CreateDialogLabel(HWND dialog, const char* text, int x, int y);
HWND CreateDialogInput(HWND dialog, const char* className, DWORD style);
HWND CreateActionButton(HWND dialog, const char* text);
HWND CreateCloseButton(HWND dialog);

// Copies at most mostCharacters characters of the control's text into TextBuffer and returns
// how many there are; 0 also when TextBuffer cannot be made large enough. The control is asked
// for mostCharacters + 1, its count including the terminator.
int ReadInputText(HWND control, int mostCharacters);

// The window procedure of a dialog whose action is the given procedure.
LRESULT DialogFrameProc(DialogHandles& dialog, void (*action)(), HWND window, UINT message,
                        WPARAM wParam, LPARAM lParam);
