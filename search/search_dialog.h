// The search dialog: opens the site's search page for an expression.
#pragma once

#include <windows.h>

constexpr char kSearchDialogClass[] = "myFindSite";

void ShowSearchDialog();
LRESULT CALLBACK SearchDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
