/*
 * Edits the rhinestone settings of the current page's selection and writes them straight into the
 * objects, so a preview is a real change that has to be taken back. The constructor copies the
 * settings of every selected object and its descendants, records their appearance for undo and
 * loads the first settings it finds. Preview and Apply both go through ReadSettings, which
 * refreshes the members from the boxes when a window exists. Finish then either hands the undo
 * action to the host or lets Restore write the copies back. The members hold the values and the
 * controls mirror them, so the window tests let the same methods run without a window.
 */
#include "dialogs/objects/NuboRhinestoneDialog.h"

#include "core/Resources.h"
#include "core/WideStringBuffer.h"
#include "dialogs/objects/NuboTransformDialogs.h"
#include "document/NuboPage.h"
#include "document/NuboRhinestoneLibrary.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "platform/window/CommonControls.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <cmath>
#include <string>

namespace {

constexpr unsigned kRhinestonesLabel = 65850;
constexpr unsigned kStoneSizeColumn = 65851;
constexpr unsigned kPearlPlateColumn = 65852;
constexpr int kMillimetreUnit = 2;
// Typed sizes and spacings above this many millimetres are refused.
constexpr double kLargestTyped = 1000.0;

// Rows must stay in ascending order of size, because FindSizeRow takes the first row that is large
// enough. The position of a row here is also its item index in the list control. From 4.4 mm
// upwards the pearl plate text is empty, and that column stays blank.
const std::vector<RhinestoneSizeRow> kSizeRows = {
    {0.9, u"SS 000", u"PP 1", u"0.80 - 0.90", u"0.032 - 0.035"},
    {1, u"SS 00", u"PP 2", u"0.90 - 1.00", u"0.035 - 0.039"},
    {1.1, u"SS 00", u"PP 3", u"1.00 - 1.10", u"0.039 - 0.043"},
    {1.2, u"SS 1", u"PP 4", u"1.10 - 1.20", u"0.043 - 0.047"},
    {1.3, u"SS 2", u"PP 5", u"1.20 - 1.30", u"0.047 - 0.051"},
    {1.35, u"SS 2", u"PP 6", u"1.30 - 1.35", u"0.051 - 0.053"},
    {1.4, u"SS 3", u"PP 7", u"1.35 - 1.40", u"0.053 - 0.055"},
    {1.5, u"SS 3", u"PP 8", u"1.40 - 1.50", u"0.055 - 0.059"},
    {1.6, u"SS 4", u"PP 9", u"1.50 - 1.60", u"0.059 - 0.063"},
    {1.7, u"SS 4", u"PP 10", u"1.60 - 1.70", u"0.063 - 0.067"},
    {1.8, u"SS 5", u"PP 11", u"1.70 - 1.80", u"0.067 - 0.071"},
    {1.9, u"SS 5", u"PP 12", u"1.80 - 1.90", u"0.071 - 0.075"},
    {2, u"SS 6", u"PP 13", u"1.90 - 2.00", u"0.075 - 0.079"},
    {2.1, u"SS 6", u"PP 14", u"2.00 - 2.10", u"0.079 - 0.083"},
    {2.2, u"SS 7", u"PP 15", u"2.10 - 2.20", u"0.083 - 0.087"},
    {2.3, u"SS 7", u"PP 16", u"2.20 - 2.30", u"0.087 - 0.091"},
    {2.4, u"SS 8", u"PP 17", u"2.30 - 2.40", u"0.091 - 0.095"},
    {2.5, u"SS 8", u"PP 18", u"2.40 - 2.50", u"0.095 - 0.098"},
    {2.6, u"SS 9", u"PP 19", u"2.50 - 2.60", u"0.098 - 0.10"},
    {2.7, u"SS 9", u"PP 20", u"2.60 - 2.70", u"0.10 - 0.106"},
    {2.8, u"SS 10", u"PP 21", u"2.70 - 2.80", u"0.106 - 0.11"},
    {2.9, u"SS 10", u"PP 22", u"2.80 - 2.90", u"0.11"},
    {3, u"SS 11", u"PP 23", u"2.90 - 3.00", u"0.11 - 0.12"},
    {3.2, u"SS 12", u"PP 24", u"3.00 - 3.20", u"0.12 - 0.13"},
    {3.3, u"SS 13", u"PP 25", u"3.20 - 3.30", u"0.13"},
    {3.4, u"SS 13", u"PP 26", u"3.30 - 3.40", u"0.133"},
    {3.5, u"SS 14", u"PP 27", u"3.40 - 3.50", u"0.133 - 0.14"},
    {3.6, u"SS 14", u"PP 28", u"3.50 - 3.60", u"0.14"},
    {3.7, u"SS 15", u"PP 29", u"3.60 - 3.70", u"0.14 - 0.15"},
    {3.8, u"SS 15", u"PP 30", u"3.70 - 3.80", u"0.15"},
    {4, u"SS 16", u"PP 31", u"3.80 - 4.00", u"0.15 - 0.16"},
    {4.1, u"SS 17", u"PP 32", u"4.00 - 4.10", u"0.16"},
    {4.2, u"SS 17", u"PP 33", u"4.10 - 4.20", u"0.16 - 0.17"},
    {4.4, u"SS 18", u"", u"4.20 - 4.40", u"0.17"},
    {4.6, u"SS 19", u"", u"4.40 - 4.60", u"0.17 - 0.18"},
    {4.8, u"SS 20", u"", u"4.60 - 4.80", u"0.18 - 0.19"},
    {4.9, u"SS 21", u"", u"4.80 - 4.90", u"0.19"},
    {5.1, u"SS 22", u"", u"4.90 - 5.10", u"0.19 - 0.20"},
    {5.27, u"SS 23", u"", u"5.10 - 5.27", u"0.20 - 0.21"},
    {5.44, u"SS 24", u"", u"5.27 - 5.44", u"0.21"},
    {5.61, u"SS 25", u"", u"5.44 - 5.61", u"0.22"},
    {5.78, u"SS 26", u"", u"5.61 - 5.78", u"0.22 - 0.23"},
    {5.96, u"SS 27", u"", u"5.78 - 5.96", u"0.23"},
    {6.14, u"SS 28", u"", u"5.96 - 6.14", u"0.23 - 0.24"},
    {6.32, u"SS 29", u"", u"6.14 - 6.32", u"0.24 - 0.25"},
    {6.5, u"SS 30", u"", u"6.32 - 6.50", u"0.25 - 0.26"},
    {6.68, u"SS 31", u"", u"6.50 - 6.68", u"0.26"},
    {6.87, u"SS 32", u"", u"6.68 - 6.87", u"0.26 - 0.27"},
    {7.07, u"SS 33", u"", u"6.87 - 7.07", u"0.27 - 0.28"},
    {7.27, u"SS 34", u"", u"7.07 - 7.27", u"0.28 - 0.29"},
    {7.48, u"SS 35", u"", u"7.27 - 7.48", u"0.29 - 0.30"},
    {7.7, u"SS 36", u"", u"7.48 - 7.70", u"0.30"},
    {7.93, u"SS 37", u"", u"7.70 - 7.93", u"0.30 - 0.31"},
    {8.16, u"SS 38", u"", u"7.93 - 8.16", u"0.31 - 0.32"},
    {8.41, u"SS 39", u"", u"8.16 - 8.41", u"0.32 - 0.33"},
    {8.67, u"SS 40", u"", u"8.41 - 8.67", u"0.33 - 0.34"},
    {8.95, u"SS 41", u"", u"8.67 - 8.95", u"0.34 - 0.35"},
    {9.23, u"SS 42", u"", u"8.95 - 9.23", u"0.35 - 0.36"},
    {9.53, u"SS 43", u"", u"9.23 - 9.53", u"0.36 - 0.38"},
    {9.85, u"SS 44", u"", u"9.53 - 9.85", u"0.38 - 0.39"},
    {10.19, u"SS 45", u"", u"9.85 - 10.19", u"0.39 - 0.40"},
    {10.54, u"SS 46", u"", u"10.19 - 10.54", u"0.40 - 0.41"},
    {10.91, u"SS 47", u"", u"10.54 - 10.91", u"0.41 - 0.43"},
    {11.3, u"SS 48", u"", u"10.91 - 11.30", u"0.43 - 0.45"},
    {11.72, u"SS 49", u"", u"11.30 - 11.72", u"0.45 - 0.46"},
    {11.97, u"SS 50", u"", u"11.72 - 11.97", u"0.46 - 0.47"},
    {13.22, u"SS 55", u"", u"12.97 - 13.22", u"0.51 - 0.52"},
    {14.47, u"SS 60", u"", u"14.22 - 14.47", u"0.56 - 0.57"},
    {15.72, u"SS 65", u"", u"15.47 - 15.72", u"0.57 - 0.62"},
    {16.97, u"SS 70", u"", u"16.72 - 16.97", u"0.66 - 0.67"},
    {18.22, u"SS 75", u"", u"17.97 - 18.22", u"0.71 - 0.72"},
};

// The view points into the buffer, so the buffer has to outlive it. A buffer without text gives an
// empty view instead of a view built on null.
std::u16string_view TextOf(const WideStringBuffer& text)
{
    return text.GetText() ? std::u16string_view(text.GetText()) : std::u16string_view();
}

// Walks the tree in pre-order, so a parent lands in the list before its descendants. Restore
// depends on that order. Null objects are skipped.
void CollectTree(CZR_NuboObject* object,
                 std::vector<std::pair<CZR_NuboObject*, std::optional<CZR_NuboRhinestoneSettings>>>& out)
{
    if (!object)
        return;
    // The settings are copied by value, because a preview later changes the ones the object holds.
    // An object without settings keeps an empty optional, which Restore turns back into "no
    // rhinestones".
    std::optional<CZR_NuboRhinestoneSettings> settings;
    if (const CZR_NuboRhinestoneSettings* own = object->GetRhinestoneSettings())
        settings = *own;
    out.emplace_back(object, settings);
    for (const auto& child : object->GetChildren())
        CollectTree(child.get(), out);
}

std::u16string StringText(unsigned id)
{
    std::u16string text;
    FindStringTableEntry(id, text);
    return text;
}

// Fallback shape when neither the control nor the loaded settings name one. The pointer is
// borrowed from the library's user set; it is null when there is no such set or it has no stones,
// and ReadSettings then refuses.
const CZR_NuboRhinestoneStone* FirstUserStone()
{
    const CZR_NuboRhinestoneSet* set = CZR_NuboRhinestoneLibrary::GetUserRhinestoneSet();
    return set && !set->stones.empty() ? set->stones.front().get() : nullptr;
}

} // namespace

