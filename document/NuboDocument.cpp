// Documents and the holder of all open documents.

#include "document/NuboDocument.h"
#include "document/NuboObjectImage.h"

#include "core/AppFolders.h"
#include "core/SlotPool.h"
#include "core/TextConversion.h"
#include "document/MoveEntry.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/services/CutterCatalogue.h"
#include "platform/system/FileSystem.h"
#include "platform/system/LargeBlock.h"
#include "platform/system/ProcessInfo.h"
#include "text/NuboTextServices.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// A large document leaves whole slabs of free records behind, and free pages in the heap: they go
// back to the system when its pages go, rather than staying reserved for a document that may
// never come. A small one frees no whole slab, and the heap is not walked for it.
void GiveBackFreedMemory()
{
    if (nubo::GiveBackEmptySlabsIfMuchFreed() > 0)
        nubo::system::GiveBackFreeHeap();
}

// Upper limits for SetMatSize in 1/1000 inch: 1200000 is 1200 inches.
int32_t g_largestMatWidth = 1200000;
int32_t g_largestMatHeight = 1200000;
// Every constructed document takes the next number.
int32_t g_documentCounter = 0;

// Owns each holder from Create until FreeApplicationDocuments. A closed holder stays in the list
// and is merely passed over by GetActiveApplicationDocument.
std::vector<std::unique_ptr<CZR_NuboApplicationDocument>>& Holders()
{
    static std::vector<std::unique_ptr<CZR_NuboApplicationDocument>> holders;
    return holders;
}

constexpr COLORREF kPageColors[kPageColorCount] = {RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),
                                                   RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 0)};

// Tool codes 0 to 30 and the names the project files store; codes without a name are empty.
constexpr const char16_t* kToolNames[] = {u"arrow",         u"arrow_node",     u"text",
                                          u"text_vert",     u"text_path",      nullptr,
                                          u"zoom",          u"zoom_out",       u"hand",
                                          u"draw_bezier",   u"distort",        u"cut",
                                          nullptr,          u"dropper",        u"freehand",
                                          u"lasso",         u"brush",          u"erase",
                                          u"gradient",      u"ruler",          u"crop",
                                          u"shape_rect",    u"shape_circle",   u"shape_star",
                                          nullptr,          u"shape_triangle", u"shape_roundrect",
                                          u"shape_polygon", u"stencil",        u"text_arch",
                                          u"shape_spiral"};
// Taken from the table, now 31. An entry's position is its tool code, so inserting a name in the
// middle would shift every code after it.
constexpr int32_t kToolCount = static_cast<int32_t>(sizeof kToolNames / sizeof kToolNames[0]);

// A size in 1/1000 inch as inches: the whole inches plus the thousandths.
double ThousandthsToInches(int32_t value)
{
    // 8500 gives 8 + 0.5 = 8.5. The remainder keeps the sign, so -1500 gives -1 - 0.5 = -1.5.
    return value / 1000 + (value % 1000) / 1000.0;
}

void SortUnique(std::vector<uint32_t>& list)
{
    // std::unique drops only neighbouring duplicates, so the list has to be sorted first: 7, 3, 7
    // becomes 3, 7.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

} // namespace

// ---- Program-wide values -----------------------------------------------------------------------------

int32_t GetLargestMatWidth()
{
    return g_largestMatWidth;
}
int32_t GetLargestMatHeight()
{
    return g_largestMatHeight;
}

// Raising each limit to kSmallestMatSide keeps at least one size that SetMatSize accepts.
// Documents already larger than the new limits are not resized.
void SetLargestMatSize(int32_t width, int32_t height)
{
    g_largestMatWidth = std::max(width, kSmallestMatSide);
    g_largestMatHeight = std::max(height, kSmallestMatSide);
}

// Null means either a code outside the table or a code without a name, such as 5.
const char16_t* GetToolTypeName(int32_t code)
{
    if (code < 0 || code >= kToolCount)
        return nullptr;
    return kToolNames[code];
}

// The match is exact, including case: "lasso" gives 15. Codes without a name are stepped over,
// since a string view cannot be made from null.
int32_t FindToolType(const char16_t* name)
{
    if (!name)
        return -1;
    for (int32_t code = 0; code < kToolCount; ++code)
        if (kToolNames[code] && std::u16string_view(kToolNames[code]) == name)
            return code;
    return -1;
}

