/*
 * Lets the user type a material size or a mat size and passes it on in whole thousandths. The
 * material dialog writes through the two references it was built with once both numbers are valid.
 * The mat dialog keeps m_across and m_along in thousandths of an inch whatever unit is shown,
 * hands them to the host in Finish, and edits the custom preset group on the way. Removing presets
 * takes effect in the group at once, so Cancel does not bring them back.
 */
#include "cutui/NuboCustomSizeDialogs.h"

#include "core/TextConversion.h"
#include "core/WideStringBuffer.h"
#include "document/MatPreset.h"
#include "document/NuboDocument.h"
#include "platform/window/Dialog.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

namespace {

// Custom Material Size: "W:" shows the height and "H:" the width, as the window hands them over.
constexpr int kMaterialWEdit = 1419;
constexpr int kMaterialHEdit = 1420;

constexpr int kMatWEdit = 1385;
constexpr int kMatHEdit = 1386;
constexpr int kSavePresetCheck = 1169;
constexpr int kPresetNameEdit = 1599;
constexpr int kPresetList = 1600;
constexpr int kUnitList = 1807;
constexpr int kRemoveButton = 1885;
constexpr int kRemoveAllButton = 1886;

constexpr unsigned kPresetColumnText = 712;
constexpr int kPresetColumnWidth = 200;
// A preset row's text, in characters.
constexpr size_t kPresetRowLimit = 128;
constexpr double kSpinStep = 1.0;

constexpr unsigned kInvalidInputCaption = 180;
constexpr unsigned kMatSizeRangeText = 481;
constexpr unsigned kPresetNameMissingText = 639;
constexpr unsigned kPresetExistsText = 641;

// Factor from inches to the unit of index 0 inches, 1 centimetres, 2 millimetres.
double UnitFactor(int unit)
{
    // An index other than 1 or 2 counts as inches.
    return unit == 1 ? 2.54 : unit == 2 ? 25.4 : 1.0;
}

// The edit's number in the C locale; false for empty or other text.
bool ReadNumber(HWND dialog, int id, double& value)
{
    char16_t text[64] = {};
    GetDlgItemTextW(dialog, id, text, 64);
    const std::string narrow = Utf16ToUtf8(text);
    // std::from_chars does not skip leading white space, so the spaces are stepped over here.
    size_t start = narrow.find_first_not_of(' ');
    if (start == std::string::npos)
        return false;
    const char* end = narrow.data() + narrow.size();
    // Parsing ignores the user's locale: "1.5" is read, while "1,5" stops at the comma and is
    // refused by the loop below.
    const auto [rest, error] = std::from_chars(narrow.data() + start, end, value);
    // from_chars accepts "inf" and "nan", which no size can be.
    if (error != std::errc() || !std::isfinite(value))
        return false;
    // Trailing spaces are allowed, other text is not. By now value is already written, so "12 x"
    // returns false with value at 12.
    for (const char* p = rest; p != end; ++p)
        if (*p != ' ')
            return false;
    return true;
}

void ShowNumber(HWND dialog, int id, double value)
{
    WideStringBuffer text;
    // Two decimals are shown, so 8267 thousandths reads 8.27.
    text.Format(u"%.2f", value);
    SetDlgItemTextW(dialog, id, text.GetText());
}

} // namespace

// ---- Custom Material Size -----------------------------------------------------------------------------------------------

CZR_NuboCustomMaterialSizeDialog::CZR_NuboCustomMaterialSizeDialog(int32_t& first, int32_t& second)
    : m_first(first), m_second(second)
{
}

bool CZR_NuboCustomMaterialSizeDialog::OnInitDialog()
{
    for (auto [box, id] : {std::pair{&m_widthBox, kMaterialWEdit}, {&m_heightBox, kMaterialHEdit}}) {
        // A box that cannot be attached goes without its arrows and decimal mode; the dialog opens
        // all the same.
        if (!box->AttachToDialogItem(id, GetWindowPtr(), GetUserValue()))
            continue;
        box->SetMode(CZR_ControlEditBox::kDecimal);
        box->AddSpinArrows(kSmallestCustomMaterial, kLargestCustomMaterial, kSpinStep);
    }
    LoadSettings();
    return true;
}

void CZR_NuboCustomMaterialSizeDialog::LoadSettings()
{
    ShowNumber(GetWindow(), kMaterialWEdit, m_first / 1000.0);
    ShowNumber(GetWindow(), kMaterialHEdit, m_second / 1000.0);
}

