#pragma once
// The colour chooser (ChooseColorW). A test script answers it first (key "color": no entry
// cancels, one entry "#RRGGBB" confirms that colour); then the desktop back end's chooser; without
// either the chooser reports a cancel.

#include "platform/window/WindowTypes.h"

#include <functional>

inline constexpr DWORD CC_RGBINIT = 0x00000001;
inline constexpr DWORD CC_FULLOPEN = 0x00000002;

struct CHOOSECOLORW {
    DWORD lStructSize = sizeof(CHOOSECOLORW);
    HWND hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;
    COLORREF rgbResult = 0;
    COLORREF* lpCustColors = nullptr; // sixteen entries
    DWORD Flags = 0;
    LPARAM lCustData = 0;
};

// True and the chosen colour in rgbResult when the user confirmed.
BOOL ChooseColorW(CHOOSECOLORW* request);

// The desktop's chooser: answers whether the user confirmed, with the colour in `colour` (which
// holds the initial colour on entry).
using ColorChooserPresenter = std::function<bool(HWND owner, COLORREF& colour)>;
void SetColorChooserPresenter(ColorChooserPresenter presenter);
