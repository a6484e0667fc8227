/*
 * Implements the panes of the project info dialog. The notes pane copies five text fields between
 * the document and its boxes and writes back only those the user changed. The three inventories
 * share a base class that lists the pages, counts a page when it is first asked for, keeps the
 * result and turns it into list rows; the derived panes supply the counting, columns, row texts
 * and total. InitControls has to run before LoadSettings, because it creates the columns and the
 * slots for the page results.
 */
#include "dialogs/files/NuboProjectInfoPanes.h"

#include "dialogs/files/NuboProjectInfoDialog.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "operations/effects/NuboObjectUtilsRhinestoneCounter.h"
#include "operations/tree/NuboObjectUtilsCounters.h"
#include "platform/window/CommonControls.h"
#include "platform/window/Dialog.h"
#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "text/NuboFontManager.h"
#include "ui/controls/SwatchPicture.h"

namespace {

constexpr unsigned kAllPagesText = 64406;
constexpr unsigned kColorColumn = 727;
constexpr unsigned kNameColumn = 659;
constexpr int kSwatchSize = 16;

// On Windows long and int are both 32 bits wide, so the cast loses nothing.
std::u16string NumberText(long value)
{
    WideStringBuffer text;
    (void)text.Format(u"%d", static_cast<int>(value));
    return text.ToWString();
}

} // namespace

