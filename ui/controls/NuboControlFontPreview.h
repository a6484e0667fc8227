#pragma once
// The font preview grid of the Font Preview dialog: every character of a font in cells, the chosen
// one inserted into the text being edited. User-interface thread only.

#include "ui/framework/Control.h"

class CZR_NuboControlFontPreview : public CZR_Control {
public:
    CZR_NuboControlFontPreview() = default;
    using CZR_Control::Create;
    // False: the grid cannot be made yet.
    bool Create(CZR_Dialog* parent, int id, const CZR_Rect& rect);
};
