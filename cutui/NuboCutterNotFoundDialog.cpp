#include "cutui/NuboCutterNotFoundDialog.h"

namespace {

constexpr unsigned kTextNotFound = 470;

} // namespace

bool CZR_NuboCutterNotFoundDialog::OnInitDialog()
{
    AttachControls();
    InitControls();
    return true;
}

bool CZR_NuboCutterNotFoundDialog::AttachControls()
{
    HWND window = GetWindow();
    m_text.AttachToDialogItem(kTextItem, &window, 0);
    return true;
}

bool CZR_NuboCutterNotFoundDialog::InitControls()
{
    // The "default" not-found case (no brand known) keeps the template's own first line.
    if (m_brand != 58)
        m_text.SetTextId(kTextNotFound);
    return true;
}

bool CZR_NuboCutterNotFoundDialog::OnCommand(int id, const DialogMessage&)
{
    if (id != 1)
        return false;
    End(1);
    return true;
}
