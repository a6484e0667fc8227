/*
 * Two modal dialogs that each edit one value and end with IDOK only once that value has been
 * taken. The size dialog multiplies the stored size by a unit factor for its box and divides by
 * the same factor on the way back. The font dialog lists the fonts in their given order, so a list
 * row doubles as an index into the font vector when the replacement is read.
 */
#include "canvas/options/NuboFontDialogs.h"

#include "canvas/options/NuboFooterSectionUI.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "text/NuboFont.h"
#include "text/NuboGlyphAttr.h"

#include <cmath>

// ---- Font Size ---------------------------------------------------------------------------------------------------------

bool CZR_NuboFontSizeDialog::OnInitDialog()
{
    m_box.AttachToDialogItem(1205, GetWindowPtr(), GetUserValue());
    m_box.SetMode(CZR_ControlEditBox::kDecimal);
    m_box.ownerDialog = this;
    Refresh();
    return true;
}

void CZR_NuboFontSizeDialog::SetUnits(int unit)
{
    // The factor is units per inch, and the box's own unit numbers run one above the document's. A
    // stored size of 0.5 shows as 12.7 for unit 1, and 12.7 typed there comes back as 0.5.
    switch (unit) {
    case 0:
        m_unitFactor = 1.0;
        m_box.SetUnit(1, false);
        break;
    case 1:
        m_unitFactor = 25.4;
        m_box.SetUnit(2, false);
        break;
    case 2:
        m_unitFactor = 2.54;
        m_box.SetUnit(3, false);
        break;
    default:
        m_box.SetUnit(1, false);
        break;
    }
}

void CZR_NuboFontSizeDialog::Refresh()
{
    SetUnits(m_documentUnit);
    m_box.SetDouble(CurrentGlyphAttr().size * m_unitFactor, 0, 3, true);
}

bool CZR_NuboFontSizeDialog::OnControlNotify(WPARAM, HWND control)
{
    double value = 0.0;
    // Text that parses is written back in the box's number format; text that does not is left as
    // typed.
    if (control && control == m_box.GetWindow() && ReadMeasureBox(m_box, value))
        m_box.SetDouble(value, 0, 3, true);
    return true;
}

bool CZR_NuboFontSizeDialog::ApplyValues()
{
    double value = 0.0;
    if (!ReadMeasureBox(m_box, value) || !(m_unitFactor > 0))
        return false;
    const double size = value / m_unitFactor;
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (!(size > 0) || !std::isfinite(size))
        return false;
    CurrentGlyphAttr().size = size;
    CurrentGlyphAttr().differs[kDiffersSize] = 0;
    return true;
}

bool CZR_NuboFontSizeDialog::OnCommand(int id, const DialogMessage&)
{
    if (id == IDOK && ApplyValues())
        End(IDOK);
    else if (id == IDCANCEL)
        End(IDCANCEL);
    return false;
}

// ---- Missing Font ------------------------------------------------------------------------------------------------------

int CZR_NuboFontMissingDialog::NeighbourRow(const std::vector<std::unique_ptr<CZR_NuboFont>>& fonts,
                                            const std::u16string& missing)
{
    for (size_t i = 0; i < fonts.size(); ++i) {
        const char16_t* name = fonts[i] ? fonts[i]->GetFaceName().GetText() : nullptr;
        // The comparison goes by UTF-16 code units, so capitals A to Z sort before small letters.
        // With Arial, Georgia and Verdana, a missing Calibri gives row 1; a missing Zapf finds no
        // later name and falls back to row 0.
        if (name && std::u16string(name) > missing)
            return static_cast<int>(i);
    }
    return 0;
}

bool CZR_NuboFontMissingDialog::OnInitDialog()
{
    AttachControls();
    InitControls();
    Refresh();
    return true;
}

bool CZR_NuboFontMissingDialog::AttachControls()
{
    // Each result is kept in its own variable so that one failure does not stop the later controls
    // from attaching.
    const bool text = m_missingText.AttachToDialogItem(2216, GetWindowPtr(), GetUserValue());
    const bool list = m_list.AttachToDialogItem(1807, GetWindowPtr(), GetUserValue());
    const bool replace = m_replace.AttachToDialogItem(2217, GetWindowPtr(), GetUserValue());
    return text && list && replace;
}

bool CZR_NuboFontMissingDialog::InitControls()
{
    FillList(0);
    return true;
}

void CZR_NuboFontMissingDialog::FillList(int)
{
    HWND list = m_list.GetWindow();
    if (!list)
        return;
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    if (m_fonts)
        for (const std::unique_ptr<CZR_NuboFont>& font : *m_fonts) {
            // A font without a name still gets a row, an empty one; skipping it would shift the
            // later rows away from their font indexes.
            const char16_t* name = font ? font->GetFaceName().GetText() : nullptr;
            m_list.AddString(name ? name : u"");
        }
    SendMessageW(list, CB_SETDROPPEDWIDTH, 300, 0);
    m_list.SetSelection(0);
}

void CZR_NuboFontMissingDialog::Refresh()
{
    SetWindowTextW(m_missingText.GetWindow(), m_missing.c_str());
    if (m_fonts)
        m_list.SetSelection(NeighbourRow(*m_fonts, m_missing));
}

bool CZR_NuboFontMissingDialog::ApplyValues()
{
    const int index = m_list.GetSelection(nullptr);
    if (!m_fonts || index < 0 || static_cast<size_t>(index) >= m_fonts->size() || !(*m_fonts)[index])
        return false;
    const char16_t* name = (*m_fonts)[index]->GetFaceName().GetText();
    m_replacement = name ? name : u"";
    return true;
}

bool CZR_NuboFontMissingDialog::OnCommand(int id, const DialogMessage&)
{
    if (id == IDCANCEL)
        End(IDCANCEL);
    else if (id == 2217 && ApplyValues())
        End(IDOK);
    return false;
}
