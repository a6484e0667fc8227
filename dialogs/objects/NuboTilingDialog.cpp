/*
 * Edits how a page is cut into tiles, working on m_work, a copy of the page's layout that is
 * written back by OK and Export and dropped by Cancel. The setters for modes, typed entries and
 * overlap switches change m_work, rebuild the tiles where their shape depends on the change, bring
 * the boxes up to date and redraw the preview. Sizes and overlaps are held in inches and
 * multiplied by m_factor for display, so the unit must be set before numbers are shown or read.
 * Control access is mostly guarded by a window check, so the setters also work before the controls
 * exist.
 */
#include "dialogs/objects/NuboTilingDialog.h"

#include "core/WideStringBuffer.h"
#include "dialogs/objects/NuboTransformDialogs.h"
#include "dialogs/objects/SpinRange.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Runs in step with m_tools and kToolItems; the shared index is also the mode that SetToolMode
// takes.
constexpr std::array<unsigned, 5> kToolIcons{650, 651, 652, 653, 483};
constexpr int kHintItem = 1874;
constexpr unsigned kEvenlySpacedText = 65853;
constexpr unsigned kFixedWidthText = 65854;
constexpr unsigned kFixedHeightText = 65855;
constexpr unsigned kCustomText = 65856;
constexpr int kDigitsFilter = 4;
constexpr int kUnsignedDecimalFilter = 6;
// The smallest fixed tile side: one document unit.
constexpr double kSmallestSize = 1.0 / 96.0;
// Typed sizes and overlaps above this many inches are refused.
constexpr double kLargestInches = 100000.0;

// The view points into the buffer, so it is valid while the buffer lives unchanged. A null text
// becomes an empty view.
std::u16string_view TextOf(const WideStringBuffer& text)
{
    return text.GetText() ? std::u16string_view(text.GetText()) : std::u16string_view();
}

} // namespace

CZR_NuboTilingDialog::CZR_NuboTilingDialog(CZR_NuboObjectsHost& host, CZR_NuboTileLayout& pageLayout,
                                           std::function<bool()> exporter, const FilePath& hintPage)
    : m_host(host), m_pageLayout(pageLayout), m_exporter(std::move(exporter)), m_hintPage(hintPage), m_preview(this)
{
    m_work.Reset();
    // Later edits go to this copy, which is what lets Cancel leave the page's layout alone.
    m_work.Assign(pageLayout);
    if (CZR_NuboPage* page = host.GetCurrentPage())
        if (const CZR_NuboObjectRoot* root = page->GetRoot())
            for (const auto& layer : root->GetChildren())
                m_layers.push_back(layer.get());
    // No box has a window at this point, so this call sets the conversion factor and the limits;
    // ValuesToControls repeats it once the boxes are attached.
    SetUnits(host.GetDocumentUnit());
    FollowDesign();
}

CZR_NuboTilingDialog::~CZR_NuboTilingDialog()
{
    // The preview was given the address of m_layers, so it lets go before the members are
    // destroyed.
    m_preview.SetObjects(nullptr, 0);
}

void CZR_NuboTilingDialog::FollowDesign()
{
    m_work.dragGroup.reset();
    m_work.FollowDesignBounds(m_host.GetCurrentPage());
}

