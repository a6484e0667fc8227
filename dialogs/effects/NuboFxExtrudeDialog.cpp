/*
 * Previews and applies an extrusion of the selected shapes, with one set of parameters behind
 * both. LoadSettings measures the selection and fills the boxes, ReadControls turns their text
 * back into m_params, and RefreshPreview and ApplyExtrude each pass m_params to a new maker. The
 * preview object goes to an overlay list of the canvas, while the applied one is inserted in the
 * page and recorded in the undo step. ReadControls must succeed before either object is made, and
 * m_loading keeps numbers written by the code from starting another preview.
 */
#include "dialogs/effects/NuboFxExtrudeDialog.h"

#include "canvas/NuboControlMatUI.h"
#include "dialogs/effects/NuboFxDialog.h"
#include "dialogs/effects/NuboFxDialogHost.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "platform/window/Dialog.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>

namespace {

constexpr unsigned kExtrudeLabel = 65652;
// The overlay list the canvas draws under the page's objects.
constexpr int kUnderList = 1;
constexpr int kRedrawWithoutHandles = 2;

void Check(HWND dialog, int item, bool checked)
{
    if (dialog && GetDlgItem(dialog, item))
        CheckDlgButton(dialog, item, checked ? BST_CHECKED : BST_UNCHECKED);
}

// The selected object first in drawing order, or the group that holds it.
CZR_NuboObject* LowestObject(CZR_NuboSelection& selection)
{
    // The sort reorders the selection itself; front() is the lowest object only after it.
    selection.SortByDrawingOrder();
    const NuboObjectList& objects = selection.GetObjects();
    if (objects.empty())
        return nullptr;
    CZR_NuboObject* lowest = objects.front();
    // For a shape in a group the group is returned, so the extrusion goes below the whole group
    // and not inside it. A shape directly on the page has the page root as parent, which is ruled
    // out here. Only one level is climbed.
    CZR_NuboObject* parent = lowest->GetParent();
    if (parent && parent->IsGroupKind() && parent->GetKind() != kObjectKindPageRoot)
        return parent;
    return lowest;
}

} // namespace

CZR_NuboFxExtrudeDialog::CZR_NuboFxExtrudeDialog(CZR_NuboFxDialogHost& host, CZR_NuboPage& page)
    : CZR_NuboItemStepDialog(host, &page.GetSelection(), kExtrudeLabel, false), m_page(page)
{
    m_params.x = 1.0;
    m_params.y = 1.0;
    m_params.thirdValue = 1.0;
    m_params.depth = 0.5;
    // The insertion place below is chosen by the drawing order.
    m_page.NumberObjects();
}

CZR_NuboFxExtrudeDialog::~CZR_NuboFxExtrudeDialog()
{
    DropPreview();
}

bool CZR_NuboFxExtrudeDialog::OnInitDialog()
{
    m_loading = true;
    AttachControls();
    InitControls();
    m_loading = false;
    LoadSettings();
    return true;
}

bool CZR_NuboFxExtrudeDialog::AttachControls()
{
    const struct {
        CZR_Control* control;
        int item;
    } items[] = {{&m_xOffset, kXOffsetItem},        {&m_yOffset, kYOffsetItem},
                 {&m_depth, kDepthItem},            {&m_fourth, kFourthItem},
                 {&m_perspective, kPerspectiveItem}, {&m_autoPreviewBox, kAutoPreviewItem},
                 {&m_removeForeground, kRemoveForegroundItem}};
    for (const auto& item : items)
        (void)item.control->AttachToDialogItem(item.item, &m_window, m_userValue);
    return true;
}

bool CZR_NuboFxExtrudeDialog::InitControls()
{
    for (CZR_ControlEditBoxMeasure* box : {&m_xOffset, &m_yOffset, &m_depth}) {
        box->SetMode(box == &m_depth ? CZR_ControlEditBox::kDecimal : CZR_ControlEditBox::kSignedDecimal);
        // These ranges are provisional: SetUnits replaces them once LoadSettings has a unit it
        // knows.
        box->AddSpinArrows(box == &m_depth ? 0.1 : -20, 20, 0.5);
        box->changeEvent.Subscribe([this](CZR_ControlEditBox* changed) {
            if (!m_loading && changed)
                OnControlNotify(0, changed->GetWindow());
        });
    }
    return true;
}

