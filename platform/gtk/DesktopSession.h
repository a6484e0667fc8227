#pragma once
// The program's start on the desktop, until the user interface brings its own main window: opens
// the display (or says clearly that the program needs one), shows a plain main window titled
// "Nubovant" and runs the message loop until the user closes it.

// Answers the process's exit code: 0 after the window was closed, 1 when there is no display.
int RunDesktopSession(int argc, char** argv);