void CZR_NuboTilingDialog::SetUnits(int documentUnit)
{
    // m_factor turns stored inches into the shown unit: a stored 2 reads as 2 in, 50.8 mm or 5.08
    // cm. The maxima set here are for the spin arrows; SetEntry checks typed text against
    // kLargestInches instead.
    switch (documentUnit) {
    case 0:
        m_factor = 1.0;
        m_unitKind = 1;
        m_overlapStep = 0.1, m_overlapMax = 100.0;
        m_sizeStep = 0.1, m_sizeMax = 500.0;
        break;
    case 1:
        m_factor = 25.4;
        m_unitKind = 2;
        m_overlapStep = 1.0, m_overlapMax = 5000.0;
        m_sizeStep = 1.0, m_sizeMax = 5000.0;
        break;
    case 2:
        m_factor = 2.54;
        m_unitKind = 3;
        m_overlapStep = 0.5, m_overlapMax = 500.0;
        m_sizeStep = 0.5, m_sizeMax = 5000.0;
        break;
    default:
        // Only the overlap boxes change: they show inches.
        for (CZR_ControlEditBoxMeasure* box : {&m_columnOverlap, &m_rowOverlap})
            if (box->GetWindow())
                box->SetUnit(1, false);
        return;
    }
    // The two value boxes are left out because their unit depends on the tile mode;
    // ConfigureValueBox sets it for them.
    for (CZR_ControlEditBoxMeasure* box : {&m_columnOverlap, &m_rowOverlap})
        if (box->GetWindow()) {
            box->SetUnit(m_unitKind, false);
            SetSpinRange(*box, 0.0, m_overlapMax, m_overlapStep);
        }
}

bool CZR_NuboTilingDialog::AttachControls()
{
    HWND* dialog = GetWindowPtr();
    const LONG_PTR user = GetUserValue();
    m_ok.AttachToDialogItem(IDOK, dialog, user);
    m_cancel.AttachToDialogItem(IDCANCEL, dialog, user);
    m_reset.AttachToDialogItem(kResetItem, dialog, user);
    m_export.AttachToDialogItem(kExportItem, dialog, user);
    m_columnMode.AttachToDialogItem(kColumnModeItem, dialog, user);
    m_columnValue.AttachToDialogItem(kColumnValueItem, dialog, user);
    m_columnOverlapOn.AttachToDialogItem(kColumnOverlapOnItem, dialog, user);
    m_columnOverlap.AttachToDialogItem(kColumnOverlapItem, dialog, user);
    m_rowMode.AttachToDialogItem(kRowModeItem, dialog, user);
    m_rowValue.AttachToDialogItem(kRowValueItem, dialog, user);
    m_rowOverlapOn.AttachToDialogItem(kRowOverlapOnItem, dialog, user);
    m_rowOverlap.AttachToDialogItem(kRowOverlapItem, dialog, user);
    for (size_t i = 0; i < m_tools.size(); ++i)
        m_tools[i].AttachToDialogItem(kToolItems[i], dialog, user);
    m_preview.AttachToDialogItem(kPreviewItem, dialog, user);
    m_hint.AttachToDialogItem(kHintItem, dialog, user);
    return true;
}

bool CZR_NuboTilingDialog::InitControls()
{
    for (size_t i = 0; i < m_tools.size(); ++i)
        if (m_tools[i].GetIconId() != kToolIcons[i])
            m_tools[i].SetIcon(kToolIcons[i]);
    for (CZR_ControlEditBoxMeasure* box : {&m_columnOverlap, &m_rowOverlap}) {
        box->SetMode(kUnsignedDecimalFilter);
        // A starting range: SetUnits replaces it with one that suits the document's unit when
        // ValuesToControls runs.
        SetSpinRange(*box, 0.0, 100.0, 0.1);
    }
    for (CZR_ControlEditBoxMeasure* box : {&m_columnValue, &m_rowValue}) {
        box->SetMode(kUnsignedDecimalFilter);
        SetSpinRange(*box, 0.0, 100.0, 1.0);
    }
    if (m_columnMode.GetWindow()) {
        // Emptied first, so running this again doesn't double the entries.
        SendMessageW(m_columnMode.GetWindow(), CB_RESETCONTENT, 0, 0);
        // The order must match kTileModeEven, kTileModeFixed and kTileModeCustom: the list index
        // is used directly as the mode, both when selecting and when reading back.
        for (unsigned text : {kEvenlySpacedText, kFixedWidthText, kCustomText})
            m_columnMode.AddStringId(text);
    }
    if (m_rowMode.GetWindow()) {
        SendMessageW(m_rowMode.GetWindow(), CB_RESETCONTENT, 0, 0);
        for (unsigned text : {kEvenlySpacedText, kFixedHeightText, kCustomText})
            m_rowMode.AddStringId(text);
    }
    return true;
}