void CZR_NuboFxExtrudeDialog::SetUnits(int unit)
{
    int kind = 1;
    double step = 0.2;
    if (CZR_ControlEditBoxMeasure::UnitOfDocument(unit, kind, m_unitFactor)) {
        // The limits are in the unit shown, not in the stored one, so ReadControls must clamp
        // before it divides by m_unitFactor. An unknown unit leaves the former limits in force.
        m_offsetLimit = unit == 0 ? 100.0 : 1000.0;
        m_depthLimit = m_offsetLimit;
        step = unit == 0 ? 0.2 : unit == 1 ? 1.0 : 0.5;
        m_xOffset.AddSpinArrows(-m_offsetLimit, m_offsetLimit, step);
        m_yOffset.AddSpinArrows(-m_offsetLimit, m_offsetLimit, step);
        m_depth.AddSpinArrows(0, m_depthLimit, step);
    }
    for (CZR_ControlEditBoxMeasure* box : {&m_xOffset, &m_yOffset, &m_depth})
        box->SetUnit(kind, false);
}

void CZR_NuboFxExtrudeDialog::LoadSettings()
{
    m_loading = true;
    SetUnits(m_host.GetDocumentUnit());
    PathBox bounds;
    // The box is measured here and not again for a preview or OK. Without bounds it keeps the
    // value it had.
    if (m_selection && CZR_NuboObject::GetObjectsBounds(m_selection->GetObjects(), bounds))
        m_params.box = FxBox{bounds.minX, bounds.minY, bounds.maxX, bounds.maxY};
    CZR_NuboFxDialog::ShowNumber(m_xOffset, m_params.x * m_unitFactor, 3);
    CZR_NuboFxDialog::ShowNumber(m_yOffset, m_params.y * m_unitFactor, 3);
    CZR_NuboFxDialog::ShowNumber(m_depth, m_params.depth * m_unitFactor, 3);
    CZR_NuboFxDialog::ShowNumber(m_fourth, m_params.thirdValue, 2);
    Check(m_window, kRemoveForegroundItem, m_params.subtractSources);
    Check(m_window, kPerspectiveItem, m_params.perspective);
    Check(m_window, kAutoPreviewItem, m_autoPreview);
    m_loading = false;
    if (m_autoPreview)
        RefreshPreview();
}

bool CZR_NuboFxExtrudeDialog::ReadControls(bool showAgain)
{
    // All four boxes are read before anything is stored, so one bad text leaves m_params whole.
    double x = 0.0, y = 0.0, fourth = 0.0, depth = 0.0;
    if (!CZR_NuboFxDialog::ReadNumber(m_xOffset, x) || !CZR_NuboFxDialog::ReadNumber(m_yOffset, y) ||
        !CZR_NuboFxDialog::ReadNumber(m_fourth, fourth) || !CZR_NuboFxDialog::ReadNumber(m_depth, depth))
        return false;
    // What the arrows could not reach is not handed to the maker either.
    x = std::clamp(x, -m_offsetLimit, m_offsetLimit);
    // In millimetres the limit is 1000, so a typed 1500 becomes 1000, is shown as 1000 when
    // showAgain is set, and is stored as 1000 / m_unitFactor.
    y = std::clamp(y, -m_offsetLimit, m_offsetLimit);
    depth = std::clamp(depth, 0.0, m_depthLimit);
    m_params.x = x / m_unitFactor;
    m_params.y = y / m_unitFactor;
    m_params.thirdValue = fourth;
    m_params.depth = depth / m_unitFactor;
    m_params.perspective = m_perspective.IsChecked();
    if (showAgain) {
        const bool wasLoading = m_loading;
        // Without the flag, writing the boxes could raise their change event and lead through
        // OnControlNotify and RefreshPreview back into this method. The former state is restored,
        // not simply cleared, so a caller that is itself loading stays so.
        m_loading = true;
        CZR_NuboFxDialog::ShowNumber(m_xOffset, x, 3);
        CZR_NuboFxDialog::ShowNumber(m_yOffset, y, 3);
        CZR_NuboFxDialog::ShowNumber(m_depth, depth, 3);
        m_loading = wasLoading;
    }
    return true;
}