bool CZR_NuboCustomMaterialSizeDialog::SaveSettings()
{
    double width = 0;
    double height = 0;
    // Both numbers are read and checked before either reference is written, so the caller never
    // gets half a size.
    if (!ReadNumber(GetWindow(), kMaterialWEdit, width) || !ReadNumber(GetWindow(), kMaterialHEdit, height))
        return false;
    auto inRange = [](double value) { return value >= kSmallestCustomMaterial && value <= kLargestCustomMaterial; };
    if (!inRange(width) || !inRange(height))
        return false;
    // The cast cuts off the fraction, and the small addend makes up for binary rounding: 1.005 *
    // 1000.0 comes out just below 1005 and would otherwise be stored as 1004.
    m_first = static_cast<int32_t>(width * 1000.0 + 1e-6);
    m_second = static_cast<int32_t>(height * 1000.0 + 1e-6);
    return true;
}

bool CZR_NuboCustomMaterialSizeDialog::OnCommand(int id, const DialogMessage&)
{
    if (id == IDOK) {
        // A refused size leaves the dialog open, yet the command still counts as handled.
        if (SaveSettings())
            End(IDOK);
        return true;
    }
    if (id == IDCANCEL) {
        End(IDCANCEL);
        return true;
    }
    return false;
}

// ---- Custom Mat Size ----------------------------------------------------------------------------------------------------

CZR_NuboCustomMatSizeDialog::CZR_NuboCustomMatSizeDialog(CZR_NuboMatSizeHost& host) : m_host(host) {}

bool CZR_NuboCustomMatSizeDialog::OnInitDialog()
{
    // The order matters: controls are attached before use, the column exists before FillPresetList
    // adds rows, and the unit list is filled before LoadSettings selects an entry in it.
    AttachControls();
    InitControls();
    ListViewColumn column;
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.format = LVCFMT_LEFT;
    column.width = kPresetColumnWidth;
    column.title = WideStringBuffer(kPresetColumnText);
    m_presetList.InsertColumn(0, column);
    FillPresetList();
    LoadSettings();
    return true;
}

bool CZR_NuboCustomMatSizeDialog::AttachControls()
{
    bool all = true;
    for (auto [control, id] : {std::pair<CZR_Control*, int>{&m_acrossBox, kMatWEdit},
                               {&m_alongBox, kMatHEdit},
                               {&m_presetList, kPresetList}})
        all = control->AttachToDialogItem(id, GetWindowPtr(), GetUserValue()) && all;
    return all;
}

bool CZR_NuboCustomMatSizeDialog::InitControls()
{
    HWND dialog = GetWindow();
    for (auto [box, largest] :
         {std::pair{&m_acrossBox, m_host.GetLargestAcross()}, {&m_alongBox, m_host.GetLargestAlong()}}) {
        box->SetMode(CZR_ControlEditBox::kDecimal);
        // These ranges are in inches and provisional; LoadSettings replaces them through
        // SetSpinRanges once the unit is known.
        box->AddSpinArrows(1.0, largest / 1000.0, kSpinStep);
    }
    SendDlgItemMessageW(dialog, kUnitList, CB_RESETCONTENT, 0, 0);
    // The order of these strings defines m_unit: 0 inches, 1 centimetres, 2 millimetres.
    // UnitFactor and the preset formats rely on the same indexes.
    for (const char16_t* unit : {u"inches", u"cm", u"mm"})
        SendDlgItemMessageW(dialog, kUnitList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(unit));
    SetDlgItemTextW(dialog, kPresetNameEdit, u"");
    // The name box stays disabled until the save check box is ticked.
    EnableWindow(GetDlgItem(dialog, kPresetNameEdit), FALSE);
    CheckDlgButton(dialog, kSavePresetCheck, BST_UNCHECKED);
    return true;
}