bool CZR_NuboTilingDialog::OnInitDialog()
{
    AttachControls();
    InitControls();
    RECT client{};
    ::GetClientRect(GetWindow(), &client);
    // A client rectangle starts at 0, 0, so right and bottom are the opening width and height from
    // which OnSize measures growth.
    m_startWidth = client.right;
    m_startHeight = client.bottom;
    m_anchors.Add(&m_preview, false, false, true, true);
    m_anchors.Add(&m_reset, false, true, false, false);
    m_anchors.Add(&m_export, false, true, false, false);
    m_anchors.Add(&m_ok, true, true, false, false);
    m_anchors.Add(&m_cancel, true, true, false, false);
    m_anchors.Add(&m_hint, false, false, false, true);
    // Comes after InitControls, because it selects entries by index in the lists filled there.
    ValuesToControls();
    // The hint page is optional: with an empty path or a missing file the dialog opens without it.
    if (!m_hintPage.IsEmpty() && m_hintPage.Exists())
        m_hint.NavigateToFile(m_hintPage);
    return true;
}

// One box serves two meanings: a whole count without a unit in even mode, a decimal size in the
// document's unit in fixed mode. In custom mode it keeps its setup, since ShowValue hides it.
// Callers run this before showing the value, so the number goes into a box already set up for it.
void CZR_NuboTilingDialog::ConfigureValueBox(bool columns)
{
    CZR_ControlEditBoxMeasure& box = columns ? m_columnValue : m_rowValue;
    const int mode = columns ? m_work.columnMode : m_work.rowMode;
    if (!box.GetWindow())
        return;
    if (mode == kTileModeEven) {
        box.SetMode(kDigitsFilter);
        box.SetUnit(0, false);
        SetSpinRange(box, 1.0, kMaxCount, 1.0);
    } else if (mode == kTileModeFixed) {
        box.SetMode(kUnsignedDecimalFilter);
        box.SetUnit(m_unitKind, false);
        SetSpinRange(box, 0.1, m_sizeMax, m_sizeStep);
    }
}

void CZR_NuboTilingDialog::ValuesToControls()
{
    // Units come first: the value boxes and the converted numbers below depend on m_factor and
    // m_unitKind.
    SetUnits(m_host.GetDocumentUnit());
    FollowDesign();
    SetToolMode(0);
    m_preview.SetObjects(&m_layers, 0);
    if (m_columnMode.GetWindow())
        m_columnMode.SetSelection(m_work.columnMode);
    ConfigureValueBox(true);
    ShowColumnValue();
    if (m_rowMode.GetWindow())
        m_rowMode.SetSelection(m_work.rowMode);
    ConfigureValueBox(false);
    ShowRowValue();
    const struct {
        CZR_ControlCheckBox& check;
        CZR_ControlEditBoxMeasure& box;
        bool on;
        double overlap;
    } overlaps[] = {{m_columnOverlapOn, m_columnOverlap, m_work.columnOverlapOn != 0, m_work.columnOverlap},
                    {m_rowOverlapOn, m_rowOverlap, m_work.rowOverlapOn != 0, m_work.rowOverlap}};
    for (const auto& overlap : overlaps) {
        if (overlap.check.GetWindow())
            SendMessageW(overlap.check.GetWindow(), BM_SETCHECK, overlap.on ? BST_CHECKED : BST_UNCHECKED, 0);
        if (overlap.box.GetWindow()) {
            // The number is set even when the overlap is off and the box is hidden, so
            // SetOverlapOn just has to show it. An overlap of 0.5 in appears as 12.7 in
            // millimetres.
            overlap.box.SetDouble(overlap.overlap * m_factor, 0, 3, true);
            overlap.box.Show(overlap.on);
        }
    }
    RedrawPreview();
}