COLORREF GetPageColor(int32_t index)
{
    // The remainder of a negative number is negative in C++, so the count is added and the
    // remainder taken again: with six colours, -1 becomes 5 and 8 becomes 2.
    const int32_t at = ((index % kPageColorCount) + kPageColorCount) % kPageColorCount;
    return kPageColors[at];
}

// The process id in the path keeps running instances apart, and mode 0700 keeps other users out.
// On failure the output path is left as it was.
bool GetProcessUndoFolder(FilePath& out)
{
    FilePath state;
    if (!CZR_NuboAppFolders::GetStateFolder(state))
        return false;
    const std::string folder = state.GetNativePath() + "/ru/" + std::to_string(nubo::system::ProcessId()) + "/1";
    if (nubo::system::MakeDirectories(folder, 0700) != 0)
        return false;
    out.Set(Utf8ToUtf16(folder));
    return true;
}

// ---- Document: life ------------------------------------------------------------------------------------

CZR_NuboDocument::CZR_NuboDocument() : m_documentNumber(++g_documentCounter)
{
    // Reset deletes the auto-save file, so it runs before the path of this run's file is set
    // below.
    Reset();
    // A crashed run's auto-save must still be there at the next start, so it goes to the state
    // folder rather than the temporary one.
    FilePath folder;
    // SetAutoSaveFolder also records the process id. Without a folder only the id is recorded, and
    // no auto-save path is set.
    if (GetProcessUndoFolder(folder))
        SetAutoSaveFolder(folder);
    else
        m_processId = static_cast<int32_t>(nubo::system::ProcessId());
    m_title.Assign(u"Untitled");
}

CZR_NuboDocument::~CZR_NuboDocument()
{
    DeleteAllPages();
    DeleteAutoSaveFile();
    m_undoHistory.reset();
    // DeleteAllPages has already given memory back once, but the undo history can own deleted
    // pages, and those are freed only by the reset just above.
    GiveBackFreedMemory();
}

void CZR_NuboDocument::DeleteAutoSaveFile() const
{
    if (!m_autoSavePath.IsEmpty() && m_autoSavePath.Exists())
        m_autoSavePath.DeleteFile();
}

// The file name carries the process id: process 4321 gets _nuboauto_4321.
void CZR_NuboDocument::SetAutoSaveFolder(const FilePath& folder)
{
    m_processId = static_cast<int32_t>(nubo::system::ProcessId());
    WideStringBuffer name;
    name.Format(u"_nuboauto_%d", m_processId);
    m_autoSavePath.JoinFolder(name.GetText(), folder);
}

// Goes further than Clear: mat, material, orientation, units, tool and insertion point return to
// their starting values and the auto-save file is deleted. The file path, title and project info
// are left alone.
void CZR_NuboDocument::Reset()
{
    m_nextPageNumber = 1;
    m_nextPageNameNumber = 1;
    m_pageColorIndex = 0;
    DeleteAutoSaveFile();
    // Sizes are in 1/1000 inch, so a fresh document has a mat of 12 by 12 inches.
    m_matWidth = m_matHeight = 12000;
    m_materialWidth = m_materialHeight = 12000;
    m_materialX = m_materialY = 0;
    m_orientation = kMatVertical;
    m_units = kDocumentUnitsInches;
    m_toolData.toolCode = 0;
    m_toolData.ResetWorkingState();
    // Has to follow the mat size, from which it is computed, and precede the insertion point,
    // which starts at the cut area's top left corner.
    UpdateCutArea();
    m_insertionX = m_cutLeft;
    m_insertionY = m_cutTop;
    m_currentPage = nullptr;
    DeleteAllPages();
}

// Empties the document for other content but keeps the mat, units, tool and cut area, which Reset
// would put back. Page numbers, page names and page colours start over.
void CZR_NuboDocument::Clear()
{
    m_nextPageNumber = 1;
    m_nextPageNameNumber = 1;
    m_pageColorIndex = 0;
    m_currentPage = nullptr;
    DeleteAllPages();
    m_projectInfo.Reset();
}