void CZR_NuboFxExtrudeDialog::DropPreview()
{
    if (CZR_NuboControlMatUI* canvas = m_host.GetCanvas())
        canvas->ClearOverlayObjects(true);
}

bool CZR_NuboFxExtrudeDialog::RefreshPreview()
{
    if (!ReadControls(true) || !m_selection)
        return false;
    CZR_NuboFxExtrudeMaker maker;
    std::unique_ptr<CZR_NuboObject> extrusion = maker.Make(m_selection->GetObjects(), m_params);
    if (!extrusion)
        return false;
    // The old overlay goes only once a new extrusion exists, so a failed reading leaves the last
    // preview standing. Without a canvas the unique_ptr frees the new object.
    if (CZR_NuboControlMatUI* canvas = m_host.GetCanvas()) {
        canvas->ClearOverlayObjects(true);
        canvas->AddOverlayObject(extrusion.release(), kUnderList);
    }
    m_host.RedrawCanvas(kRedrawWithoutHandles);
    return true;
}

bool CZR_NuboFxExtrudeDialog::ApplyExtrude()
{
    DropPreview();
    if (!ReadControls(false))
        return false;
    // ReadControls does not read this box, so a preview is made with the value m_params already
    // holds.
    m_params.subtractSources = m_removeForeground.IsChecked();
    std::unique_ptr<CZR_NuboObject> extrusion;
    if (m_selection) {
        CZR_NuboFxExtrudeMaker maker;
        extrusion = maker.Make(m_selection->GetObjects(), m_params);
    }
    if (!extrusion) {
        // Nothing could be extruded: no step that changes nothing.
        DiscardStep();
        Finish(IDOK);
        return true;
    }
    extrusion->SetName(WideStringBuffer(u"3D Extrude"));
    CZR_NuboObject* lowest = m_selection ? LowestObject(*m_selection) : nullptr;
    // The raw pointer is taken before InsertBefore, which is handed the unique_ptr and may empty
    // it.
    CZR_NuboObject* added = extrusion.get();
    if (!lowest || !m_page.InsertBefore(extrusion, lowest))
        return false;
    // Recorded after the insertion, because PlaceOf needs the object to be on the page.
    if (NuboUndoRecorder* action = Action())
        action->RecordAddLayer(*added, m_page.PlaceOf(*added));
    Finish(IDOK);
    return true;
}

bool CZR_NuboFxExtrudeDialog::OnCommand(int id, const DialogMessage&)
{
    switch (id) {
    case IDOK:
        // The result is not needed: when ApplyExtrude fails it has not called Finish, and the
        // dialog stays open.
        ApplyExtrude();
        return true;
    case IDCANCEL:
        DropPreview();
        Finish(IDCANCEL);
        return true;
    case kPerspectiveItem:
        if (m_autoPreview)
            RefreshPreview();
        return true;
    case kUpdatePreviewItem:
        RefreshPreview();
        return true;
    case kAutoPreviewItem:
        m_autoPreview = m_autoPreviewBox.IsChecked();
        return true;
    default:
        return false;
    }
}

bool CZR_NuboFxExtrudeDialog::OnControlNotify(WPARAM, HWND control)
{
    if (m_loading || !control)
        return false;
    // The fourth box is not among these; its value is taken at the next ReadControls.
    if (control != m_xOffset.GetWindow() && control != m_yOffset.GetWindow() && control != m_depth.GetWindow())
        return false;
    if (m_autoPreview)
        RefreshPreview();
    return true;
}
