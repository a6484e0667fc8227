#pragma once
// The colour chooser as the colour button opens it, for the drawn swatches that open it too.

#include "platform/window/WindowTypes.h"

// The chooser with the colour, all of it open and the main window's shared custom colours (sixteen
// white ones before they are installed); true and the chosen colour when the user confirmed.
bool ChooseSharedColor(COLORREF colour, COLORREF& chosen, HWND owner);