void CZR_NuboDocument::SetFilePath(const FilePath& path)
{
    m_filePath = path;
    // The title follows the path, so the "Untitled" given at construction lasts until the first
    // path is set.
    m_title.Assign(path.GetFileName(true).c_str());
}

// Gives the colour at the current index and then advances, wrapping to the first colour after the
// last.
COLORREF CZR_NuboDocument::TakeNextPageColor()
{
    const COLORREF color = GetPageColor(m_pageColorIndex);
    m_pageColorIndex = (m_pageColorIndex + 1) % kPageColorCount;
    return color;
}

// ---- Mat, material and cut area -----------------------------------------------------------------------

void CZR_NuboDocument::GetMatSize(double& width, double& height) const
{
    width = ThousandthsToInches(m_matWidth);
    height = ThousandthsToInches(m_matHeight);
    // The stored size is never turned; it is swapped on reading. A stored 12000 by 24000 reads as
    // 24 by 12 inches while the orientation is vertical.
    if (m_orientation == kMatVertical)
        std::swap(width, height);
}

void CZR_NuboDocument::GetMaterialSize(double& width, double& height) const
{
    width = ThousandthsToInches(m_materialWidth);
    height = ThousandthsToInches(m_materialHeight);
    // Swapped by the same rule as the mat, so both sizes are always given in the same orientation.
    if (m_orientation == kMatVertical)
        std::swap(width, height);
}

// Both sides are checked before anything is stored, so a refused size changes nothing. An accepted
// one also resets the material to the full mat.
bool CZR_NuboDocument::SetMatSize(int32_t width, int32_t height)
{
    if (width < kSmallestMatSide || width > g_largestMatWidth)
        return false;
    if (height < kSmallestMatSide || height > g_largestMatHeight)
        return false;
    m_matWidth = width;
    m_matHeight = height;
    UpdateCutArea();
    m_materialWidth = width;
    m_materialHeight = height;
    return true;
}

bool CZR_NuboDocument::SetMatSizeInches(double width, double height)
{
    // Values no 32-bit size can hold (or not numbers) are refused before they are converted.
    const double limit = 2147483.0;
    // NaN fails every comparison, so the negated tests refuse it. The largest value let through
    // times 1000 stays below 2147483647, which keeps the conversion defined.
    if (!(std::fabs(width) < limit) || !(std::fabs(height) < limit))
        return false;
    // The conversion cuts off and does not round: 8.2999 inches becomes 8299 thousandths.
    return SetMatSize(static_cast<int32_t>(width * 1000.0), static_cast<int32_t>(height * 1000.0));
}

// Without an active cutter, or when its margins cannot be read, the cut area is the whole mat. A
// 12 inch width with margins of 0.25 on both sides gives 0.25 to 11.75. Whatever changes the mat
// size or the catalogue has to call this, because the result is stored.
void CZR_NuboDocument::UpdateCutArea()
{
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
    double bottom = 0.0;
    // GetActiveCutter gives a cutter only when a catalogue is set, so m_catalogue can be used
    // inside without another test.
    if (CZR_NuboCutter* cutter = GetActiveCutter()) {
        // A failed call may have written some of the margins, so all four go back to zero.
        if (!m_catalogue->GetMargins(*cutter, left, right, top, bottom))
            left = right = top = bottom = 0.0;
    }
    const double width = m_matWidth / 1000.0;
    const double height = m_matHeight / 1000.0;
    m_cutLeft = left;
    m_cutTop = top;
    m_cutRight = width - right;
    m_cutBottom = height - bottom;
}

void CZR_NuboDocument::GetCutArea(double& left, double& right, double& top, double& bottom) const
{
    left = m_cutLeft;
    right = m_cutRight;
    top = m_cutTop;
    bottom = m_cutBottom;
}

// The catalogue is kept as a plain pointer and must outlive its use here. Null detaches it, and
// the cut area grows to the whole mat.
void CZR_NuboDocument::SetCutterCatalogueAccess(NuboCutterCatalogueAccess* access)
{
    m_catalogue = access;
    UpdateCutArea();
}

CZR_NuboCutter* CZR_NuboDocument::GetActiveCutter() const
{
    return m_catalogue ? m_catalogue->GetActiveCutter() : nullptr;
}

