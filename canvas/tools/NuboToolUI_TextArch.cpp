#include "canvas/tools/NuboToolUI_Text.h"

// An arched text starts like a straight one: its caret stands on the insertion point; the arch
// comes from the radius and side of the options bar when the first character makes the text.
bool CZR_NuboToolUI_TextArch::OnPointerDown(int x, int y, int)
{
    return PressAt(x, y, true, false);
}

bool CZR_NuboToolUI_TextArch::OnDoubleClick(int x, int y, int)
{
    return SelectAllOfTextAt(x, y, false);
}