CZR_NuboRhinestoneDialog::CZR_NuboRhinestoneDialog(CZR_NuboObjectsHost& host) : m_host(host)
{
    if (CZR_NuboPage* page = host.GetCurrentPage())
        m_selection = &page->GetSelection();
    if (m_selection)
        for (CZR_NuboObject* object : m_selection->GetObjects())
            CollectTree(object, m_before);
    ResetObjectChangeCounter();
    // The appearance is recorded while the objects are still as the user left them. Recording it
    // at OK would be too late, since a preview would already have replaced the old values.
    m_action = host.NewUndoAction(kRhinestonesLabel, 0);
    if (m_action && m_selection)
        m_selection->RecordAppearanceUndo(m_action.get());
    if (m_action)
        m_action->BeginAction(0);
    // The settings shown are those of the first object without children that has any.
    CZR_NuboRhinestoneSettings found;
    bool mixed = false;
    long count = 0;
    if (m_selection)
        for (CZR_NuboObject* object : m_selection->GetObjects()) {
            CZR_NuboSelection::GetCommonRhinestoneSettings(object, &found, &mixed, &count);
            if (count > 0)
                break;
        }
    // This runs before any window exists, so it only fills the members; OnInitDialog shows them
    // later. Without settings in the selection the defaults of CZR_NuboRhinestoneSettings are
    // used.
    ShowSettings(count > 0 ? &found : nullptr);
}