CZR_NuboRegMarksBase* CZR_NuboDocument::GetActiveRegMarks() const
{
    CZR_NuboCutter* cutter = GetActiveCutter();
    return cutter ? m_catalogue->GetRegMarks(*cutter) : nullptr;
}

void CZR_NuboDocument::SetOrientation(int32_t orientation, bool rotateObjects)
{
    double angle = 0.0;
    // Stays 0 when the orientation does not change, and then no layer is touched.
    if (orientation != m_orientation)
        angle = orientation == kMatHorizontal ? 90.0 : -90.0;
    m_orientation = orientation;
    UpdateCutArea();
    if (!rotateObjects || angle == 0.0)
        return;
    double matWidth = 0.0;
    double matHeight = 0.0;
    // Read after m_orientation has changed, so this is the size of the mat as turned, which the
    // new positions are measured against.
    GetMatSize(matWidth, matHeight);
    for (const auto& page : m_pages) {
        CZR_NuboObjectRoot* root = page->GetRoot();
        if (!root)
            continue;
        for (const auto& layer : root->GetChildren()) {
            double x = 0.0;
            double y = 0.0;
            double w = 0.0;
            double h = 0.0;
            // Position and size are read before the turn, because the formulas below work from the
            // unturned box.
            layer->GetPosition(x, y);
            layer->GetSize(w, h);
            layer->RotateAbout(angle, angle, kMatrixCommit);
            // Turning swaps each box's sides, so the new corner comes from the old far edge. On a
            // mat 12 wide and 12 high, a layer at (1, 2) sized 3 by 4 goes to (12 - 2 - 4, 1) =
            // (6, 1) here, and to (2, 12 - 1 - 3) = (2, 8) in the other direction.
            if (angle < 0.0)
                layer->SetPosition(matWidth - y - h, x);
            else
                layer->SetPosition(y, matHeight - x - w);
        }
    }
}

// ---- Pages ------------------------------------------------------------------------------------------------

long CZR_NuboDocument::IndexOfPage(const CZR_NuboPage* page) const
{
    // Only addresses are compared and the argument is never read, so null or a page of another
    // document simply gives -1.
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].get() == page)
            return static_cast<long>(i);
    return -1;
}

int32_t CZR_NuboDocument::GetCurrentPageIndex() const
{
    const long at = IndexOfPage(m_currentPage);
    // Index 0 also stands for having no current page, so a caller that must tell the two apart has
    // to look at the page itself.
    return at < 0 ? 0 : static_cast<int32_t>(at);
}

// Null clears the current page. A page this document does not own is ignored, and the current page
// stays.
void CZR_NuboDocument::SetCurrentPage(CZR_NuboPage* page)
{
    if (!page || IndexOfPage(page) >= 0)
        m_currentPage = page;
}

CZR_NuboPage* CZR_NuboDocument::FindPage(int32_t number) const
{
    for (const auto& page : m_pages)
        if (page->GetPageNumber() == number)
            return page.get();
    return nullptr;
}

CZR_NuboPage* CZR_NuboDocument::AddPage(bool makeCurrent)
{
    m_pages.push_back(std::make_unique<CZR_NuboPage>(this));
    // The vector holds pointers to pages, so this address stays valid when later additions make
    // the vector grow.
    CZR_NuboPage* page = m_pages.back().get();
    if (makeCurrent)
        m_currentPage = page;
    return page;
}

// On refusal the caller still owns the page; on success its pointer is left empty. A page built
// for another document is refused.
bool CZR_NuboDocument::AppendPage(std::unique_ptr<CZR_NuboPage>& page, bool makeCurrent)
{
    if (!page || page->GetDocument() != this)
        return false;
    m_pages.push_back(std::move(page));
    if (makeCurrent)
        m_currentPage = m_pages.back().get();
    return true;
}

bool CZR_NuboDocument::ReplacePage(std::unique_ptr<CZR_NuboPage>& newPage, int32_t number)
{
    if (!newPage)
        return false;
    for (auto& page : m_pages) {
        if (page->GetPageNumber() != number)
            continue;
        // Asked before the swap, because afterwards the slot holds the new page.
        const bool wasCurrent = page.get() == m_currentPage;
        std::unique_ptr<CZR_NuboPage> old = std::move(page);
        page = std::move(newPage);
        if (wasCurrent)
            m_currentPage = page.get();
        // The old page goes only after the current page has been moved to its successor, so
        // m_currentPage never points at a deleted page.
        old.reset();
        return true;
    }
    return false;
}