void CZR_NuboCustomMatSizeDialog::LoadSettings()
{
    CZR_NuboDocument* document = m_host.GetMatDocument();
    // The document keeps 0 inches, 1 millimetres, 2 centimetres; the list reads inches, cm, mm.
    const int32_t units = document ? document->GetUnits() : 0;
    m_unit = units == 1 ? 2 : units == 2 ? 1 : 0;
    SendDlgItemMessageW(GetWindow(), kUnitList, CB_SETCURSEL, static_cast<WPARAM>(m_unit), 0);
    // Across is the document's mat height and along its mat width. Without a document both start
    // at 12 inches.
    m_across = document ? document->GetMatHeight() : 12000;
    m_along = document ? document->GetMatWidth() : 12000;
    SetSpinRanges();
    // From thousandths of an inch to the shown unit: 12000 in millimetres is 12 * 25.4, shown as
    // 304.80.
    ShowValues(m_across / 1000.0 * UnitFactor(m_unit), m_along / 1000.0 * UnitFactor(m_unit));
    // No preset row is selected yet, so there is nothing to remove.
    EnableWindow(GetDlgItem(GetWindow(), kRemoveButton), FALSE);
}

void CZR_NuboCustomMatSizeDialog::SetSpinRanges()
{
    // The arrows step the number as shown, so their ends follow the unit: 1 inch and the largest
    // mat side read in inches would stop a millimetre value at 1200 and take it down to 1.
    const double factor = UnitFactor(m_unit);
    m_acrossBox.SetRange(factor, m_host.GetLargestAcross() / 1000.0 * factor, kSpinStep);
    m_alongBox.SetRange(factor, m_host.GetLargestAlong() / 1000.0 * factor, kSpinStep);
}

void CZR_NuboCustomMatSizeDialog::ShowValues(double across, double along)
{
    ShowNumber(GetWindow(), kMatWEdit, across);
    ShowNumber(GetWindow(), kMatHEdit, along);
}

void CZR_NuboCustomMatSizeDialog::ConvertUnits(double& across, double& along, int from, int to)
{
    if (from == to)
        return;
    // Goes through inches: from millimetres to centimetres the factor is 2.54 / 25.4, so 304.8
    // becomes 30.48.
    const double factor = UnitFactor(to) / UnitFactor(from);
    across *= factor;
    along *= factor;
}

void CZR_NuboCustomMatSizeDialog::OnUnitChanged()
{
    const int unit = static_cast<int>(SendDlgItemMessageW(GetWindow(), kUnitList, CB_GETCURSEL, 0, 0));
    // CB_GETCURSEL gives a negative value when nothing is selected. Choosing the current unit
    // again returns too, which leaves the typed text as it is.
    if (unit < 0 || unit > 2 || unit == m_unit)
        return;
    double across = 0;
    double along = 0;
    // The results are not checked: an empty box counts as 0 and shows as 0.00 in the new unit.
    ReadNumber(GetWindow(), kMatWEdit, across);
    ReadNumber(GetWindow(), kMatHEdit, along);
    // The conversion needs the old unit, so it comes before m_unit changes; SetSpinRanges reads
    // the new one, so it comes after.
    ConvertUnits(across, along, m_unit, unit);
    m_unit = unit;
    SetSpinRanges();
    ShowValues(across, along);
}

void CZR_NuboCustomMatSizeDialog::FillPresetList()
{
    // Emptied before the group is looked up, so a missing group leaves an empty list and not old
    // rows.
    m_presetList.DeleteAllItems();
    CZR_NuboMatPresetGroup* group = GetCustomMatGroup();
    if (!group)
        return;
    int row = 0;
    for (const auto& preset : group->presets) {
        static constexpr const char16_t* kFormats[] = {u"%s (%.2f x %.2f inch)", u"%s (%.2f x %.2f cm)",
                                                       u"%s (%.2f x %.2f mm)"};
        // The unit indexes kFormats, so a preset with another value is left out of the list.
        if (preset->unit < 0 || preset->unit > 2)
            continue;
        double across = 0;
        double along = 0;
        preset->GetSize(preset->unit, across, along);
        WideStringBuffer text;
        text.Format(kFormats[preset->unit], preset->name.GetText(), across, along);
        std::u16string shown = text.GetText() ? text.GetText() : u"";
        if (shown.size() > kPresetRowLimit) {
            // Never half of a surrogate pair at the cut.
            const bool splitsPair = shown[kPresetRowLimit - 1] >= 0xD800 && shown[kPresetRowLimit - 1] <= 0xDBFF;
            shown.resize(splitsPair ? kPresetRowLimit - 1 : kPresetRowLimit);
        }
        ListViewItem item;
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.item = row;
        item.text = shown.data();
        // The length includes the terminating null.
        item.textLength = static_cast<int>(shown.size()) + 1;
        // The row carries the preset's address without owning it, so the list must be refilled
        // when presets go; GetSelectedPreset looks the address up again before using it.
        item.parameter = reinterpret_cast<LPARAM>(preset.get());
        // The row number moves on after a successful insert alone, which keeps the rows without
        // gaps.
        if (m_presetList.InsertItem(item) >= 0)
            ++row;
    }
}