// Prints the lowest byte first, which is red in a Windows colour value: 0x00332211 becomes "11 22
// 33". The top byte is ignored.
std::u16string ColourText(uint32_t colour)
{
    WideStringBuffer text;
    (void)text.Format(u"%02X %02X %02X", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    return text.ToWString();
}

// The caller owns the returned bitmap and has to delete it; null means that no picture could be
// created.
HBITMAP CreateColorSwatchBitmap(uint32_t colour)
{
    SwatchPicture picture;
    if (!picture.Create(kSwatchSize, kSwatchSize, true))
        return nullptr;
    // A COLORREF must have a zero top byte, so anything stored there is masked off.
    picture.Fill(static_cast<COLORREF>(colour & 0xFFFFFF));
    return picture.Release();
}

// ---- Notes -----------------------------------------------------------------------------------------------------

CZR_NuboProjectInfoPane_Notes::CZR_NuboProjectInfoPane_Notes(CZR_NuboProjectInfoDialog* dialog) : m_dialog(dialog) {}

bool CZR_NuboProjectInfoPane_Notes::AttachControls()
{
    HWND window = GetWindow();
    // The position in this array ties a box to its field. LoadSettings and SaveSettings list the
    // fields in the same order, and a change in one place needs the same change in the others.
    const int ids[5] = {kTitleItem, kAuthorItem, kEmailItem, kWebsiteItem, kNotesItem};
    for (int i = 0; i < 5; ++i)
        (void)m_boxes[i].AttachToDialogItem(ids[i], &window, 0);
    return true;
}

void CZR_NuboProjectInfoPane_Notes::LoadSettings()
{
    CZR_NuboDocument* document = m_dialog ? m_dialog->GetDocument() : nullptr;
    if (!document)
        return;
    CZR_NuboProjectInfo& info = document->GetProjectInfo();
    const WideStringBuffer* fields[5] = {&info.title, &info.author, &info.email, &info.website, &info.notes};
    for (int i = 0; i < 5; ++i) {
        const char16_t* text = fields[i]->GetText() ? fields[i]->GetText() : u"";
        (void)m_boxes[i].SetText(text, true);
        // Reads the text back from the box, since the box may hold something other than what was
        // set, such as a shortened text. SaveSettings compares with this value to tell whether the
        // user typed anything.
        WideStringBuffer shown;
        m_boxes[i].GetText(shown);
        m_shown[i] = shown.ToWString();
    }
}

bool CZR_NuboProjectInfoPane_Notes::SaveSettings()
{
    CZR_NuboDocument* document = m_dialog ? m_dialog->GetDocument() : nullptr;
    // Having nothing to store counts as success; otherwise OK could not close the dialog.
    if (!document)
        return true;
    CZR_NuboProjectInfo& info = document->GetProjectInfo();
    WideStringBuffer* fields[5] = {&info.title, &info.author, &info.email, &info.website, &info.notes};
    // A box the user has emptied differs from the text shown at first, so its field becomes empty
    // as well.
    for (int i = 0; i < 5; ++i) {
        WideStringBuffer typed;
        m_boxes[i].GetText(typed);
        // A field longer than its box can show stays whole as long as the user leaves the box alone.
        if (typed.ToWString() == m_shown[i])
            continue;
        (void)fields[i]->Assign(typed.GetText() ? typed.GetText() : u"");
    }
    return true;
}

// ---- Inventories -----------------------------------------------------------------------------------------------

CZR_NuboProjectInfoPane_Inventory::CZR_NuboProjectInfoPane_Inventory(CZR_NuboProjectInfoDialog* dialog, int listId,
                                                                     int countId, int viewId)
    : m_dialog(dialog), m_listId(listId), m_countId(countId), m_viewId(viewId)
{
}

CZR_NuboProjectInfoPane_Inventory::~CZR_NuboProjectInfoPane_Inventory()
{
    if (m_swatches)
        ImageList_Destroy(m_swatches);
}

bool CZR_NuboProjectInfoPane_Inventory::AttachControls()
{
    HWND window = GetWindow();
    (void)m_pageList.AttachToDialogItem(m_listId, &window, 0);
    (void)m_view.AttachToDialogItem(m_viewId, &window, 0);
    return true;
}

bool CZR_NuboProjectInfoPane_Inventory::InitControls()
{
    // Serves as both the insert position and the subitem number, so the texts from RowTexts have
    // to follow the order of Columns.
    int position = 0;
    for (const Column& column : Columns()) {
        ListViewColumn win;
        win.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        win.width = column.width;
        // A nonzero titleId names a string resource; with zero the literal title is used, as for
        // "Shapes".
        if (column.titleId)
            (void)win.title.LoadResourceString(column.titleId);
        else
            (void)win.title.Assign(column.title);
        win.subItem = position;
        (void)m_view.InsertColumn(position++, win);
    }
    // Created once, even if InitControls runs again. The list starts with room for 64 swatches and
    // grows by 64 when full.
    if (HasSwatches() && !m_swatches) {
        m_swatches = ImageList_Create(kSwatchSize, kSwatchSize, ILC_COLOR32, 64, 64);
        m_view.SetImageList(m_swatches);
        if (m_view.GetWindow())
            SendMessageW(m_view.GetWindow(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_swatches));
    }
    (void)m_pageList.AddStringId(kAllPagesText);
    // The all-pages choice takes entry 0 of the page list, so page i is entry i + 1 while its
    // result sits at m_pageResults[i]. The slots start out null, meaning not counted yet.
    m_pageResults.clear();
    m_allPages.reset();
    if (CZR_NuboDocument* document = m_dialog ? m_dialog->GetDocument() : nullptr)
        for (const auto& page : document->GetPages()) {
            (void)m_pageList.AddString(page->GetName().GetText() ? page->GetName().GetText() : u"");
            m_pageResults.emplace_back();
        }
    return true;
}

void CZR_NuboProjectInfoPane_Inventory::LoadSettings()
{
    CZR_NuboDocument* document = m_dialog ? m_dialog->GetDocument() : nullptr;
    // With no document or no pages the list is emptied and the total is worked out from an empty
    // result.
    if (!document || m_pageResults.empty()) {
        ShowResult(InventoryResult());
        return;
    }
    // Zero stands for no current page found. If the third page is current, i is 2, the choice
    // becomes 3 and its result is at index 2.
    int choice = 0;
    for (size_t i = 0; i < document->GetPages().size(); ++i)
        if (document->GetPages()[i].get() == document->GetCurrentPage())
            choice = static_cast<int>(i) + 1;
    // Without a current page the first page is selected and nothing is shown.
    if (choice == 0) {
        (void)m_pageList.SetSelection(1);
        ShowResult(InventoryResult());
        return;
    }
    (void)m_pageList.SetSelection(choice);
    // The current page is counted afresh each time the dialog opens.
    m_pageResults[static_cast<size_t>(choice - 1)].reset();
    ShowChoice(choice);
}

// Returns a pointer into the results this pane keeps, so it is good only until that slot is reset
// or the pages are listed again. It is null without a document or for a choice past the last page.
const InventoryResult* CZR_NuboProjectInfoPane_Inventory::ResultOf(int choice)
{
    CZR_NuboDocument* document = m_dialog ? m_dialog->GetDocument() : nullptr;
    if (!document)
        return nullptr;
    auto countPage = [&](size_t index) -> const InventoryResult* {
        if (index >= m_pageResults.size())
            return nullptr;
        // A page without any entries still gets a result object, so it is not counted again each
        // time it is chosen.
        if (!m_pageResults[index]) {
            auto result = std::make_unique<InventoryResult>();
            CountPage(document->GetPage(index), *result);
            ++m_pagesCounted;
            m_pageResults[index] = std::move(result);
        }
        return m_pageResults[index].get();
    };
    // Anything not above zero falls through to the sum of all pages; OnCommand therefore filters
    // out a negative selection first.
    if (choice > 0)
        return countPage(static_cast<size_t>(choice - 1));
    // Adds up the page results, counting only pages not yet visited. A colour on 3 shapes of one
    // page and 4 of another ends up as one row with 7.
    if (!m_allPages) {
        auto all = std::make_unique<InventoryResult>();
        for (size_t i = 0; i < m_pageResults.size(); ++i)
            if (const InventoryResult* page = countPage(i))
                for (const auto& [key, count] : *page)
                    (*all)[key] += count;
        m_allPages = std::move(all);
    }
    return m_allPages.get();
}

void CZR_NuboProjectInfoPane_Inventory::ShowChoice(int choice)
{
    const InventoryResult* result = ResultOf(choice);
    // A missing result is shown as an empty one, so the rows of the previous choice do not remain.
    ShowResult(result ? *result : InventoryResult());
}

void CZR_NuboProjectInfoPane_Inventory::ClearSwatches()
{
    // The index -1 removes all images. ShowResult deletes the rows first, so no row is left
    // pointing at a removed swatch.
    if (m_swatches)
        ImageList_Remove(m_swatches, -1);
}

void CZR_NuboProjectInfoPane_Inventory::ShowResult(const InventoryResult& result)
{
    (void)m_view.DeleteAllItems();
    ClearSwatches();
    m_rows.clear();
    // What the total means is up to the derived pane: rows for colours and fonts, single stones
    // for rhinestones.
    m_countText = NumberText(CountTotal(result));
    SetDlgItemTextW(GetWindow(), m_countId, m_countText.c_str());
    // Maps a colour to its image index, so rows of the same colour share a swatch. A stone colour
    // in three sizes makes three rows but one image.
    std::map<uint32_t, int> swatchOf;
    int row = 0;
    for (const auto& [key, count] : result) {
        std::vector<std::u16string> texts = RowTexts(key, count);
        ListViewItem item;
        item.mask = LVIF_TEXT;
        item.item = row;
        // The item points into texts instead of holding its own string, so texts must stay alive
        // and unchanged until the row and its subitems are in.
        item.text = texts.empty() ? const_cast<char16_t*>(u"") : texts[0].data();
        if (m_swatches) {
            const uint32_t colour = std::get<0>(key);
            auto found = swatchOf.find(colour);
            if (found == swatchOf.end()) {
                // If the swatch fails, -1 is remembered for the colour: its rows appear without an
                // image and no further attempt is made in this pass.
                int index = -1;
                if (HBITMAP swatch = CreateColorSwatchBitmap(colour)) {
                    index = ImageList_Add(m_swatches, swatch, nullptr);
                    // ImageList_Add copies the bitmap, so the pane's own handle can go at once.
                    DeleteObject(swatch);
                }
                found = swatchOf.emplace(colour, index).first;
            }
            if (found->second >= 0) {
                item.mask |= LVIF_IMAGE;
                item.image = found->second;
            }
        }
        const int index = m_view.InsertItem(item);
        // If the row could not be inserted there is nowhere to put subitems, and the loop is
        // skipped; its texts are still added to m_rows.
        for (size_t column = 1; index >= 0 && column < texts.size(); ++column) {
            ListViewItem sub;
            sub.mask = LVIF_TEXT;
            // Uses the index the list returned, which is where the row really landed.
            sub.item = index;
            sub.subItem = static_cast<int>(column);
            sub.text = texts[column].data();
            (void)m_view.SetItem(sub);
        }
        m_rows.push_back(std::move(texts));
        ++row;
    }
}

bool CZR_NuboProjectInfoPane_Inventory::OnCommand(int id, const DialogMessage& message)
{
    if (id != m_listId || HIWORD(message.wParam) != CBN_SELCHANGE)
        return false;
    const int choice = m_pageList.GetSelection(nullptr);
    // A negative value means that nothing is selected; the list then stays as it is, but the
    // message still counts as handled.
    if (choice >= 0)
        ShowChoice(choice);
    return true;
}

// ---- Colors ----------------------------------------------------------------------------------------------------

CZR_NuboProjectInfoPane_Colors::CZR_NuboProjectInfoPane_Colors(CZR_NuboProjectInfoDialog* dialog)
    : CZR_NuboProjectInfoPane_Inventory(dialog, 1807, 2103, 1600)
{
}

void CZR_NuboProjectInfoPane_Colors::CountPage(CZR_NuboPage* page, InventoryResult& out)
{
    ColorCountTable table;
    CZR_NuboObjectUtilsColorCounter counter;
    // If counting fails, the page's result stays empty and is kept like any other.
    if (!counter.CountPage(page, &table))
        return;
    // Size and name are the same for each key, so the colour alone tells the rows apart.
    for (const auto& [colour, count] : table)
        out[InventoryKey(colour, 0.0, std::u16string())] += count;
}

std::vector<CZR_NuboProjectInfoPane_Inventory::Column> CZR_NuboProjectInfoPane_Colors::Columns() const
{
    return {{kColorColumn, nullptr, 100}, {0, u"Shapes", 100}};
}

std::vector<std::u16string> CZR_NuboProjectInfoPane_Colors::RowTexts(const InventoryKey& key, long count) const
{
    return {ColourText(std::get<0>(key)), NumberText(count)};
}

long CZR_NuboProjectInfoPane_Colors::CountTotal(const InventoryResult& result) const
{
    // The number of different colours, not of shapes: five shapes in two colours give 2.
    return static_cast<long>(result.size());
}

// ---- Fonts -----------------------------------------------------------------------------------------------------

CZR_NuboProjectInfoPane_Fonts::CZR_NuboProjectInfoPane_Fonts(CZR_NuboProjectInfoDialog* dialog)
    : CZR_NuboProjectInfoPane_Inventory(dialog, 2099, 2100, 2101)
{
}

void CZR_NuboProjectInfoPane_Fonts::CountPage(CZR_NuboPage* page, InventoryResult& out)
{
    // A page without a root object yields an empty result.
    if (!page || !page->GetRoot())
        return;
    CZR_NuboFontUseCount table;
    CZR_NuboObjectUtilsFontCounter counter;
    counter.CountFonts(page->GetRoot(), table);
    // Colour and size are fixed at zero here, so there is one row per font name, and its count
    // goes into the Characters column.
    for (const auto& [name, count] : table.Entries())
        out[InventoryKey(0u, 0.0, name)] += count;
}

std::vector<CZR_NuboProjectInfoPane_Inventory::Column> CZR_NuboProjectInfoPane_Fonts::Columns() const
{
    return {{kNameColumn, nullptr, 150}, {0, u"Characters", 150}};
}

std::vector<std::u16string> CZR_NuboProjectInfoPane_Fonts::RowTexts(const InventoryKey& key, long count) const
{
    return {std::get<2>(key), NumberText(count)};
}

long CZR_NuboProjectInfoPane_Fonts::CountTotal(const InventoryResult& result) const
{
    // Counts the fonts, not the characters set in them.
    return static_cast<long>(result.size());
}

// ---- Rhinestones -----------------------------------------------------------------------------------------------

CZR_NuboProjectInfoPane_Rhinestones::CZR_NuboProjectInfoPane_Rhinestones(CZR_NuboProjectInfoDialog* dialog)
    : CZR_NuboProjectInfoPane_Inventory(dialog, 1807, 2102, 1600)
{
}

void CZR_NuboProjectInfoPane_Rhinestones::CountPage(CZR_NuboPage* page, InventoryResult& out)
{
    if (!page || !page->GetRoot())
        return;
    RhinestoneTable table;
    CZR_NuboObjectUtilsRhinestoneCounter::CollectStones(page->GetRoot(), table);
    // Flattens the nested table into keys of colour and size, so stones of one colour in two sizes
    // become two rows. Colours without a size table are passed over.
    for (const auto& [colour, sizes] : table.entries)
        if (sizes)
            for (const auto& [size, count] : *sizes)
                out[InventoryKey(static_cast<uint32_t>(colour), size, std::u16string())] += count;
}

std::vector<CZR_NuboProjectInfoPane_Inventory::Column> CZR_NuboProjectInfoPane_Rhinestones::Columns() const
{
    return {{kColorColumn, nullptr, 100}, {0, u"Size", 100}, {0, u"Stones", 100}};
}

std::vector<std::u16string> CZR_NuboProjectInfoPane_Rhinestones::RowTexts(const InventoryKey& key, long count) const
{
    // Two decimals are for display only, so 2.8 reads "2.80 mm"; the key keeps the unrounded size.
    WideStringBuffer size;
    (void)size.Format(u"%.2f mm", std::get<1>(key));
    return {ColourText(std::get<0>(key)), size.ToWString(), NumberText(count)};
}

long CZR_NuboProjectInfoPane_Rhinestones::CountTotal(const InventoryResult& result) const
{
    // Unlike the other two inventories this adds up the counts: 10 stones of one kind and 5 of
    // another give 15, not 2.
    long total = 0;
    for (const auto& [key, count] : result)
        total += count;
    return total;
}