bool CZR_NuboDocument::DeletePage(CZR_NuboPage* page, NuboUndoRecorder* undoAction)
{
    if (m_pages.empty())
        return false;
    const long at = IndexOfPage(page);
    if (m_pages.size() >= 2) {
        if (at < 0)
            return false;
        // Cleared first, so that nothing called while the page is recorded or deleted finds it as
        // the current one.
        m_currentPage = nullptr;
        std::unique_ptr<CZR_NuboPage> taken = std::move(m_pages[static_cast<size_t>(at)]);
        m_pages.erase(m_pages.begin() + at);
        // A recorder that cannot keep the page leaves it here, and it goes as it would without undo.
        if (undoAction)
            (void)undoAction->RecordDeletePage(taken, taken->GetPageNumber(), at);
        // Does nothing when the recorder has taken the page, since the pointer is then empty.
        taken.reset();
        CountObjectChange();
        // The page before the deleted one becomes current, whichever was current until now:
        // deleting index 3 selects 2, and deleting index 0 selects the new first page.
        m_currentPage = m_pages[static_cast<size_t>(std::max(at - 1, 0L))].get();
        return true;
    }
    // The only page. A page that is not this document's is not deleted from under its owner.
    if (at < 0)
        return false;
    std::unique_ptr<CZR_NuboPage> taken = std::move(m_pages.front());
    m_pages.clear();
    m_currentPage = nullptr;
    // As in DeletePage: a page the recorder does not take is deleted here.
    if (undoAction)
        (void)undoAction->RecordDeletePage(taken, taken->GetPageNumber(), 0);
    taken.reset();
    // With undo the document gets a fresh page at once, recorded after the deletion so that the
    // step holds both in order. Without undo it is left with no pages.
    if (undoAction) {
        CZR_NuboPage* fresh = AddPage(true);
        undoAction->RecordAddPage(*fresh, fresh->GetPageNumber(), 0);
    }
    CountObjectChange();
    return true;
}

// The pages go without any undo record, and the undo history itself is kept.
void CZR_NuboDocument::DeleteAllPages()
{
    m_currentPage = nullptr;
    m_pages.clear();
    // Closing the only project of the main window keeps this object and comes here.
    GiveBackFreedMemory();
}

// The current page is held by address and not by index, so it stays current when the order
// changes.
bool CZR_NuboDocument::MovePage(long from, long to)
{
    return MoveEntry(m_pages, from, to);
}

void CZR_NuboDocument::CollectFonts(std::vector<uint32_t>& list, uint32_t flags) const
{
    list.clear();
    // Bit 2 limits the search to the current page. Without a current page the list stays empty.
    if (flags & 2) {
        if (m_currentPage)
            m_currentPage->CollectFonts(list);
        return;
    }
    for (const auto& page : m_pages) {
        if (CZR_NuboObjectRoot* root = page->GetRoot()) {
            root->CollectFonts(list, true);
            // Tidied after each page, so the list grows with the number of different fonts and not
            // with every use in a long document.
            SortUnique(list);
        }
    }
    SortUnique(list);
}

void CZR_NuboDocument::RefreshGlyphs(CZR_NuboFontManager* fontManager)
{
    // Pages without a root have no text to look through and are skipped.
    for (const auto& page : m_pages)
        if (CZR_NuboObjectRoot* root = page->GetRoot())
            root->CollectGlyphFonts(fontManager, true);
}

void CZR_NuboDocument::ReplaceFonts(const std::map<std::u16string, std::u16string>& fontMap, uint32_t option)
{
    for (const auto& page : m_pages)
        if (CZR_NuboObjectRoot* root = page->GetRoot())
            root->ReplaceFonts(fontMap, option);
}

// ---- The holder of the documents --------------------------------------------------------------------

void NuboFontManagerDeleter::operator()(CZR_NuboFontManager* fonts) const
{
    // The font manager comes from CreateFontManager and has to go back through its counterpart,
    // not through plain delete.
    if (fonts)
        NuboTextServices::DestroyFontManager(fonts);
}

