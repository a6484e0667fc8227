#include "dialogs/objects/NuboDuplicateDialog.h"

#include "core/WideStringBuffer.h"
#include "dialogs/objects/NuboTransformDialogs.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"

#include <cmath>

namespace {

constexpr unsigned kDuplicateLabel = 65006;
constexpr unsigned kErrorCaption = 133;
constexpr unsigned kColumnsText = 65007;
constexpr unsigned kRowsText = 65008;

} // namespace

CZR_NuboDuplicateDialog::CZR_NuboDuplicateDialog(CZR_NuboObjectsHost& host) : m_host(host)
{
    m_page = host.GetCurrentPage();
    m_settings.horizontalGap = 0.2;
    m_settings.verticalGap = 0.2;
    switch (host.GetDocumentUnit()) {
    case 1:
        m_factor = 25.4;
        m_unitKind = 2;
        m_step = 5.0;
        m_range = 400.0;
        break;
    case 2:
        m_factor = 2.54;
        m_unitKind = 3;
        m_step = 1.0;
        m_range = 200.0;
        break;
    default:
        break;
    }
    ResetObjectChangeCounter();
    m_action = host.NewUndoAction(kDuplicateLabel, 0);
    if (m_action)
        m_action->BeginAction(0);
}

CZR_NuboDuplicateDialog::~CZR_NuboDuplicateDialog() = default;

bool CZR_NuboDuplicateDialog::AttachControls()
{
    m_columns.AttachToDialogItem(1282, GetWindowPtr(), GetUserValue());
    m_rows.AttachToDialogItem(1283, GetWindowPtr(), GetUserValue());
    m_horizontal.AttachToDialogItem(1284, GetWindowPtr(), GetUserValue());
    m_vertical.AttachToDialogItem(1285, GetWindowPtr(), GetUserValue());
    m_group.AttachToDialogItem(1286, GetWindowPtr(), GetUserValue());
    return true;
}

bool CZR_NuboDuplicateDialog::InitControls()
{
    m_columns.AddSpinArrows(1.0, kMaxGridSide, 1.0);
    m_rows.AddSpinArrows(1.0, kMaxGridSide, 1.0);
    for (CZR_ControlEditBoxMeasure* box : {&m_horizontal, &m_vertical}) {
        box->SetUnit(m_unitKind, false);
        box->AddSpinArrows(-m_range, m_range, m_step);
    }
    return true;
}

bool CZR_NuboDuplicateDialog::OnInitDialog()
{
    AttachControls();
    InitControls();
    m_columns.SetInteger(m_settings.columns, true);
    m_rows.SetInteger(m_settings.rows, true);
    m_horizontal.SetDouble(m_settings.horizontalGap * m_factor, 0, 3, true);
    m_vertical.SetDouble(m_settings.verticalGap * m_factor, 0, 3, true);
    if (m_group.GetWindow())
        SendMessageW(m_group.GetWindow(), BM_SETCHECK, m_settings.makeGroup ? BST_CHECKED : BST_UNCHECKED, 0);
    return true;
}

void CZR_NuboDuplicateDialog::Refuse(unsigned textId)
{
    m_lastError = textId;
    if (GetWindow())
        MessageBoxError(GetWindow(), kErrorCaption, textId);
}

bool CZR_NuboDuplicateDialog::SetEntry(int id, std::u16string_view text)
{
    if (id == 1282 || id == 1283) {
        const std::optional<double> value = ReadTypedValue(text, 1.0, kMaxGridSide);
        if (!value || *value != std::floor(*value)) {
            Refuse(id == 1282 ? kColumnsText : kRowsText);
            return false;
        }
        (id == 1282 ? m_settings.columns : m_settings.rows) = static_cast<int32_t>(*value);
        return true;
    }
    if (id == 1284 || id == 1285) {
        const std::optional<double> value = ReadTypedValue(text, -m_range, m_range);
        if (!value)
            return false;
        (id == 1284 ? m_settings.horizontalGap : m_settings.verticalGap) = *value / m_factor;
        return true;
    }
    return false;
}

bool CZR_NuboDuplicateDialog::ReadControls()
{
    if (!GetWindow())
        return true;
    bool good = true;
    for (CZR_ControlEditBox* box : {static_cast<CZR_ControlEditBox*>(&m_columns), static_cast<CZR_ControlEditBox*>(&m_rows),
                                    static_cast<CZR_ControlEditBox*>(&m_horizontal),
                                    static_cast<CZR_ControlEditBox*>(&m_vertical)}) {
        WideStringBuffer text;
        box->GetText(text);
        const int id = box == &m_columns ? 1282 : box == &m_rows ? 1283 : box == &m_horizontal ? 1284 : 1285;
        if (!SetEntry(id, text.GetText() ? std::u16string_view(text.GetText()) : std::u16string_view())) {
            good = false;
            break;
        }
    }
    m_settings.makeGroup = m_group.GetWindow() && m_group.IsChecked() ? 1 : 0;
    m_horizontal.SetDouble(m_settings.horizontalGap * m_factor, 0, 3, true);
    m_vertical.SetDouble(m_settings.verticalGap * m_factor, 0, 3, true);
    return good;
}

bool CZR_NuboDuplicateDialog::Apply()
{
    // Stub: the live preview of the copies on the canvas comes with the canvas's preview drawings
    // (the dialog previews); until then the copies appear on OK only.
    if (!ReadControls())
        return false;
    CZR_NuboSelection* selection = m_page ? &m_page->GetSelection() : nullptr;
    const NuboObjectList sources = selection ? selection->GetObjects() : NuboObjectList{};
    NuboOwnedObjectList copies;
    if (!sources.empty() && DuplicateObjectsInGrid(sources, copies, m_settings) && !copies.empty()) {
        selection->DeselectAll();
        for (std::unique_ptr<CZR_NuboObject>& copy : copies) {
            if (!m_page->AddObject(copy, 0, m_action.get()))
                copy.reset();
        }
        for (CZR_NuboObject* source : sources)
            m_page->DeleteObject(source, nullptr, m_action.get());
        m_host.RedrawCanvas(0);
    }
    Finish(1);
    return true;
}

void CZR_NuboDuplicateDialog::Finish(int result)
{
    if (m_finished)
        return;
    m_finished = true;
    m_result = result;
    if (result == 1 && m_action) {
        m_action->EndAction(0);
        m_host.PushUndoAction(std::move(m_action));
    } else {
        m_action.reset();
    }
    ResetObjectChangeCounter();
    if (m_page)
        m_host.OnSelectionChanged(&m_page->GetSelection(), 0);
    m_host.RedrawCanvas(0);
    if (GetWindow())
        End(result);
}

bool CZR_NuboDuplicateDialog::OnCommand(int id, const DialogMessage&)
{
    if (id == IDOK) {
        Apply();
        return true;
    }
    if (id == IDCANCEL) {
        Finish(2);
        return true;
    }
    return false;
}

bool CZR_NuboDuplicateDialog::OnClose()
{
    Finish(2);
    return true;
}