// Counts are shown as they are, sizes are converted: 8.5 in appears as 21.59 in centimetres.
// Custom tiles have no single count or size, so the box is hidden.
void CZR_NuboTilingDialog::ShowValue(CZR_ControlEditBoxMeasure& box, int mode, int32_t count, double size)
{
    if (!box.GetWindow())
        return;
    if (mode == kTileModeEven) {
        box.SetInteger(count, true);
        box.Show(true);
    } else if (mode == kTileModeFixed) {
        box.SetDouble(size * m_factor, 0, 3, true);
        box.Show(true);
    } else {
        box.Show(false);
    }
}

void CZR_NuboTilingDialog::ShowColumnValue()
{
    ShowValue(m_columnValue, m_work.columnMode, m_work.columnCount, m_work.columnSize);
}

void CZR_NuboTilingDialog::ShowRowValue()
{
    ShowValue(m_rowValue, m_work.rowMode, m_work.rowCount, m_work.rowSize);
}

// Brings the lists and value boxes in line with m_work after the layout itself has changed; it
// neither rebuilds the tiles nor redraws the preview.
void CZR_NuboTilingDialog::UpdateTileChoices()
{
    if (m_columnMode.GetWindow())
        m_columnMode.SetSelection(m_work.columnMode);
    if (m_rowMode.GetWindow())
        m_rowMode.SetSelection(m_work.rowMode);
    ShowColumnValue();
    ShowRowValue();
}

void CZR_NuboTilingDialog::RedrawPreview()
{
    if (m_preview.GetWindow())
        m_preview.RedrawTiles();
}

void CZR_NuboTilingDialog::SetColumnMode(int mode)
{
    // An index outside the three modes, such as that of a list with no selection, leaves the
    // layout as it is.
    if (mode < kTileModeEven || mode > kTileModeCustom)
        return;
    // Choosing the current mode again skips the rebuild, but the box and the preview are still
    // refreshed.
    if (mode != m_work.columnMode) {
        m_work.columnMode = mode;
        m_work.BuildTiles();
    }
    ConfigureValueBox(true);
    ShowColumnValue();
    RedrawPreview();
}

void CZR_NuboTilingDialog::SetRowMode(int mode)
{
    if (mode < kTileModeEven || mode > kTileModeCustom)
        return;
    // Works like SetColumnMode: the new mode has to be stored before BuildTiles, which takes no
    // arguments and works from m_work.
    if (mode != m_work.rowMode) {
        m_work.rowMode = mode;
        m_work.BuildTiles();
    }
    ConfigureValueBox(false);
    ShowRowValue();
    RedrawPreview();
}