CZR_NuboApplicationDocument::CZR_NuboApplicationDocument() : m_fontManager(NuboTextServices::CreateFontManager()) {}

// The documents are cleared in the body, before the members are destroyed, so the font manager
// still exists while they are torn down.
CZR_NuboApplicationDocument::~CZR_NuboApplicationDocument()
{
    m_currentDocument = nullptr;
    m_documents.clear();
}

// Gives null while an open holder exists, so there is at most one open at a time.
CZR_NuboApplicationDocument* CZR_NuboApplicationDocument::Create()
{
    if (GetActiveApplicationDocument())
        return nullptr;
    std::unique_ptr<CZR_NuboApplicationDocument> holder(new CZR_NuboApplicationDocument());
    CZR_NuboApplicationDocument* raw = holder.get();
    // Registered before the first document is made, so GetActiveApplicationDocument can already
    // find the holder while that document is being set up.
    Holders().push_back(std::move(holder));
    raw->m_currentDocument = raw->AddDocument(std::make_unique<CZR_NuboDocument>());
    return raw;
}

// Takes ownership and links the document back to this holder. The current document does not
// change; Create sets it separately.
CZR_NuboDocument* CZR_NuboApplicationDocument::AddDocument(std::unique_ptr<CZR_NuboDocument> document)
{
    if (!document)
        return nullptr;
    document->SetApplicationDocument(this);
    m_documents.push_back(std::move(document));
    return m_documents.back().get();
}

// Erasing destroys the document along with its pages and auto-save file. The one before it becomes
// current, whichever was current until now: removing index 2 selects 1, and removing index 0
// selects the new first.
bool CZR_NuboApplicationDocument::DeleteDocument(int32_t number)
{
    for (size_t i = 0; i < m_documents.size(); ++i) {
        if (m_documents[i]->GetDocumentNumber() != number)
            continue;
        m_documents.erase(m_documents.begin() + static_cast<std::ptrdiff_t>(i));
        if (m_documents.empty())
            m_currentDocument = nullptr;
        else
            m_currentDocument = m_documents[i == 0 ? 0 : i - 1].get();
        return true;
    }
    return false;
}

bool CZR_NuboApplicationDocument::MoveDocument(long from, long to)
{
    return MoveEntry(m_documents, from, to);
}

// Goes through every open document, since the same preset can be in use in several. Layers do
// their own replacement, while a preset held by a page's root is compared and changed here, in
// place.
void CZR_NuboApplicationDocument::ReplaceMaterialPreset(const CZR_NuboCutMaterialPreset* source,
                                                        const CZR_NuboCutMaterialPreset* preset)
{
    if (!source || !preset)
        return;
    for (const auto& document : m_documents) {
        NuboCutterCatalogueAccess* catalogue = document->GetCutterCatalogueAccess();
        for (const auto& page : document->GetPages()) {
            CZR_NuboObjectRoot* root = page->GetRoot();
            if (!root)
                continue;
            for (const auto& layer : root->GetChildren())
                layer->ReplaceCutMaterialPreset(source, preset);
            CZR_NuboCutMaterialPreset* held = root->GetCutMaterialPreset();
            // The comparison belongs to the document's catalogue, so without one the root's preset
            // keeps its values.
            if (catalogue && held && catalogue->PresetRefersTo(*held, *preset))
                catalogue->TakePresetValues(*held, *source);
        }
    }
}

CZR_NuboApplicationDocument* GetActiveApplicationDocument()
{
    for (const auto& holder : Holders())
        if (!holder->IsClosed())
            return holder.get();
    return nullptr;
}

// Destroys the holders, closed ones included, with all their documents, so no pointer to any of
// them may be used afterwards.
void FreeApplicationDocuments()
{
    Holders().clear();
}

long RelinkMissingImages(const std::map<std::u16string, NuboMissingImage>& missing)
{
    long relinked = 0;
    // Counts objects and not files: one missing name used by three images adds 3 when all of them
    // reload. The cast gives null for objects that are not images, and those are skipped, as are
    // failed reloads.
    for (const auto& [name, entry] : missing)
        for (CZR_NuboObject* object : entry.objects)
            if (auto* image = dynamic_cast<CZR_NuboObjectImage*>(object);
                image && image->ReloadFromFile(entry.replacement))
                ++relinked;
    return relinked;
}
