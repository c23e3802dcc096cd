// The program's message boxes, apart from the Info box of the tray menu.
#pragma once

// Reports a failure of the program's set-up and ends the process with exit code 1.
[[noreturn]] void FatalError(const char* text);

// Tells the user something; returns when the box has been closed.
void ShowNotice(const char* text);