// Takes the text of one of the four number boxes into m_work. It returns false with nothing
// changed when the text is refused, the tiles are custom or the id is none of these boxes.
bool CZR_NuboTilingDialog::SetEntry(int id, std::u16string_view text)
{
    const bool columns = id == kColumnValueItem || id == kColumnOverlapItem;
    if (id == kColumnValueItem || id == kRowValueItem) {
        const int mode = columns ? m_work.columnMode : m_work.rowMode;
        // References into m_work: writing count or size below changes the layout directly.
        int32_t& count = columns ? m_work.columnCount : m_work.rowCount;
        double& size = columns ? m_work.columnSize : m_work.rowSize;
        CZR_ControlEditBoxMeasure& box = columns ? m_columnValue : m_rowValue;
        if (mode == kTileModeEven) {
            // An empty box reads as 0; every count is held to 1..kMaxCount.
            std::optional<double> value = text.empty() ? std::optional<double>(0.0)
                                                       : ReadTypedValue(text, -1e18, 1e18);
            if (!value)
                return false;
            // Rounded down, then held in range, then cast: 3.7 gives 3 and 0.4 gives 1. Clamping
            // before the cast matters, as a value like 1e18 doesn't fit an int32_t.
            const int32_t held = static_cast<int32_t>(std::clamp(std::floor(*value), 1.0, double(kMaxCount)));
            if (held != count) {
                count = held;
                m_work.BuildTiles();
            }
            // The box is rewritten when the held count differs from what was typed: "3" stays as
            // it is, "3.7" turns into 3.
            if (box.GetWindow() && (held != *value))
                box.SetInteger(held, true);
        } else if (mode == kTileModeFixed) {
            // The limit is scaled to the shown unit, so the same length is refused in each: 100000
            // in is 2540000 mm.
            const std::optional<double> value = ReadTypedValue(text, 0.0, kLargestInches * m_factor);
            if (!value)
                return false;
            // Back to inches: 254 mm is stored as 10. A typed 0 becomes 1/96 in, so a fixed tile
            // keeps a side greater than zero.
            const double held = std::max(*value / m_factor, kSmallestSize);
            if (held != size) {
                size = held;
                m_work.BuildTiles();
            }
            if (box.GetWindow())
                box.SetDouble(size * m_factor, 0, 3, true);
        } else {
            return false;
        }
        RedrawPreview();
        return true;
    }
    if (id == kColumnOverlapItem || id == kRowOverlapItem) {
        const std::optional<double> value = ReadTypedValue(text, 0.0, kLargestInches * m_factor);
        if (!value)
            return false;
        double& overlap = columns ? m_work.columnOverlap : m_work.rowOverlap;
        // An overlap may be 0. Changing it calls for a redraw but no BuildTiles, unlike a new
        // count or size.
        overlap = *value / m_factor;
        CZR_ControlEditBoxMeasure& box = columns ? m_columnOverlap : m_rowOverlap;
        if (box.GetWindow())
            box.SetDouble(overlap * m_factor, 0, 3, true);
        RedrawPreview();
        return true;
    }
    return false;
}

void CZR_NuboTilingDialog::SetOverlapOn(bool columns, bool on)
{
    (columns ? m_work.columnOverlapOn : m_work.rowOverlapOn) = on ? 1 : 0;
    // The overlap amount is kept while switched off, so ticking the box again brings back the same
    // number.
    CZR_ControlEditBoxMeasure& box = columns ? m_columnOverlap : m_rowOverlap;
    if (box.GetWindow())
        box.Show(on);
    RedrawPreview();
}

void CZR_NuboTilingDialog::SetToolMode(int mode)
{
    if (mode < 0 || mode >= static_cast<int>(m_tools.size()))
        return;
    m_tool = mode;
    // Each button is set, not just the chosen one, so the previous tool is released and a single
    // button looks pressed.
    for (size_t i = 0; i < m_tools.size(); ++i)
        if (HWND button = m_tools[i].GetWindow())
            SendMessageW(button, BM_SETSTATE, static_cast<int>(i) == mode ? TRUE : FALSE, 0);
}

void CZR_NuboTilingDialog::OnReset()
{
    // Resets to evenly spaced tiles with one column and one row. Fixed sizes and overlaps keep
    // their values, and the tiles are rebuilt when a mode or count really changes.
    for (int32_t* mode : {&m_work.columnMode, &m_work.rowMode})
        if (*mode != kTileModeEven) {
            *mode = kTileModeEven;
            m_work.BuildTiles();
        }
    for (int32_t* count : {&m_work.columnCount, &m_work.rowCount})
        if (*count != 1) {
            *count = 1;
            m_work.BuildTiles();
        }
    FollowDesign();
    // Rewrites the controls from m_work and returns to the first tool. The page's own layout isn't
    // touched, so Cancel still undoes a reset.
    ValuesToControls();
}

void CZR_NuboTilingDialog::Keep()
{
    // The one place in this dialog that writes the page's layout; OK and Export both come through
    // here.
    m_pageLayout.Assign(m_work);
    // The tiles are part of the project: closing it must ask before they are lost.
    CountObjectChange();
}

