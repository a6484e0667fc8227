#include "ui/controls/NuboControlFontPreview.h"

// Stub: the font preview grid comes with the dialog previews and pick lists; until then it cannot
// be created and the Font Preview dialog is not opened.
bool CZR_NuboControlFontPreview::Create(CZR_Dialog*, int, const CZR_Rect&)
{
    return false;
}
