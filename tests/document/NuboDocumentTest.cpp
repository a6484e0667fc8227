/*
 * Exercises a document from its empty state through pages, mat size, orientation, fonts and
 * auto-save, and then the holder that owns several documents. Table-driven tests build a new
 * document for each case, so no case depends on the one before. The largest mat size, the
 * application holder and the record pools are shared by the whole process, so the tests that touch
 * them restore, free or measure them explicitly. Page pointers are borrowed from the document,
 * except where an undo recorder takes the page over.
 */
#include "document/NuboDocument.h"

#include "core/SlotPool.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/services/CutterCatalogue.h"
#include "tests/document/PageTestSupport.h"

#include "platform/system/LargeBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace unity_NuboDocumentTest {

namespace {

std::string Utf8(const WideStringBuffer& text)
{
    return text.ToUtf8String();
}

// A cutter catalogue with one active cutter and fixed margins.
class FakeCatalogue : public NuboCutterCatalogueAccess {
public:
    // The address of an int serves as a non-null handle. No cutter exists behind it, so it may be
    // compared and passed on but never dereferenced; the methods of this fake ignore the cutter
    // they are given.
    CZR_NuboCutter* GetActiveCutter() override { return reinterpret_cast<CZR_NuboCutter*>(&m_cutter); }
    bool GetMargins(CZR_NuboCutter&, double& l, double& r, double& t, double& b) override
    {
        // Four different margins make a swapped side show up in the cut area checks.
        l = 0.5, r = 0.25, t = 0.75, b = 1.0;
        return true;
    }
    CZR_NuboRegMarksBase* GetRegMarks(CZR_NuboCutter&) override { return nullptr; }
    bool PresetRefersTo(const CZR_NuboCutMaterialPreset&, const CZR_NuboCutMaterialPreset&) override { return false; }
    void TakePresetValues(CZR_NuboCutMaterialPreset&, const CZR_NuboCutMaterialPreset&) override {}

private:
    int m_cutter = 0;
};

// Passes true for the first page only, which leaves that page current however many follow. The
// returned pointers do not own the pages and dangle once the document destroys them.
std::vector<CZR_NuboPage*> AddPages(CZR_NuboDocument& document, int count)
{
    std::vector<CZR_NuboPage*> pages;
    for (int i = 0; i < count; ++i)
        pages.push_back(document.AddPage(i == 0));
    return pages;
}

} // namespace

TEST(NuboDocument, NewDocumentHasNoPagesAndItsAutoSaveLivesInTheStateFolder)
{
    CZR_NuboDocument document;
    EXPECT_EQ(0u, document.GetPageCount());
    EXPECT_EQ(nullptr, document.GetCurrentPage());
    // The index is 0 although there is no current page, so an index of 0 does not prove that a
    // page exists.
    EXPECT_EQ(0, document.GetCurrentPageIndex());
    EXPECT_EQ("Untitled", Utf8(document.GetTitle()));
    EXPECT_EQ(kMatVertical, document.GetOrientation());
    // The -1 start values show that GetCutArea writes its results. Without a catalogue there are
    // no margins, so the area runs from 0 to the default mat width of 12 inches.
    double l = -1, r = -1, t = -1, b = -1;
    document.GetCutArea(l, r, t, b);
    EXPECT_DOUBLE_EQ(0.0, l);
    EXPECT_DOUBLE_EQ(12.0, r);

    // Not the shared temporary folder: the state folder, so a later start finds what a crash left.
    const std::string path = document.GetAutoSavePath().GetNativePath();
    // XDG_STATE_HOME has to be set for this test, as getenv returns null for an unset variable and
    // a std::string cannot be built from null.
    const std::string state = std::getenv("XDG_STATE_HOME");
    EXPECT_EQ(0u, path.find(state + "/nubovant/ru/")) << path;
    EXPECT_NE(std::string::npos, path.find("/_nuboauto_" + std::to_string(document.GetProcessId()))) << path;
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(path).parent_path()));
}