CZR_NuboRhinestoneDialog::~CZR_NuboRhinestoneDialog()
{
    // Covers a dialog destroyed without OK or Cancel: previewed settings are taken back. After
    // Finish this must not happen, or the settings accepted with OK would be undone.
    if (!m_finished)
        Restore();
}

const std::vector<RhinestoneSizeRow>& CZR_NuboRhinestoneDialog::SizeTable()
{
    return kSizeRows;
}

int CZR_NuboRhinestoneDialog::FindSizeRow(double size)
{
    // Picks the smallest listed size that is not below the wanted one. A size of 1.45 passes over
    // the 1.4 row and stops at index 7, the 1.5 row; 20 lies beyond the last row and falls through
    // to 0.
    for (size_t i = 0; i < kSizeRows.size(); ++i)
        if (kSizeRows[i].size >= size)
            return static_cast<int>(i);
    return 0;
}

bool CZR_NuboRhinestoneDialog::AttachControls()
{
    HWND* dialog = GetWindowPtr();
    const LONG_PTR user = GetUserValue();
    m_list.AttachToDialogItem(kListItem, dialog, user);
    m_sizeBox.AttachToDialogItem(kSizeItem, dialog, user);
    m_spacingBox.AttachToDialogItem(kSpacingItem, dialog, user);
    m_fillBox.AttachToDialogItem(kFillItem, dialog, user);
    m_countLabel.AttachToDialogItem(2095, dialog, user);
    m_countText.AttachToDialogItem(kCountItem, dialog, user);
    m_stones.AttachToDialogItem(kStonesItem, dialog, user);
    m_stoneBar.AttachToDialogItem(kStoneBarItem, dialog, user);
    // The stone control scrolls through m_stoneView, and the view is given m_stoneBar as its
    // vertical bar. A moved bar then reaches the view through the subscription below, which
    // captures this and so relies on the dialog outliving the bar's events.
    m_stones.SetScrollView(&m_stoneView);
    m_stoneView.verticalBar = &m_stoneBar;
    m_stoneBar.positionEvent.Subscribe([this](long) { m_stoneView.ApplyScrollBars(); });
    return true;
}

