#include "canvas/tools/NuboToolUI_Text.h"

// A new vertical text's caret lies across the insertion point, centred on it.
bool CZR_NuboToolUI_TextVert::OnPointerDown(int x, int y, int)
{
    return PressAt(x, y, true, true);
}

bool CZR_NuboToolUI_TextVert::OnDoubleClick(int x, int y, int)
{
    return SelectAllOfTextAt(x, y, false);
}