// Compares addresses and does not follow the one stored in the row, so a row whose preset has gone
// yields null.
CZR_NuboMatPreset* CZR_NuboCustomMatSizeDialog::GetSelectedPreset()
{
    CZR_NuboMatPresetGroup* group = GetCustomMatGroup();
    const int row = m_presetList.GetSelectedIndex();
    if (!group || row < 0)
        return nullptr;
    ListViewItem item;
    item.mask = LVIF_PARAM;
    item.item = row;
    if (!m_presetList.GetItem(item))
        return nullptr;
    // The row's preset only while the group still holds it.
    for (const auto& preset : group->presets)
        if (reinterpret_cast<LPARAM>(preset.get()) == item.parameter)
            return preset.get();
    return nullptr;
}

void CZR_NuboCustomMatSizeDialog::UpdateRemoveButton()
{
    EnableWindow(GetDlgItem(GetWindow(), kRemoveButton), GetSelectedPreset() != nullptr);
}

// True tells OnCommand to finish the dialog. False keeps it open, or means that OnReplaceAnswer
// has already finished it.
bool CZR_NuboCustomMatSizeDialog::SaveSettings()
{
    double across = 0;
    double along = 0;
    const bool numbers = ReadNumber(GetWindow(), kMatWEdit, across) && ReadNumber(GetWindow(), kMatHEdit, along);
    const double factor = UnitFactor(m_unit);
    // Back to thousandths of an inch. The cap of 1e6 inches holds a huge entry to 1e9, which fits
    // int32_t, where casting a larger double would be undefined. Numbers that cannot be read
    // become 0.
    const int32_t acrossUnits = numbers ? static_cast<int32_t>(std::min(across / factor, 1e6) * 1000.0) : 0;
    const int32_t alongUnits = numbers ? static_cast<int32_t>(std::min(along / factor, 1e6) * 1000.0) : 0;
    const int32_t largestAcross = m_host.GetLargestAcross();
    const int32_t largestAlong = m_host.GetLargestAlong();
    const bool acrossBad = acrossUnits < kSmallestMatSide || acrossUnits > largestAcross;
    if (acrossBad || alongUnits < kSmallestMatSide || alongUnits > largestAlong) {
        // One message covers both sides, and the across limit is named first when both are out of
        // range. The limits are multiplied by the factor so that they read in the unit on screen:
        // 1 inch appears as 25.4 for millimetres.
        const double largest = (acrossBad ? largestAcross : largestAlong) / 1000.0;
        auto request = std::make_unique<MessageBoxRequest>(GetWindow(), MB_ICONEXCLAMATION);
        MessageBoxWithRequest(std::move(request), kInvalidInputCaption, kMatSizeRangeText, 1.0 * factor,
                              largest * factor);
        return false;
    }
    // Set before the preset is dealt with, because SavePreset and Finish take the size from these
    // members.
    m_across = acrossUnits;
    m_along = alongUnits;
    if (IsDlgButtonChecked(GetWindow(), kSavePresetCheck) != BST_CHECKED)
        return true;
    char16_t name[128] = {};
    GetDlgItemTextW(GetWindow(), kPresetNameEdit, name, 128);
    if (!name[0]) {
        MessageBoxError(GetWindow(), kInvalidInputCaption, kPresetNameMissingText);
        return false;
    }
    CZR_NuboMatPresetGroup* group = GetCustomMatGroup();
    // A name not yet in use is saved without a question, and the caller then finishes the dialog.
    if (!group || !group->FindByName(name)) {
        SavePreset(false);
        return true;
    }
    // Starts as cancel, so a message box that writes no answer replaces nothing.
    int32_t answer = IDCANCEL;
    auto request = std::make_unique<MessageBoxRequest>(
        GetWindow(), MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_SETFOREGROUND, nullptr, &answer);
    MessageBoxWithRequest(std::move(request), kInvalidInputCaption, kPresetExistsText, name);
    OnReplaceAnswer(answer);
    // After Yes, OnReplaceAnswer has already called Finish; returning true would make OnCommand
    // call it a second time. After No or Cancel the dialog stays open for another name.
    return false;
}

