/*
 * Runs the weeding dialog: it puts a weed box around the objects selected at construction and lets
 * the user set its border offset and line mode. The offset is kept in inches; m_factor turns it
 * into the shown unit and back, and SetUnits chooses that factor. An accepted edit goes through
 * SetBorderText, which updates the stored offset, the weed box, the edit box and the preview
 * together. OK, Cancel and the close box all end in Finish, and the caller then calls TakeResult,
 * which yields a shape only after OK.
 */
#include "dialogs/objects/NuboWeedDialog.h"

#include "core/WideStringBuffer.h"
#include "dialogs/objects/NuboTransformDialogs.h"
#include "dialogs/objects/SpinRange.h"
#include "document/NuboObjectShape.h"
#include "document/NuboObjectWeedBox.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>
#include <cmath>

namespace {

// Runs parallel to kModeItems in the header: one index is the mode number, its button and its
// icon, so mode 3 is button 1078 with icon 479. Reorder both arrays together.
constexpr std::array<unsigned, 8> kModeIcons{478, 477, 476, 479, 482, 481, 480, 484};
constexpr unsigned kCrossIcon = 483;
constexpr int kCrossItem = 1083;
constexpr int kHintItem = 1482;
// Typed offsets beyond this many display units are refused, whatever the unit.
constexpr double kLargestTypedOffset = 1000.0;

// A null text becomes an empty view, because building a string_view from a null pointer is
// undefined.
std::u16string_view TextOf(const WideStringBuffer& text)
{
    return text.GetText() ? std::u16string_view(text.GetText()) : std::u16string_view();
}

} // namespace

CZR_NuboWeedDialog::CZR_NuboWeedDialog(CZR_NuboObjectsHost& host, double& borderOffset, const FilePath& hintPage)
    : m_host(host), m_storedOffset(borderOffset), m_hintPage(hintPage), m_preview(this)
{
    // A NaN, infinite or negative stored offset falls back to 0.2 inches; the caller's own value
    // stays as it was until an edit is accepted.
    m_offset = std::isfinite(borderOffset) && borderOffset >= 0.0 ? borderOffset : 0.2;
    if (CZR_NuboPage* page = host.GetCurrentPage())
        m_objects = page->GetSelection().GetObjects();
    // Made even when nothing is selected, so ResetLines can use it unchecked; m_hasBox says
    // whether it really encloses something.
    m_weedBox = std::make_unique<CZR_NuboObjectWeedBox>();
    m_weedBox->SetName(u"<Weeding>");
    m_hasBox = !m_objects.empty() && m_weedBox->Create(m_offset, m_offset, m_objects);
    SetUnits(host.GetDocumentUnit());
}

CZR_NuboWeedDialog::~CZR_NuboWeedDialog()
{
    m_preview.SetObjects(nullptr, nullptr);
}

void CZR_NuboWeedDialog::SetUnits(int documentUnit)
{
    double step = 0.2;
    double range = 100.0;
    switch (documentUnit) {
    case 0:
        m_factor = 1.0;
        m_unitKind = 1;
        break;
    case 1:
        m_factor = 25.4;
        m_unitKind = 2;
        step = 1.0;
        range = 1000.0;
        break;
    case 2:
        m_factor = 2.54;
        m_unitKind = 3;
        step = 0.5;
        range = 1000.0;
        break;
    default:
        m_unitKind = 1;
        if (m_border.GetWindow())
            m_border.SetUnit(m_unitKind, false);
        return;
    }
    // The constructor gets here before the box has a window, so only the factor and unit kind are
    // set then; ValuesToControls calls again once the controls exist.
    if (m_border.GetWindow()) {
        m_border.SetUnit(m_unitKind, false);
        SetSpinRange(m_border, 0.0, range, step);
    }
}

bool CZR_NuboWeedDialog::OnInitDialog()
{
    HWND* dialog = GetWindowPtr();
    const LONG_PTR user = GetUserValue();
    m_hint.AttachToDialogItem(kHintItem, dialog, user);
    m_border.AttachToDialogItem(kBorderItem, dialog, user);
    m_border.SetMode(6);
    SetSpinRange(m_border, 0.0, 100.0, 0.2);
    m_preview.AttachToDialogItem(kPreviewItem, dialog, user);
    m_ok.AttachToDialogItem(IDOK, dialog, user);
    m_cancel.AttachToDialogItem(IDCANCEL, dialog, user);
    m_reset.AttachToDialogItem(kResetItem, dialog, user);
    for (size_t i = 0; i < m_modes.size(); ++i) {
        m_modes[i].AttachToDialogItem(kModeItems[i], dialog, user);
        m_modes[i].SetIcon(kModeIcons[i]);
    }
    m_cross.AttachToDialogItem(kCrossItem, dialog, user);
    m_cross.SetIconId(kCrossIcon);
    m_cross.Show(false);
    SetLineMode(0);

    RECT client{};
    ::GetClientRect(GetWindow(), &client);
    m_startWidth = client.right;
    m_startHeight = client.bottom;
    m_anchors.Add(&m_preview, false, false, true, true);
    m_anchors.Add(&m_reset, false, true, false, false);
    m_anchors.Add(&m_ok, true, true, false, false);
    m_anchors.Add(&m_cancel, true, true, false, false);
    m_anchors.Add(&m_hint, false, false, false, true);

    ValuesToControls();
    if (!m_hintPage.IsEmpty() && m_hintPage.Exists())
        m_hint.NavigateToFile(m_hintPage);
    return true;
}