bool CZR_NuboRhinestoneDialog::InitControls()
{
    m_countLabel.Show(true);
    m_countText.Show(true);
    // The arrows work between 0.001 and 99 in steps of 0.1, a narrower span than typing allows:
    // SetEntry accepts anything above 0 up to kLargestTyped.
    for (CZR_ControlEditBoxMeasure* box : {&m_sizeBox, &m_spacingBox}) {
        box->SetMode(6);
        box->SetUnit(kMillimetreUnit, false);
        box->AddSpinArrows(0.001, 99.0, 0.1);
    }
    if (m_list.GetWindow()) {
        const struct {
            std::u16string title;
            int width;
        } columns[] = {{StringText(kStoneSizeColumn), 80}, {StringText(kPearlPlateColumn), 80}, {u"mm", 100},
                       {u"inch", 100}};
        for (int i = 0; i < 4; ++i) {
            ListViewColumn column;
            column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
            column.format = LVCFMT_LEFT;
            column.width = columns[i].width;
            column.title = WideStringBuffer(columns[i].title.c_str());
            m_list.InsertColumn(i, column);
        }
        // Filling starts from an empty list so that item indexes match the indexes of kSizeRows.
        // OnSizeRowClicked uses the selected index directly to look up the size.
        m_list.DeleteAllItems();
        for (size_t row = 0; row < kSizeRows.size(); ++row) {
            const char16_t* texts[4] = {kSizeRows[row].stoneSize, kSizeRows[row].pearlPlate,
                                        kSizeRows[row].millimetres, kSizeRows[row].inches};
            for (int column = 0; column < 4; ++column) {
                // The item takes a pointer to writable text, while the table holds constant
                // literals, so a local copy is passed. The length counts the terminating null as
                // well.
                std::u16string text = texts[column];
                ListViewItem item;
                item.mask = LVIF_TEXT;
                item.item = static_cast<int>(row);
                item.subItem = column;
                item.text = text.data();
                item.textLength = static_cast<int>(text.size()) + 1;
                // A list view item has to exist before its sub-items can be set. Column 0
                // therefore inserts the row, and columns 1 to 3 fill it in.
                if (column == 0)
                    m_list.InsertItem(item);
                else
                    m_list.SetItem(item);
            }
        }
    }
    if (m_stones.GetWindow()) {
        m_stones.Render();
        m_stoneView.UpdateScrollBars(0, 0);
    }
    return true;
}

bool CZR_NuboRhinestoneDialog::OnInitDialog()
{
    AttachControls();
    InitControls();
    // The constructor loaded the values when there were no controls to show them, so they are
    // pushed into the boxes now that the controls are attached and set up.
    ShowValues();
    return true;
}

// Loads a whole set of values into the members and then into the controls. Null stands for the
// default settings, and settings without a stone take the first user stone.
void CZR_NuboRhinestoneDialog::ShowSettings(const CZR_NuboRhinestoneSettings* settings)
{
    const CZR_NuboRhinestoneSettings defaults;
    const CZR_NuboRhinestoneSettings& shown = settings ? *settings : defaults;
    m_size = shown.stoneSize;
    m_spacing = shown.spacing;
    m_fill = shown.fill;
    m_stone = shown.stone ? shown.stone : FirstUserStone();
    // Minus one means that nothing has been counted for these values yet. ShowCount displays it as
    // an empty text, which keeps it apart from a real count of 0.
    m_count = -1;
    m_row = FindSizeRow(m_size);
    ShowValues();
}