void CZR_NuboCustomMatSizeDialog::OnReplaceAnswer(int button)
{
    if (button != IDYES)
        return;
    SavePreset(true);
    Finish(IDOK);
}

void CZR_NuboCustomMatSizeDialog::SavePreset(bool replace)
{
    CZR_NuboMatPresetGroup* group = GetCustomMatGroup();
    // The group is created with the first preset that is saved.
    if (!group)
        group = CreateCustomMatGroup();
    if (!group)
        return;
    char16_t name[128] = {};
    GetDlgItemTextW(GetWindow(), kPresetNameEdit, name, 128);
    // Replacing keeps the preset object and its name and overwrites unit and size. If the name is
    // not found after all, a new preset is added.
    CZR_NuboMatPreset* preset = replace ? group->FindByName(name) : nullptr;
    if (!preset) {
        auto added = std::make_unique<CZR_NuboMatPreset>();
        added->name = WideStringBuffer(name);
        // The raw pointer is taken before the move, since added is empty afterwards.
        preset = added.get();
        group->Add(std::move(added));
    }
    preset->unit = m_unit;
    // The size is kept in thousandths of an inch, with across in width and along in height; unit
    // records what the dialog was showing.
    preset->width = m_across;
    preset->height = m_along;
    // The menu is rebuilt here at once, so saving does not need to set m_presetsChanged.
    m_host.RebuildMatSizeMenu();
}

void CZR_NuboCustomMatSizeDialog::RemovePreset()
{
    CZR_NuboMatPreset* preset = GetSelectedPreset();
    if (!preset)
        return;
    // The group cannot be null here: GetSelectedPreset found the preset in it.
    GetCustomMatGroup()->Remove(preset);
    // The rows hold preset addresses, so they are rebuilt as soon as one is gone.
    FillPresetList();
    // Rebuilding the host's menu waits for Finish, so several removals cost one rebuild.
    m_presetsChanged = true;
    EnableWindow(GetDlgItem(GetWindow(), kRemoveButton), FALSE);
}

void CZR_NuboCustomMatSizeDialog::Finish(int code)
{
    if (code == IDOK)
        m_host.ApplyMatSize(m_across, m_along);
    // Done after Cancel as well, because removed presets are already out of the group and the menu
    // would still list them.
    if (m_presetsChanged)
        m_host.RebuildMatSizeMenu();
    End(code);
}

bool CZR_NuboCustomMatSizeDialog::OnCommand(int id, const DialogMessage& message)
{
    // For a control's message the high word of wParam is the notification code.
    const WORD code = HIWORD(message.wParam);
    switch (id) {
    case IDOK:
        if (SaveSettings())
            Finish(IDOK);
        return true;
    case IDCANCEL:
        Finish(IDCANCEL);
        return true;
    case kSavePresetCheck:
        EnableWindow(GetDlgItem(GetWindow(), kPresetNameEdit),
                     IsDlgButtonChecked(GetWindow(), kSavePresetCheck) == BST_CHECKED);
        return true;
    case kPresetList:
        UpdateRemoveButton();
        return true;
    case kUnitList:
        // The list sends other notifications too, such as opening and closing; these are taken
        // without action.
        if (code == CBN_SELCHANGE)
            OnUnitChanged();
        return true;
    case kRemoveButton:
        RemovePreset();
        return true;
    case kRemoveAllButton:
        // Clears without asking. With no group there is nothing to clear, and the refill below
        // just empties the list.
        if (CZR_NuboMatPresetGroup* group = GetCustomMatGroup())
            group->Clear();
        FillPresetList();
        m_presetsChanged = true;
        UpdateRemoveButton();
        return true;
    default:
        return false;
    }
}

bool CZR_NuboCustomMatSizeDialog::OnNotify(int id, NMHDR* header)
{
    // A click, and a selection moved by the keyboard, both land in LVN_ITEMCHANGED or NM_CLICK.
    if (id != kPresetList || !header || (header->code != NM_CLICK && header->code != LVN_ITEMCHANGED))
        return false;
    // Asks the list for its selection again and does not use the header's row, so a click on empty
    // space disables the button when no row is left selected.
    UpdateRemoveButton();
    return true;
}
