#include "dialogs/effects/NuboKnockoutDialog.h"

#include "canvas/NuboControlMatUI.h"
#include "dialogs/effects/NuboFxDialog.h"
#include "dialogs/effects/NuboFxDialogHost.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "operations/knockout/NuboObjectUtilsKnockout.h"
#include "platform/window/WindowConstants.h"

namespace {

// The overlay list the canvas draws over the subdued page.
constexpr int kPreviewList = 2;

} // namespace

CZR_NuboKnockoutDialog::CZR_NuboKnockoutDialog(CZR_NuboFxDialogHost& host, CZR_NuboSelection* selection)
    : CZR_NuboItemStepDialog(host, selection, kFxUndoLabel, false)
{
}

CZR_NuboKnockoutDialog::~CZR_NuboKnockoutDialog()
{
    DropOverlay();
}

const CZR_NuboObject* CZR_NuboKnockoutDialog::GetPreviewResult() const
{
    return m_result.get();
}

bool CZR_NuboKnockoutDialog::OnInitDialog()
{
    m_loading = true;
    AttachControls();
    InitControls();
    m_loading = false;
    LoadSettings();
    return true;
}

bool CZR_NuboKnockoutDialog::AttachControls()
{
    (void)m_gapBox.AttachToDialogItem(kGapItem, &m_window, m_userValue);
    return true;
}

bool CZR_NuboKnockoutDialog::InitControls()
{
    m_gapBox.SetMode(CZR_ControlEditBox::kSignedDecimal);
    switch (m_host.GetDocumentUnit()) {
    case 1:
        m_gapBox.AddSpinArrows(-20, 200, 1);
        break;
    case 2:
        m_gapBox.AddSpinArrows(-20, 20, 0.1);
        break;
    default:
        m_gapBox.AddSpinArrows(-10, 99, 0.05);
        break;
    }
    m_gapBox.changeEvent.Subscribe([this](CZR_ControlEditBox* changed) {
        if (!m_loading && changed)
            OnControlNotify(0, changed->GetWindow());
    });
    return true;
}

void CZR_NuboKnockoutDialog::LoadSettings()
{
    m_loading = true;
    // Front and back are told by the drawing order the command numbered.
    if (m_selection)
        m_selection->SortByDrawingOrder();
    m_gapBox.SetUnit(TakeDocumentUnit(), false);
    CZR_NuboFxDialog::ShowNumber(m_gapBox, m_gap * m_unitFactor, 2);
    m_loading = false;
}

bool CZR_NuboKnockoutDialog::OnControlNotify(WPARAM, HWND control)
{
    if (m_loading || !control || control != m_gapBox.GetWindow())
        return false;
    double value = 0.0;
    if (CZR_NuboFxDialog::ReadNumber(m_gapBox, value)) {
        m_loading = true;
        CZR_NuboFxDialog::ShowNumber(m_gapBox, value, 3);
        m_loading = false;
    }
    return true;
}

bool CZR_NuboKnockoutDialog::OnCommand(int id, const DialogMessage&)
{
    switch (id) {
    case IDOK:
        if (Apply())
            Finish(IDOK);
        return true;
    case IDCANCEL:
        Finish(IDCANCEL);
        return true;
    case kPreviewItem:
        Preview();
        return true;
    default:
        return false;
    }
}

bool CZR_NuboKnockoutDialog::ReadGap()
{
    double value = 0.0;
    if (!CZR_NuboFxDialog::ReadNumber(m_gapBox, value))
        return false;
    const double gap = value / m_unitFactor;
    if (gap == m_gap)
        return false;
    m_gap = gap;
    return true;
}

std::unique_ptr<CZR_NuboObjectGroupFolder> CZR_NuboKnockoutDialog::Run(double gap) const
{
    if (!m_selection)
        return nullptr;
    CZR_NuboObjectUtilsKnockout knockout;
    for (CZR_NuboObject* object : m_selection->GetObjects())
        knockout.AddObject(object, 0);
    return knockout.Knockout(gap);
}

void CZR_NuboKnockoutDialog::DropOverlay()
{
    // The dialog owns the result it showed: the canvas lets go of it without deleting it.
    if (CZR_NuboControlMatUI* canvas = m_host.GetCanvas())
        canvas->ClearOverlayObjects(false);
}

bool CZR_NuboKnockoutDialog::Preview()
{
    ReadGap();
    if (m_result) {
        DropOverlay();
        m_result.reset();
    }
    m_result = Run(m_gap);
    if (!m_result)
        return false;
    if (CZR_NuboControlMatUI* canvas = m_host.GetCanvas()) {
        canvas->ClearOverlayObjects(false);
        canvas->AddOverlayObject(m_result.get(), kPreviewList);
    }
    m_host.RedrawCanvas(0);
    return true;
}

bool CZR_NuboKnockoutDialog::Apply()
{
    const bool changed = ReadGap();
    DropOverlay();
    if (!m_result || changed) {
        m_result.reset();
        m_result = Run(m_gap);
    }
    // Fewer than two objects make no knockout: the page stays as it is.
    CZR_NuboPage* page = m_host.GetCurrentPage();
    if (!m_result || !m_selection || !page) {
        DiscardStep();
        return true;
    }
    const NuboObjectList sources = m_selection->GetObjects();
    m_selection->DeselectAll();
    // The sources go out of the project as a deletion does: a text among them gives its fonts
    // back to the project's font list.
    CZR_NuboApplicationDocument* holder = GetActiveApplicationDocument();
    CZR_NuboFontManager* fonts = holder ? holder->GetFontManager() : nullptr;
    for (CZR_NuboObject* object : sources)
        page->DeleteObject(object, fonts, Action());
    std::unique_ptr<CZR_NuboObject> result(m_result.release());
    if (!page->AddObject(result, 0, Action()))
        result.reset();
    m_host.RedrawCanvas(0);
    return true;
}

bool CZR_NuboKnockoutDialog::Finish(int result)
{
    DropOverlay();
    return CZR_NuboItemStepDialog::Finish(result);
}
