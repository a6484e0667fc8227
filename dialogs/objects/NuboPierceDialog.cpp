/*
 * Writes a pierce spacing straight into the selected objects and relies on an undo action to take
 * it back. The constructor records the objects' appearance and opens that action before anything
 * changes. Apply may then run any number of times, and Finish either pushes the action or undoes
 * it. The spacing is kept in inches: it is multiplied by m_factor for the box and divided by it
 * when read.
 */
#include "dialogs/objects/NuboPierceDialog.h"

#include "core/UndoManager.h"
#include "core/WideStringBuffer.h"
#include "dialogs/objects/NuboTransformDialogs.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/EffectSettings.h"
#include "document/services/UndoRecorder.h"
#include "platform/window/WindowConstants.h"
#include "project/undo/NuboUndo.h"

#include <limits>

namespace {

constexpr unsigned kPierceLabel = 65762;

} // namespace

// The host is kept by reference and used again in Finish, which the destructor may call, so it has
// to outlive the dialog.
CZR_NuboPierceDialog::CZR_NuboPierceDialog(CZR_NuboObjectsHost& host) : m_host(host)
{
    if (CZR_NuboPage* page = host.GetCurrentPage())
        m_selection = &page->GetSelection();
    (void)CZR_ControlEditBoxMeasure::UnitOfDocument(host.GetDocumentUnit(), m_unitKind, m_factor);
    // The first selected object's spacing, when it has one.
    if (m_selection && !m_selection->IsEmpty()) {
        CZR_NuboPierceSettings common;
        // Seeded with the default, so the spacing stays 0.05 if the call leaves the value alone.
        common.value = m_spacing;
        bool mixed = false;
        m_selection->GetCommonPierceSettings(&common, &mixed);
        m_spacing = common.value;
    }
    ResetObjectChangeCounter();
    m_action = host.NewUndoAction(kPierceLabel, 0);
    if (m_action) {
        // The appearance before any preview, which Cancel gives back.
        if (m_selection)
            m_selection->RecordAppearanceUndo(m_action.get());
        m_action->BeginAction(0);
        if (auto* action = dynamic_cast<CZR_UndoAction_Nubo*>(m_action.get()))
            action->WriteTempCheckpoint();
    }
}

CZR_NuboPierceDialog::~CZR_NuboPierceDialog()
{
    // Never ended: the objects still get their appearance back.
    if (!m_finished)
        Finish(IDCANCEL);
}

bool CZR_NuboPierceDialog::AttachControls()
{
    m_box.AttachToDialogItem(kSpacingItem, GetWindowPtr(), GetUserValue());
    return true;
}

bool CZR_NuboPierceDialog::InitControls()
{
    m_box.SetMode(6);
    m_box.SetUnit(m_unitKind, false);
    m_box.AddSpinArrows(0.001, 99.0, 0.1);
    // Writes a changed number back with three decimals, so 0.12345 reads 0.123; text that gives no
    // number is left as typed.
    m_box.changeEvent.Subscribe([](CZR_ControlEditBox* box) {
        double value = 0.0;
        if (box->GetDouble(value))
            box->SetDouble(value, 0, 3, true);
    });
    return true;
}

bool CZR_NuboPierceDialog::OnInitDialog()
{
    AttachControls();
    InitControls();
    // With a factor of 25.4, the default 0.05 inch appears as 1.270.
    m_box.SetDouble(m_spacing * m_factor, 0, 3, true);
    return true;
}

void CZR_NuboPierceDialog::SetSpacingText(std::u16string_view text)
{
    m_typed.assign(text);
    m_typedSet = true;
}

bool CZR_NuboPierceDialog::ControlsToValues()
{
    std::u16string typed = m_typed;
    if (GetWindow()) {
        WideStringBuffer text;
        m_box.GetText(text);
        typed = text.GetText() ? std::u16string(text.GetText()) : std::u16string();
    } else if (!m_typedSet) {
        // With no window and no text set there is nothing to read, so the current spacing stands
        // and Apply can go on with it.
        return true;
    }
    // Only numbers count; anything else leaves the spacing as it was.
    const std::optional<double> value =
        ReadTypedValue(typed, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    if (!value)
        return true;
    // Checked in inches before m_spacing is set, so a refusal keeps the old spacing. With a factor
    // of 25.4, 1.27 gives 0.05 and anything above 2514.6 is refused.
    if (*value <= 0.0 || *value / m_factor > kMaxSpacing)
        return false;
    m_spacing = *value / m_factor;
    return true;
}

bool CZR_NuboPierceDialog::Apply()
{
    if (m_finished || !ControlsToValues())
        return false;
    if (m_selection) {
        CZR_NuboPierceSettings settings;
        // The value is absolute, so applying twice replaces the spacing and does not add to it.
        settings.value = m_spacing;
        for (CZR_NuboObject* object : m_selection->GetObjects())
            object->SetPierceSettings(&settings, true);
    }
    m_host.RedrawCanvas(0);
    return true;
}

void CZR_NuboPierceDialog::Preview()
{
    (void)Apply();
}

void CZR_NuboPierceDialog::Finish(int result)
{
    if (m_finished)
        return;
    // Set before the rest, so a later call, including the one from the destructor, does nothing.
    m_finished = true;
    m_result = result;
    if (result == IDOK && m_action) {
        m_action->EndAction(0);
        m_host.PushUndoAction(std::move(m_action));
    } else if (m_action) {
        // Reverts every preview applied so far in one go; the action is then dropped and never
        // reaches the host.
        if (auto* action = dynamic_cast<CZR_UndoAction*>(m_action.get()))
            action->Undo();
        m_action.reset();
        m_host.RedrawCanvas(0);
    }
    m_host.UpdatePropertySections();
    if (GetWindow())
        End(result);
}

bool CZR_NuboPierceDialog::OnCommand(int id, const DialogMessage&)
{
    switch (id) {
    case IDOK:
        // A refused value leaves the dialog open for correction, yet the command still counts as
        // handled.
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

bool CZR_NuboPierceDialog::OnClose()
{
    Finish(IDCANCEL);
    return true;
}
