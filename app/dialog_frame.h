// The frame both dialogs share: opening, placement, labels, input, painting and the
// messages their window procedures treat alike.
#pragma once

#include "app/globals.h"
#include "app/placement.h"

constexpr int kDialogWidth = 350;

// Opens the dialog's window, unless it is open already: the window is created, counted
// in WindowCount and shown. Returns false when there is nothing more to do (the dialog was
// open, or its window could not be made); the caller then creates the controls and calls
// FinishDialogOpening.
bool BeginDialogOpening(DialogHandles& dialog, const char* className, const char* title,
                        int height);
void FinishDialogOpening(const DialogHandles& dialog);

// Creates a child control of the dialog with identifier 0 and gives it UiFont.
HWND CreateDialogControl(HWND dialog, DWORD extendedStyle, const char* className,
                         const char* text, DWORD style, int x, int y, int width, int height);
HWND CreateDialogLabel(HWND dialog, const char* text, int x, int y);
HWND CreateCloseButton(HWND dialog);

Position CenterInWorkArea(int width, int height);
SIZE MeasureLabelText(const char* text);

// Copies at most count - 1 characters of the control's text into TextBuffer and returns
// how many there are; 0 also when TextBuffer cannot be made large enough.
int ReadInputText(HWND control, int count);

void PaintDialogBackground(HDC dc, HWND window);

// The window procedure of a dialog whose action is the given procedure.
LRESULT DialogFrameProc(DialogHandles& dialog, void (*action)(), HWND window, UINT message,
                        WPARAM wParam, LPARAM lParam);