TEST(NuboDocument, AutoSaveFileGoesWithResetAndWithTheDocument)
{
    std::string path;
    {
        CZR_NuboDocument document;
        // The path is kept outside the inner block because it is needed after the document is
        // gone.
        path = document.GetAutoSavePath().GetNativePath();
        ASSERT_TRUE(document.GetAutoSavePath().CreateEmptyFile(true));
        document.Reset();
        EXPECT_FALSE(std::filesystem::exists(path));
        // Reset has just removed the file, so it is created again to give the destructor something
        // to delete.
        ASSERT_TRUE(document.GetAutoSavePath().CreateEmptyFile(true));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(NuboDocument, PageNamesNumbersAndColoursCycle)
{
    // There are six colours; the seventh page, at index 6, starts over with red.
    const COLORREF colours[] = {RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255), RGB(255, 0, 255),
                                RGB(0, 255, 255), RGB(255, 255, 0), RGB(255, 0, 0)};
    CZR_NuboDocument document;
    const std::vector<CZR_NuboPage*> pages = AddPages(document, 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ("Page " + std::to_string(i + 1), Utf8(pages[i]->GetName()));
        EXPECT_EQ(i + 1, pages[i]->GetPageNumber());
        EXPECT_EQ(colours[i], pages[i]->GetColor());
        ASSERT_NE(nullptr, pages[i]->GetRoot());
        // Each page comes with a root object whose id is 0, and the root alone does not make the
        // page count as filled.
        EXPECT_EQ(0, pages[i]->GetRoot()->GetObjectId());
        EXPECT_TRUE(pages[i]->IsEmpty());
    }
    // Clear starts the counters again.
    document.Clear();
    CZR_NuboPage* again = document.AddPage(true);
    EXPECT_EQ("Page 1", Utf8(again->GetName()));
    EXPECT_EQ(colours[0], again->GetColor());
}

TEST(NuboDocument, MatSizeLimits)
{
    // Sizes are in thousandths of an inch and both limits are inclusive: 1000 and 1200000 pass,
    // 999 and 1200001 do not. One bad side refuses the whole size.
    const struct {
        int32_t width, height;
        bool accepted;
    } cases[] = {
        {999, 5000, false},     {5000, 999, false},     {1000, 1000, true}, {1200000, 1200000, true},
        {1200001, 5000, false}, {5000, 1200001, false}, {-1, 5000, false},  {24000, 12000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        CZR_NuboDocument document;
        EXPECT_EQ(c.accepted, document.SetMatSize(c.width, c.height));
        // A refused size changes neither side, so the default of 12000 by 12000 remains. An
        // accepted one also sets the material width.
        EXPECT_EQ(c.accepted ? c.width : 12000, document.GetMatWidth());
        EXPECT_EQ(c.accepted ? c.height : 12000, document.GetMatHeight());
        EXPECT_EQ(c.accepted ? c.width : 12000, document.GetMaterialWidth());
    }
    CZR_NuboDocument document;
    // Inches are cut down to whole thousandths, not rounded: 12.0009 gives 12000.9 and is stored
    // as 12000, where rounding would give 12001.
    EXPECT_TRUE(document.SetMatSizeInches(12.0009, 6.5));
    EXPECT_EQ(12000, document.GetMatWidth());
    EXPECT_EQ(6500, document.GetMatHeight());
    // NaN and values too large for the integer size have to be refused before conversion; the size
    // set above stays in place.
    EXPECT_FALSE(document.SetMatSizeInches(std::nan(""), 12.0));
    EXPECT_FALSE(document.SetMatSizeInches(1e300, 12.0));
    EXPECT_EQ(12000, document.GetMatWidth());

    // This limit holds for the process, not for one document, so the last line of the test puts
    // back 1200000 for the tests that follow.
    SetLargestMatSize(24000, 24000);
    EXPECT_FALSE(document.SetMatSize(24001, 1000));
    EXPECT_TRUE(document.SetMatSize(24000, 1000));
    SetLargestMatSize(1200000, 1200000);
}

TEST(NuboDocument, MatSizeFollowsTheOrientationAndTheCutAreaTheStoredMat)
{
    FakeCatalogue catalogue;
    CZR_NuboDocument document;
    document.SetCutterCatalogueAccess(&catalogue);
    EXPECT_NE(nullptr, document.GetActiveCutter());
    CZR_NuboDocument other; // the catalogue was lent to one document only
    EXPECT_EQ(nullptr, other.GetActiveCutter());
    // Stored as 24 by 12 inches, but a vertical mat reports its size swapped, as 12 by 24. The cut
    // area ignores the orientation and uses the stored sides: right is 24 - 0.25 = 23.75 and
    // bottom is 12 - 1 = 11.
    ASSERT_TRUE(document.SetMatSize(24000, 12000));
    double w = 0, h = 0;
    document.GetMatSize(w, h);
    EXPECT_DOUBLE_EQ(12.0, w);
    EXPECT_DOUBLE_EQ(24.0, h);
    double l = 0, r = 0, t = 0, b = 0;
    document.GetCutArea(l, r, t, b);
    EXPECT_DOUBLE_EQ(0.5, l);
    EXPECT_DOUBLE_EQ(24.0 - 0.25, r);
    EXPECT_DOUBLE_EQ(0.75, t);
    EXPECT_DOUBLE_EQ(12.0 - 1.0, b);
    document.SetOrientation(kMatHorizontal, false);
    document.GetMatSize(w, h);
    EXPECT_DOUBLE_EQ(24.0, w);
    EXPECT_DOUBLE_EQ(12.0, h);
    // After Reset the insertion point is the top left corner of the cut area, here the catalogue's
    // left margin 0.5 and top margin 0.75.
    document.Reset();
    double x = 0, y = 0;
    document.GetInsertionPoint(x, y);
    EXPECT_DOUBLE_EQ(0.5, x);
    EXPECT_DOUBLE_EQ(0.75, y);
}

TEST(NuboDocument, TurningTheMatTurnsTheLayersWithIt)
{
    CZR_NuboDocument document; // vertical, 12 x 12
    ASSERT_TRUE(document.SetMatSize(20000, 10000));
    CZR_NuboPage* page = document.AddPage(true);
    TestShape* layer = AddLayer(*page, MakeRectangle(1, 2, 4, 3)); // 3 wide, 1 high

    document.SetOrientation(kMatVertical, true); // the same orientation: nothing moves
    InchBox box = BoxOf(*layer);
    EXPECT_NEAR(1.0, box.left, 1e-9);
    EXPECT_NEAR(2.0, box.top, 1e-9);

    // With H = 10, x = 1, y = 2 and a width of 3, the box from (1, 2) to (4, 3) becomes the box
    // from (2, 6) to (3, 9), so its width and height change places.
    document.SetOrientation(kMatHorizontal, true); // +90: at (y, H - x - w) on a 20 x 10 mat
    box = BoxOf(*layer);
    EXPECT_NEAR(2.0, box.left, 1e-9);
    EXPECT_NEAR(10.0 - 1.0 - 3.0, box.top, 1e-9);
    EXPECT_NEAR(1.0, box.right - box.left, 1e-9);
    EXPECT_NEAR(3.0, box.bottom - box.top, 1e-9);
}

TEST(NuboDocument, DeletingPagesKeepsTheCurrentPageRules)
{
    // Page 0 is current at the start. Deleting the last of three still moves the current page to
    // index 1, the one before the deleted page. Deleting the only page with undo leaves one new
    // page and records two items, 2 and then 1; without undo the document ends up with no page.
    const struct {
        const char* name;
        int pages;
        int deleted;
        bool withUndo;
        int currentAfter; // index, -1 none
        size_t left;
        std::vector<int> items;
    } cases[] = {
        {"second of three", 3, 1, false, 0, 2, {}},         {"first of three", 3, 0, false, 0, 2, {}},
        {"last of three", 3, 2, true, 1, 2, {2}},           {"only page with undo", 1, 0, true, 0, 1, {2, 1}},
        {"only page without undo", 1, 0, false, -1, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboDocument document;
        const std::vector<CZR_NuboPage*> pages = AddPages(document, c.pages);
        // The page expected to be current afterwards: the second when the first is deleted,
        // otherwise the first. The case that deletes index 2 is left out of the check below,
        // because there the current page moves to index 1.
        CZR_NuboPage* survivor = c.pages > 1 ? pages[c.deleted == 0 ? 1 : 0] : nullptr;
        RecordingUndo undo;
        // The counter is not tied to this document, so only its growth since this point is
        // compared, not its value.
        const uint32_t changes = GetObjectChangeCounter();
        EXPECT_TRUE(document.DeletePage(pages[c.deleted], c.withUndo ? &undo : nullptr));
        EXPECT_GT(GetObjectChangeCounter(), changes);
        EXPECT_EQ(c.left, document.GetPageCount());
        EXPECT_EQ(c.items, undo.Types());
        if (c.currentAfter < 0) {
            EXPECT_EQ(nullptr, document.GetCurrentPage());
        } else {
            EXPECT_EQ(document.GetPage(c.currentAfter), document.GetCurrentPage());
            EXPECT_EQ(c.currentAfter, document.GetCurrentPageIndex());
        }
        // Two items mark the case where the only page was replaced. Its old pointer is still valid
        // here because the recorder holds the page.
        if (c.items.size() == 2) {
            EXPECT_EQ(pages[0], undo.pages.front().get()); // the undo item owns the old page
            EXPECT_NE(pages[0], document.GetCurrentPage());
        }
        if (survivor && c.deleted != 2) {
            EXPECT_EQ(survivor, document.GetCurrentPage());
        }
    }
    // A null page and a page that belongs to no document are both refused, and the page count
    // stays as it was.
    CZR_NuboDocument empty;
    EXPECT_FALSE(empty.DeletePage(nullptr, nullptr));
    CZR_NuboDocument two;
    AddPages(two, 2);
    CZR_NuboPage stranger(nullptr);
    EXPECT_FALSE(two.DeletePage(&stranger, nullptr));
    EXPECT_EQ(2u, two.GetPageCount());
}

TEST(NuboDocument, MovingPages)
{
    // The target is an insertion point counted before the page is taken out: moving 0 to 2 puts
    // page 1 in front of page 3 and gives 2, 1, 3, while 0 to 3 puts it at the end. A target past
    // the end means the end and a negative one the front. A source out of range changes nothing
    // but still returns true; equal indices return false.
    const struct {
        long from, to;
        bool result;
        std::vector<int> order; // page numbers afterwards
    } cases[] = {
        {0, 3, true, {2, 3, 1}},  {0, 2, true, {2, 1, 3}},  {2, 0, true, {3, 1, 2}},
        {1, 1, false, {1, 2, 3}}, {5, 0, true, {1, 2, 3}},  {-4, 1, true, {1, 2, 3}},
        {0, 99, true, {2, 3, 1}}, {1, 99, true, {1, 3, 2}}, {2, -1, true, {3, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        CZR_NuboDocument document;
        AddPages(document, 3);
        EXPECT_EQ(c.result, document.MovePage(c.from, c.to));
        std::vector<int> order;
        for (const auto& page : document.GetPages())
            order.push_back(page->GetPageNumber());
        EXPECT_EQ(c.order, order);
    }
}

TEST(NuboDocument, FindAndReplacePages)
{
    CZR_NuboDocument document;
    const std::vector<CZR_NuboPage*> pages = AddPages(document, 2);
    // FindPage and ReplacePage take the page number, which starts at 1, while GetPage takes an
    // index from 0.
    EXPECT_EQ(pages[1], document.FindPage(2));
    EXPECT_EQ(nullptr, document.FindPage(9));
    auto replacement = std::make_unique<CZR_NuboPage>(&document);
    CZR_NuboPage* raw = replacement.get();
    // The replacement is passed by reference, so when no page has the number the caller keeps
    // ownership. On success the new page also takes over the role of current page.
    EXPECT_FALSE(document.ReplacePage(replacement, 9));
    EXPECT_NE(nullptr, replacement);
    EXPECT_TRUE(document.ReplacePage(replacement, 1));
    EXPECT_EQ(raw, document.GetPage(0));
    EXPECT_EQ(raw, document.GetCurrentPage());
}

TEST(NuboDocument, CollectFontsGivesEachReferenceOnce)
{
    CZR_NuboDocument document;
    const std::vector<CZR_NuboPage*> pages = AddPages(document, 2);
    for (CZR_NuboPage* page : pages) {
        // Font 7 occurs twice on a page and again on the other page, so duplicates have to be
        // dropped both within and across pages.
        for (uint32_t font : {7u, 3u, 7u}) {
            auto shape = MakeRectangle(0, 0, 1, 1);
            shape->AddFonts({font});
            AddLayer(*page, std::move(shape));
        }
    }
    // Font 9 is on the second page alone, which tells a collection over all pages from one over
    // the current page.
    auto extra = MakeRectangle(0, 0, 1, 1);
    extra->AddFonts({9});
    AddLayer(*pages[1], std::move(extra));
    // The 42 must vanish: CollectFonts replaces the list instead of adding to it, and returns the
    // fonts in ascending order.
    std::vector<uint32_t> fonts{42};
    document.CollectFonts(fonts, 0);
    EXPECT_EQ((std::vector<uint32_t>{3, 7, 9}), fonts);
    document.CollectFonts(fonts, 2); // the current page only
    EXPECT_EQ((std::vector<uint32_t>{3, 7}), fonts);
}

TEST(NuboDocument, ToolNames)
{
    // Codes 5, 12 and 24 lie between named ones but have no name themselves, so a null result does
    // not mean the end of the range.
    const struct {
        int32_t code;
        const char16_t* name;
    } cases[] = {{0, u"arrow"},      {4, u"text_path"},     {5, nullptr},  {12, nullptr}, {24, nullptr},
                 {29, u"text_arch"}, {30, u"shape_spiral"}, {31, nullptr}, {-1, nullptr}};
    for (const auto& c : cases) {
        const char16_t* name = GetToolTypeName(c.code);
        if (!c.name) {
            EXPECT_EQ(nullptr, name) << c.code;
            continue;
        }
        // A named code must survive the way back from name to code as well.
        ASSERT_NE(nullptr, name) << c.code;
        EXPECT_EQ(std::u16string(c.name), std::u16string(name));
        EXPECT_EQ(c.code, FindToolType(c.name));
    }
    EXPECT_EQ(-1, FindToolType(u"nothing"));
}

TEST(NuboApplicationDocument, OneActiveHolderAndTheDocumentRules)
{
    // Clears away a holder that an earlier test may have left, since Create returns null while one
    // is active.
    FreeApplicationDocuments();
    CZR_NuboApplicationDocument* holder = CZR_NuboApplicationDocument::Create();
    ASSERT_NE(nullptr, holder);
    EXPECT_EQ(nullptr, CZR_NuboApplicationDocument::Create());
    EXPECT_EQ(holder, GetActiveApplicationDocument());
    EXPECT_NE(nullptr, holder->GetFontManager()); // the text code provides the font lists
    ASSERT_EQ(1u, holder->GetDocuments().size());
    CZR_NuboDocument* first = holder->GetCurrentDocument();
    EXPECT_EQ(holder, first->GetApplicationDocument());
    CZR_NuboDocument* second = holder->AddDocument(std::make_unique<CZR_NuboDocument>());
    CZR_NuboDocument* third = holder->AddDocument(std::make_unique<CZR_NuboDocument>());
    EXPECT_NE(first->GetDocumentNumber(), second->GetDocumentNumber());

    // Deleting a document that is not current still makes the one before it current.
    holder->SetCurrentDocument(first);
    EXPECT_TRUE(holder->DeleteDocument(third->GetDocumentNumber()));
    EXPECT_EQ(second, holder->GetCurrentDocument());
    EXPECT_FALSE(holder->DeleteDocument(-5));
    // The list is first, second at this point, and a target past its end puts first behind second.
    EXPECT_TRUE(holder->MoveDocument(0, 7)); // past the end: to the end
    EXPECT_EQ(first, holder->GetDocuments().back().get());
    // There is no document before the one deleted here, so the one after it becomes current.
    EXPECT_TRUE(holder->DeleteDocument(second->GetDocumentNumber())); // the first one
    EXPECT_EQ(first, holder->GetCurrentDocument());
    EXPECT_TRUE(holder->DeleteDocument(first->GetDocumentNumber()));
    EXPECT_EQ(nullptr, holder->GetCurrentDocument());

    // Closing is enough to make room for a new holder; the old one need not be freed first.
    // FreeApplicationDocuments then leaves no active holder.
    holder->SetClosed(true);
    EXPECT_EQ(nullptr, GetActiveApplicationDocument());
    CZR_NuboApplicationDocument* next = CZR_NuboApplicationDocument::Create();
    EXPECT_NE(nullptr, next);
    FreeApplicationDocuments();
    EXPECT_EQ(nullptr, GetActiveApplicationDocument());
}

TEST(NuboDocument, ServicesThatAreNotThereReportNothing)
{
    CZR_NuboDocument document;
    EXPECT_EQ(nullptr, document.GetActiveCutter());
    EXPECT_EQ(nullptr, document.GetActiveRegMarks());
    EXPECT_EQ(0, RelinkMissingImages({{u"a.png", NuboMissingImage{}}}));
    NuboUndoRecorder nothing;
    auto shape = MakeRectangle(0, 0, 1, 1);
    // RecordDeleteLayer takes the owning pointer by reference, and a unique_ptr to the derived
    // shape could not bind to it, so the shape is first moved into a pointer to the base type.
    std::unique_ptr<CZR_NuboObject> object = std::move(shape);
    EXPECT_FALSE(nothing.RecordDeleteLayer(object, {}));
    EXPECT_NE(nullptr, object); // refused: still the caller's
}

// A large project's shapes and groups fill whole slabs of records; when its pages go (the
// window's only project closed keeps the document object) or the document goes, those slabs go
// back to the system.
TEST(NuboDocument, ALargeProjectClosedGivesItsRecordSlabsBack)
{
    if (!nubo::SlotPoolsOn())
        GTEST_SKIP() << "records come from the general heap in this build";
    // Grouped, every shape takes a group's slot beside its own.
    for (const int run : {0, 1, 2, 3}) {
        const bool grouped = run >= 2;
        const bool wholeDocument = run % 2 == 1;
        SCOPED_TRACE(wholeDocument ? "document deleted" : "pages deleted");
        SCOPED_TRACE(grouped ? "each shape in a group" : "shapes");
        // Slabs that are already empty are released before measuring. Otherwise they would raise
        // the starting value and hide slabs kept by this run.
        nubo::GiveBackEmptySlabs();
        const size_t before = nubo::SlotPoolSlabBytes();
        auto document = std::make_unique<CZR_NuboDocument>();
        CZR_NuboPage* page = document->AddPage(true);
        for (int i = 0; i < 20000; ++i) {
            auto shape = std::make_unique<CZR_NuboObjectShape>();
            // Lays the shapes out in 100 columns and 200 rows, 12 apart and 10 wide, so they do
            // not overlap. Shape 12345 lands in column 45 and row 123, at (540, 1476).
            const double x = (i % 100) * 12.0;
            const double y = (i / 100) * 12.0;
            shape->OwnPathList().AddRectangle(ShapeRect{x, y, x + 10, y + 10});
            std::unique_ptr<CZR_NuboObject> object = std::move(shape);
            if (grouped) {
                auto group = std::make_unique<CZR_NuboObjectGroup>();
                ASSERT_TRUE(group->AddChild(std::move(object)));
                object = std::move(group);
            }
            ASSERT_TRUE(page->AddObject(object, 0, nullptr));
        }
        // Proves that the pools really grew by whole slabs; without this the last check could pass
        // with nothing to give back.
        EXPECT_GE(nubo::SlotPoolSlabBytes(), before + (grouped ? 12 : 6) * nubo::system::kLargeBlockBytes);
        if (wholeDocument)
            document.reset();
        else
            document->DeleteAllPages();
        // GiveBackEmptySlabs is not called again before this check, so the deletion itself has to
        // return the slabs.
        EXPECT_LE(nubo::SlotPoolSlabBytes(), before);
    }
}

} // namespace unity_NuboDocumentTest