void CZR_NuboTilingDialog::OnOk()
{
    Keep();
    Finish(IDOK);
}

void CZR_NuboTilingDialog::OnExport()
{
    // The exporter takes no arguments, so the edited tiles must be in the page's layout before it
    // runs. Without an exporter the button acts like OK.
    Keep();
    if (m_exporter)
        m_exporter();
    Finish(IDOK);
}

void CZR_NuboTilingDialog::Finish(int result)
{
    // Later calls are ignored, so the first result is kept and the window is ended once.
    if (m_finished)
        return;
    m_finished = true;
    m_result = result;
    m_preview.SetObjects(nullptr, 0);
    if (GetWindow())
        End(result);
}

bool CZR_NuboTilingDialog::OnCommand(int id, const DialogMessage& message)
{
    switch (id) {
    case IDOK:
        OnOk();
        return true;
    case IDCANCEL:
        Finish(IDCANCEL);
        return true;
    case kResetItem:
        OnReset();
        return true;
    case kExportItem:
        OnExport();
        return true;
    case kColumnModeItem:
    case kRowModeItem:
        // The high word holds the notification code, and 1 is CBN_SELCHANGE. Other list
        // notifications, such as opening the list, count as handled without touching the mode.
        if (message.wParam >> 16 == 1) {
            CZR_ControlDropList& list = id == kColumnModeItem ? m_columnMode : m_rowMode;
            const int selection = list.GetSelection(nullptr);
            if (id == kColumnModeItem)
                SetColumnMode(selection);
            else
                SetRowMode(selection);
        }
        return true;
    case kColumnOverlapOnItem:
        SetOverlapOn(true, m_columnOverlapOn.IsChecked());
        return true;
    case kRowOverlapOnItem:
        SetOverlapOn(false, m_rowOverlapOn.IsChecked());
        return true;
    default:
        break;
    }
    // The tool buttons are found by id; their position in kToolItems is the tool mode.
    const auto tool = std::find(kToolItems.begin(), kToolItems.end(), id);
    if (tool != kToolItems.end()) {
        SetToolMode(static_cast<int>(tool - kToolItems.begin()));
        return true;
    }
    return false;
}

bool CZR_NuboTilingDialog::OnControlNotify(WPARAM, HWND control)
{
    // A box without a window has a null handle, so a null control would match it in the loop
    // below.
    if (!control)
        return false;
    const std::pair<CZR_ControlEditBoxMeasure*, int> boxes[] = {{&m_columnValue, kColumnValueItem},
                                                                {&m_rowValue, kRowValueItem},
                                                                {&m_columnOverlap, kColumnOverlapItem},
                                                                {&m_rowOverlap, kRowOverlapItem}};
    // The sender is found by its window handle and its text goes through SetEntry. A refused entry
    // leaves m_work alone, and the text stays as typed.
    for (const auto& [box, id] : boxes)
        if (control == box->GetWindow()) {
            WideStringBuffer text;
            box->GetText(text);
            SetEntry(id, TextOf(text));
        }
    return false;
}

bool CZR_NuboTilingDialog::OnClose()
{
    // The close box counts as Cancel: Keep isn't called and the edits in m_work are dropped.
    Finish(IDCANCEL);
    return true;
}

bool CZR_NuboTilingDialog::OnSize(int clientWidth, int clientHeight)
{
    // Both are 0 until OnInitDialog has stored the opening size. Growth is held at 0 or more, so a
    // window smaller than at opening keeps the opening layout.
    if (m_startWidth > 0 || m_startHeight > 0)
        m_anchors.Apply(std::max(0, clientWidth - m_startWidth), std::max(0, clientHeight - m_startHeight));
    if (m_preview.GetWindow()) {
        // Follows the anchors, which resize the preview window; the layers are then handed over
        // again and redrawn at the new size.
        m_preview.Relayout();
        m_preview.SetObjects(&m_layers, 0);
        RedrawPreview();
    }
    return true;
}