void CZR_NuboWeedDialog::ValuesToControls()
{
    SetUnits(m_host.GetDocumentUnit());
    ShowBorder();
    m_preview.SetObjects(&m_objects, m_hasBox ? m_weedBox.get() : nullptr);
}

void CZR_NuboWeedDialog::ShowBorder()
{
    if (m_border.GetWindow())
        m_border.SetDouble(m_offset * m_factor, 0, 3, true);
}

void CZR_NuboWeedDialog::SetLineMode(int mode)
{
    if (mode < 0 || mode >= static_cast<int>(m_modes.size()))
        return;
    m_mode = mode;
    for (size_t i = 0; i < m_modes.size(); ++i)
        if (HWND button = m_modes[i].GetWindow())
            SendMessageW(button, BM_SETSTATE, static_cast<int>(i) == mode ? TRUE : FALSE, 0);
}

bool CZR_NuboWeedDialog::SetBorderText(std::u16string_view text)
{
    // The limit applies to the typed number, before conversion: in millimetres 12.7 becomes 12.7 /
    // 25.4 = 0.5 inches, and 1000.5 is refused in every unit.
    const std::optional<double> value = ReadTypedValue(text, 0.0, kLargestTypedOffset);
    if (!value)
        return false;
    m_offset = *value / m_factor;
    // Written at once, so a later Cancel does not take the new offset back.
    m_storedOffset = m_offset;
    if (m_hasBox)
        m_weedBox->Update(m_offset, m_offset);
    ShowBorder();
    if (m_preview.GetWindow())
        m_preview.Refresh();
    return true;
}

void CZR_NuboWeedDialog::ResetLines()
{
    m_weedBox->ClearLines(true);
    m_weedBox->ClearLines(false);
    if (m_preview.GetWindow())
        m_preview.Refresh();
}

std::unique_ptr<CZR_NuboObject> CZR_NuboWeedDialog::TakeResult()
{
    if (m_result != IDOK || !m_hasBox)
        return nullptr;
    m_hasBox = false; // handed over once
    return m_weedBox->BuildShape();
}

bool CZR_NuboWeedDialog::OnControlNotify(WPARAM, HWND control)
{
    // A refused text stays in the box while m_offset keeps its last accepted value.
    if (control && control == m_border.GetWindow()) {
        WideStringBuffer text;
        m_border.GetText(text);
        SetBorderText(TextOf(text));
    }
    return false;
}

void CZR_NuboWeedDialog::Finish(int result)
{
    m_result = result;
    m_preview.SetObjects(nullptr, nullptr);
    if (GetWindow())
        End(result);
}

bool CZR_NuboWeedDialog::OnCommand(int id, const DialogMessage&)
{
    if (id == IDOK || id == IDCANCEL) {
        Finish(id);
        return true;
    }
    if (id == kResetItem) {
        ResetLines();
        return true;
    }
    const auto mode = std::find(kModeItems.begin(), kModeItems.end(), id);
    if (mode != kModeItems.end()) {
        SetLineMode(static_cast<int>(mode - kModeItems.begin()));
        return true;
    }
    return false;
}

bool CZR_NuboWeedDialog::OnClose()
{
    Finish(IDCANCEL);
    return true;
}

bool CZR_NuboWeedDialog::OnSize(int clientWidth, int clientHeight)
{
    // Both start sizes are zero until OnInitDialog has measured the client area, so an earlier
    // size message moves nothing. Shrinking below the start size counts as no growth: from 600 to
    // 650 wide gives 50, to 550 gives 0.
    if (m_startWidth > 0 || m_startHeight > 0)
        m_anchors.Apply(std::max(0, clientWidth - m_startWidth), std::max(0, clientHeight - m_startHeight));
    if (m_preview.GetWindow())
        m_preview.Refresh();
    return true;
}
