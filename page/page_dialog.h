// The page dialog: opens a page of the site by its number and keeps the run's history.
#pragma once

#include <windows.h>

constexpr char kPageDialogClass[] = "myOpenSite";

void ShowPageDialog();
LRESULT CALLBACK PageDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