void CZR_NuboRhinestoneDialog::ShowValues()
{
    if (!GetWindow())
        return;
    ShowCount();
    // Highlighting a row leaves m_size alone. A size of 1.45 stays 1.45 in the box while the 1.5
    // row is marked as the nearest one above it.
    SelectSizeRow(m_row);
    m_sizeBox.SetDouble(m_size, 0, 2, true);
    m_spacingBox.SetDouble(m_spacing, 0, 2, true);
    if (m_fillBox.GetWindow())
        SendMessageW(m_fillBox.GetWindow(), BM_SETCHECK, m_fill ? BST_CHECKED : BST_UNCHECKED, 0);
    m_stones.SetCurrentStone(m_stone);
}

void CZR_NuboRhinestoneDialog::ShowCount()
{
    if (!m_countText.GetWindow())
        return;
    const std::string digits = m_count >= 0 ? std::to_string(m_count) : std::string();
    // Widening character by character is enough here, because std::to_string yields plain ASCII
    // digits and at most a sign.
    const std::u16string text(digits.begin(), digits.end());
    SetWindowTextW(m_countText.GetWindow(), text.c_str());
}

// Marks a row and scrolls it into view, ignoring an index outside the table. Without a list
// control the index is still stored, so GetSelectedSizeRow and OnSizeRowClicked work without a
// window.
void CZR_NuboRhinestoneDialog::SelectSizeRow(int row)
{
    if (row < 0 || row >= static_cast<int>(kSizeRows.size()))
        return;
    m_row = row;
    if (!m_list.GetWindow())
        return;
    // LVM_SETITEMSTATE reads just the state and stateMask members, so no other field is filled in.
    // Focus moves together with the selection, which makes the arrow keys continue from this row.
    LVITEMW state;
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(m_list.GetWindow(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    SendMessageW(m_list.GetWindow(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), 0);
}

void CZR_NuboRhinestoneDialog::OnSizeRowClicked()
{
    // Without a list control the row last set by SelectSizeRow counts as the clicked one. A list
    // with no selection reports a negative index, and the range test below leaves the size
    // unchanged.
    const int row = m_list.GetWindow() ? m_list.GetSelectedIndex() : m_row;
    if (row < 0 || row >= static_cast<int>(kSizeRows.size()))
        return;
    m_row = row;
    m_size = kSizeRows[static_cast<size_t>(row)].size;
    if (m_sizeBox.GetWindow())
        m_sizeBox.SetDouble(m_size, 0, 2, true);
}

bool CZR_NuboRhinestoneDialog::SetEntry(int id, std::u16string_view text)
{
    const std::optional<double> value = ReadTypedValue(text, 0.0, kLargestTyped);
    // The lower limit handed to ReadTypedValue is 0, so zero itself has to be refused here. The
    // members are written after this test, and a refused text leaves the last good value in place.
    if (!value || *value <= 0.0)
        return false;
    (id == kSizeItem ? m_size : m_spacing) = *value;
    CZR_ControlEditBoxMeasure& box = id == kSizeItem ? m_sizeBox : m_spacingBox;
    if (box.GetWindow())
        box.SetDouble(*value, 0, 2, true);
    return true;
}

// The stone marked in the control wins, then the one loaded or last used, then the first user
// stone. The result can still be null.
const CZR_NuboRhinestoneStone* CZR_NuboRhinestoneDialog::ChosenStone() const
{
    if (m_stones.GetWindow() && m_stones.GetCurrentStone())
        return m_stones.GetCurrentStone();
    return m_stone ? m_stone : FirstUserStone();
}

// Builds one complete set of settings for Preview and Apply. With a window the boxes are read
// again, so text that was refused earlier and still stands in a box stops the action here; without
// one, the members are used as they are.
bool CZR_NuboRhinestoneDialog::ReadSettings(CZR_NuboRhinestoneSettings& out)
{
    if (GetWindow()) {
        for (CZR_ControlEditBoxMeasure* box : {&m_sizeBox, &m_spacingBox}) {
            WideStringBuffer text;
            box->GetText(text);
            if (!SetEntry(box == &m_sizeBox ? kSizeItem : kSpacingItem, TextOf(text)))
                return false;
        }
        m_fill = m_fillBox.GetWindow() && m_fillBox.IsChecked();
    }
    const CZR_NuboRhinestoneStone* stone = ChosenStone();
    // Written as a negated comparison so that a value that is not a number fails as well. The
    // caller's object is assigned only after this test and stays untouched on refusal.
    if (!stone || !(m_size > 0.0) || !(m_spacing > 0.0))
        return false;
    out = CZR_NuboRhinestoneSettings();
    out.stoneSize = m_size;
    out.spacing = m_spacing;
    out.fill = m_fill;
    out.secondFlag = false;
    out.stone = stone;
    m_stone = stone;
    return true;
}

// Writes the settings into the selected objects, takes the number of stones from that same call
// and redraws. It can be repeated, because the copies in m_before date from the opening of the
// dialog and not from the last preview.
bool CZR_NuboRhinestoneDialog::Preview()
{
    CZR_NuboRhinestoneSettings settings;
    if (!m_selection || !ReadSettings(settings))
        return false;
    long count = 0;
    m_selection->SetRhinestoneSettings(&settings, &count);
    // Tells Restore that the objects no longer match m_before. Without it, Cancel would leave the
    // previewed stones in the document.
    m_changed = true;
    m_count = count;
    ShowCount();
    m_host.RedrawCanvas(0);
    return true;
}

bool CZR_NuboRhinestoneDialog::Apply()
{
    CZR_NuboRhinestoneSettings settings;
    if (!ReadSettings(settings))
        return false;
    if (m_selection) {
        // The settings are written again even after a preview, since the boxes may have changed in
        // between. No count is asked for, as the dialog is about to close.
        m_selection->SetRhinestoneSettings(&settings, nullptr);
        m_changed = true;
    }
    m_host.RedrawCanvas(0);
    Finish(IDOK);
    return true;
}

// Does nothing unless settings were written, so cancelling an untouched dialog leaves the objects
// alone. Clearing the flag afterwards keeps a second call from writing everything again.
void CZR_NuboRhinestoneDialog::Restore()
{
    if (!m_changed)
        return;
    // Parents first: a group hands its settings down, and each child then gets its own back.
    for (auto& [object, settings] : m_before)
        object->SetRhinestoneSettings(settings ? &*settings : nullptr, true);
    m_changed = false;
}

void CZR_NuboRhinestoneDialog::Finish(int result)
{
    // The first result stands. Later calls, for example a close after OK, must not push or roll
    // back a second time.
    if (m_finished)
        return;
    m_finished = true;
    m_result = result;
    if (result == IDOK && m_action) {
        // The action is closed before it is handed over. After the move the host owns it and
        // m_action is empty.
        m_action->EndAction(0);
        m_host.PushUndoAction(std::move(m_action));
    } else {
        m_action.reset();
        Restore();
        m_host.RedrawCanvas(0);
    }
    ResetObjectChangeCounter();
    if (m_selection)
        m_host.OnSelectionChanged(m_selection, 0);
    if (GetWindow())
        End(result);
}

bool CZR_NuboRhinestoneDialog::OnCommand(int id, const DialogMessage&)
{
    switch (id) {
    case IDOK:
        // The command counts as handled even when Apply refuses the values; the dialog then simply
        // stays open.
        Apply();
        return true;
    case IDCANCEL:
        Finish(IDCANCEL);
        return true;
    case kPreviewItem:
        Preview();
        return true;
    case kListItem:
        OnSizeRowClicked();
        return true;
    default:
        return false;
    }
}

bool CZR_NuboRhinestoneDialog::OnNotify(int id, NMHDR* header)
{
    // Just a mouse click copies the row's size into the box. The selection made by SelectSizeRow
    // sends other notifications, and reacting to those would overwrite a typed size with the row's
    // size.
    if (id == kListItem && header && header->code == NM_CLICK) {
        OnSizeRowClicked();
        return true;
    }
    return false;
}

// Takes over the text of the size or spacing box when that control reports. A refusal is not
// announced here; it takes effect when ReadSettings reads the box again. Returning false leaves
// the message to further handling.
bool CZR_NuboRhinestoneDialog::OnControlNotify(WPARAM, HWND control)
{
    if (!control)
        return false;
    if (control == m_sizeBox.GetWindow() || control == m_spacingBox.GetWindow()) {
        CZR_ControlEditBoxMeasure& box = control == m_sizeBox.GetWindow() ? m_sizeBox : m_spacingBox;
        WideStringBuffer text;
        box.GetText(text);
        SetEntry(&box == &m_sizeBox ? kSizeItem : kSpacingItem, TextOf(text));
    }
    return false;
}

bool CZR_NuboRhinestoneDialog::OnClose()
{
    Finish(IDCANCEL);
    return true;
}
