/*
 * Runs a dialog that shows one text object in a grid of fonts and hands back the font picked
 * there. Setting up joins the scroll bar, the scroll view and the grid; after that the zoom slider
 * and the buttons act on the grid, which holds the set of chosen fonts. The dialog ends with IDOK
 * only when exactly one font is chosen.
 */
#include "canvas/options/NuboFontPreviewDialog.h"

#include "document/NuboObject.h"
#include "document/NuboSelection.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "text/NuboFont.h"
#include "text/NuboFontManager.h"

namespace {

constexpr int kZoomMinimum = 25;
constexpr int kZoomMaximum = 400;
constexpr int kZoomStart = 100;

} // namespace

CZR_NuboFontPreviewDialog::CZR_NuboFontPreviewDialog(CZR_NuboFontManager* fonts, const CZR_NuboObject* text)
    : m_fonts(fonts), m_text(text)
{
}

CZR_NuboFontPreviewDialog::~CZR_NuboFontPreviewDialog()
{
    // The handler subscribed in OnInitDialog captures this, so it is removed before the members it
    // uses are destroyed.
    m_bar.positionEvent.ClearHandlers();
}

const CZR_NuboObject* CZR_NuboFontPreviewDialog::SelectedText(const CZR_NuboSelection& selection)
{
    if (selection.Count() != 1)
        return nullptr;
    const CZR_NuboObject* only = selection.GetObjects().front();
    if (!only)
        return nullptr;
    if (only->GetKind() == kObjectKindTextGroup)
        return only;
    // For text on a path the first text group among the direct children is taken; deeper levels
    // are not searched. The pointer returned still belongs to the selected object.
    if (only->GetKind() == kObjectKindTextOnPath)
        for (const auto& child : only->GetChildren())
            if (child && child->GetKind() == kObjectKindTextGroup)
                return child.get();
    return nullptr;
}

int CZR_NuboFontPreviewDialog::GetFontCount()
{
    return m_fonts ? static_cast<int>(m_fonts->availableFonts.size()) : 0;
}

const CZR_NuboFont* CZR_NuboFontPreviewDialog::GetFont(int index)
{
    return m_fonts ? m_fonts->GetFont(index, 0) : nullptr;
}

std::u16string CZR_NuboFontPreviewDialog::GetFontName(int index)
{
    const CZR_NuboFont* font = GetFont(index);
    const char16_t* name = font ? font->GetFaceName().GetText() : nullptr;
    return name ? std::u16string(name) : std::u16string();
}

void CZR_NuboFontPreviewDialog::EnableChangeFont(bool enable)
{
    if (HWND button = GetDlgItem(GetWindow(), kChangeFontItem))
        EnableWindow(button, enable ? TRUE : FALSE);
}

bool CZR_NuboFontPreviewDialog::OnInitDialog()
{
    HWND window = GetWindow();
    m_bar.AttachToDialogItem(kScrollItem, &window, 0);
    // The view gets its bar and the grid gets its view first, so both links are in place when the
    // grid's window is attached.
    m_view.verticalBar = &m_bar;
    m_grid.SetScrollView(&m_view);
    m_grid.AttachToDialogItem(kGridItem, &window, 0);
    m_bar.positionEvent.Subscribe([this](long) { m_view.ApplyScrollBars(); });
    m_chosenOnly.AttachToDialogItem(kChosenOnlyItem, &window, 0);
    m_deselect.AttachToDialogItem(kDeselectItem, &window, 0);
    m_changeFont.AttachToDialogItem(kChangeFontItem, &window, 0);
    if (HWND zoom = GetDlgItem(window, kZoomItem)) {
        // The slider counts in percent, so its range of 25 to 400 stands for zoom factors 0.25 to
        // 4.0.
        SendMessageW(zoom, TBM_SETRANGE, TRUE, MAKELPARAM(kZoomMinimum, kZoomMaximum));
        SendMessageW(zoom, TBM_SETPOS, TRUE, kZoomStart);
    }
    EnableChangeFont(false);
    m_grid.SetText(m_text);
    return true;
}

bool CZR_NuboFontPreviewDialog::OnHScroll(WPARAM, HWND control)
{
    if (!control || control != GetDlgItem(GetWindow(), kZoomItem))
        return false;
    // The position is asked of the slider itself, because the scroll message carries it only for
    // thumb moves. A position of 150 becomes a zoom of 1.5.
    const auto position = static_cast<int>(SendMessageW(control, TBM_GETPOS, 0, 0));
    (void)m_grid.SetZoom(position / 100.0);
    return true;
}

bool CZR_NuboFontPreviewDialog::OnCommand(int id, const DialogMessage&)
{
    switch (id) {
    case kChosenOnlyItem:
        m_grid.SetChosenOnly(m_chosenOnly.IsChecked());
        return true;
    case kDeselectItem:
        m_grid.ClearChosen();
        // BM_SETCHECK sends no click notification, so the grid's filter has to be switched off by
        // its own call below.
        if (HWND box = m_chosenOnly.GetWindow())
            SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);
        m_grid.SetChosenOnly(false);
        return true;
    case kChangeFontItem:
        // With no font or several chosen, the click is swallowed and the dialog stays open. The
        // font is stored before End so that it is there to read once the dialog has closed.
        if (m_grid.GetChosen().size() == 1) {
            m_chosenFont = m_grid.GetChosen().front();
            End(IDOK);
        }
        return true;
    case IDCANCEL:
        End(IDCANCEL);
        return true;
    default:
        return false;
    }
}
