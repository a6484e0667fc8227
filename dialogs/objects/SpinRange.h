#pragma once
// A number box's spin arrows are made once; a later unit or mode change sets only their range.

#include "ui/framework/ControlEditBox.h"

inline void SetSpinRange(CZR_ControlEditBox& box, double minimum, double maximum, double step)
{
    if (box.GetSpinArrows())
        box.SetRange(minimum, maximum, step);
    else
        box.AddSpinArrows(minimum, maximum, step);
}
