// Pages in project files: where read pages go, the page attributes, the selection, page snapshots
// and whole files written, read and written again.

#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboTileLayout.h"
#include "project/NuboZorpReader.h"
#include "project/NuboZorpV2.h"
#include "project/NuboZorpV3.h"
#include "project/NuboZorpV4.h"
#include "project/NuboZorpV5.h"
#include "tests/project/ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <iterator>

namespace unity_ZorpPagesTest {

namespace fs = std::filesystem;

namespace {

// Joins the names in page order, as in One|Two, so one comparison checks the count, the order and
// the names. A document without pages gives an empty string.
std::string PageNames(const CZR_NuboDocument& document)
{
    std::string names;
    for (const auto& page : document.GetPages()) {
        if (!names.empty())
            names += "|";
        names += page->GetName().ToUtf8String();
    }
    return names;
}

// Finds the current page by address, not by name or number. The result is -1 when no page of the
// document is the current one, which includes a document without pages.
long CurrentIndex(const CZR_NuboDocument& document)
{
    for (size_t i = 0; i < document.GetPageCount(); ++i)
        if (document.GetPage(i) == document.GetCurrentPage())
            return static_cast<long>(i);
    return -1;
}

TEST(ZorpPages, WhereReadPagesGo)
{
    // The current attribute counts from 0, so 1 means the page named Two.
    const std::string pages = "<pages current=\"1\"><page id=\"1\" name=\"One\"/><page id=\"2\" name=\"Two\"/></pages>";
    // The state of the document before the read. It matters because an import treats an empty
    // page, a page with objects and several pages differently.
    enum Start { EmptyPage, PageWithObjects, TwoPages, NoPages };
    // Pages and current are the expected names and index after the read. Imported pages carry the
    // file's stem, as in Two (src), and the current index moves with them: index 1 in the file
    // becomes 3 behind two existing pages. A current value of 5 or -1 with two pages ends on the
    // last one, index 1. With kZorpOpenAppend alone the expected pages are the same as with no
    // flags.
    struct Case {
        const char* name;
        const char* file;
        std::string data;
        Start start;
        uint32_t flags;
        const char* pages;
        long current;
    } cases[] = {
        {"Open", "src.zorp4", "<nubo4_data>" + pages + "</nubo4_data>", PageWithObjects, 0, "One|Two", 1},
        {"Append", "src.zorp4", "<nubo4_data>" + pages + "</nubo4_data>", TwoPages, kZorpOpenAppend, "One|Two", 1},
        {"ImportJoinsTheFirstPage", "src.zorp4", "<nubo4_data>" + pages + "</nubo4_data>", EmptyPage, kZorpOpenImport,
         "Page 1|Two (src)", 1},
        {"ImportIntoAPageWithObjects", "src.zorp4", "<nubo4_data>" + pages + "</nubo4_data>", PageWithObjects,
         kZorpOpenImport, "Page 1|Two (src)", 1},
        {"ImportReplacesTheEmptyPage", "src.zorp4", "<nubo4_data>" + pages + "</nubo4_data>", EmptyPage,
         kZorpOpenImport | kZorpOpenReplaceEmptyPage, "One (src)|Two (src)", 1},
        {"ImportBesideObjects", "src.zorp4", "<nubo4_data>" + pages + "</nubo4_data>", PageWithObjects,
         kZorpOpenImport | kZorpOpenReplaceEmptyPage, "Page 1|One (src)|Two (src)", 2},
        {"ImportBesideTwoPages", "src.zorp4", "<nubo4_data>" + pages + "</nubo4_data>", TwoPages,
         kZorpOpenImport | kZorpOpenReplaceEmptyPage, "Page 1|Page 2|One (src)|Two (src)", 3},
        // Without a current page the first page has no page to join: it is kept as a page.
        {"ImportWithoutACurrentPage", "src.zorp4", "<nubo4_data>" + pages + "</nubo4_data>", NoPages, kZorpOpenImport,
         "One (src)|Two (src)", 1},
        {"VersionThreeAlwaysReplaces", "old.zorp3", "<nubo3_data>" + pages + "</nubo3_data>", EmptyPage,
         kZorpOpenImport, "One (old)|Two (old)", 1},
        {"VersionTwoBesideObjects", "old.zorp2", "<nubo_data>" + pages + "</nubo_data>", PageWithObjects,
         kZorpOpenImport, "Page 1|One (old)|Two (old)", 2},
        {"NoCurrentAttribute", "src.zorp4",
         "<nubo4_data><pages><page name=\"A\"/><page name=\"B\"/></pages></nubo4_data>", EmptyPage, 0, "A|B", 0},
        {"CurrentBeyondTheEnd", "src.zorp4",
         "<nubo4_data><pages current=\"5\"><page name=\"A\"/><page name=\"B\"/></pages></nubo4_data>", EmptyPage, 0,
         "A|B", 1},
        {"CurrentNegative", "src.zorp4",
         "<nubo4_data><pages current=\"-1\"><page name=\"A\"/><page name=\"B\"/></pages></nubo4_data>", EmptyPage, 0,
         "A|B", 1},
        {"OtherChildrenSkipped", "src.zorp4",
         "<nubo4_data><pages><pagex name=\"X\"/><page name=\"A\"/>text</pages><other/></nubo4_data>", EmptyPage, 0, "A",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both EmptyPage and PageWithObjects start from one page; the rectangle added next is what
        // tells them apart.
        auto document = MakeDocument(c.start == NoPages ? 0 : c.start == TwoPages ? 2 : 1);
        if (c.start == PageWithObjects)
            AddRectangle(*document->GetPage(0), 0, 0, 10, 10);
        // The first page is asked for its children only when there is one, since the NoPages case
        // starts without any.
        const size_t layersBefore = document->GetPageCount() ? document->GetPage(0)->GetRoot()->GetChildCount() : 0;
        CZR_NuboZorpReader reader;
        ASSERT_TRUE(reader.ReadFile(PathOf(WriteProject(c.file, Frame(c.data + "\n"))), document.get(), c.flags));
        EXPECT_EQ(PageNames(*document), c.pages);
        EXPECT_EQ(CurrentIndex(*document), c.current);
        // An import must not add to or take from the objects of the first page. Where the empty
        // page is replaced, the new first page has no children either, so the count still agrees.
        if (c.start != NoPages && (c.flags & kZorpOpenImport)) {
            EXPECT_EQ(document->GetPage(0)->GetRoot()->GetChildCount(), layersBefore);
        }
        // Every page has a number of its own.
        for (size_t i = 0; i < document->GetPageCount(); ++i)
            for (size_t j = i + 1; j < document->GetPageCount(); ++j)
                EXPECT_NE(document->GetPage(i)->GetPageNumber(), document->GetPage(j)->GetPageNumber());
    }
}

TEST(ZorpPages, RegistrationMarkAttributes)
{
    // The expected values show two rules for missing attributes. With r the sides not given become
    // 0, so rreg_l alone yields 0.5, 0, 0, 0. With a the corners not given keep their earlier
    // values, so areg_tlx alone changes just the first number. A mode letter that is not known
    // leaves mode and rectangle alone, even when rreg_l is given.
    struct Case {
        const char* attributes;
        int32_t mode;
        std::vector<double> rect; // left, right, top, bottom
        std::vector<double> corners; // top-left, top-right, bottom-right, bottom-left
        bool partly;
    } cases[] = {
        {"regmark=\"n\"", 0, {1, 2, 3, 4}, {1, 2, 3, 4, 5, 6, 7, 8}, false},
        {"regmark=\"r\" rreg_l=\"0.5\"", 1, {0.5, 0, 0, 0}, {1, 2, 3, 4, 5, 6, 7, 8}, false},
        {"regmark=\"r\" rreg_l=\"0.5\" rreg_r=\"0.25\" rreg_t=\"nan\" rreg_b=\"2\"",
         1,
         {0.5, 0.25, 0, 2},
         {1, 2, 3, 4, 5, 6, 7, 8},
         true},
        {"regmark=\"a\" areg_tlx=\"9\"", 2, {1, 2, 3, 4}, {9, 2, 3, 4, 5, 6, 7, 8}, false},
        {"regmark=\"a\" areg_brx=\"10\" areg_bry=\"11\" areg_blx=\"12\" areg_bly=\"13\"",
         2,
         {1, 2, 3, 4},
         {1, 2, 3, 4, 10, 11, 12, 13},
         false},
        {"regmark=\"x\" rreg_l=\"9\"", 1, {1, 2, 3, 4}, {1, 2, 3, 4, 5, 6, 7, 8}, false},
        {"", 1, {1, 2, 3, 4}, {1, 2, 3, 4, 5, 6, 7, 8}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto document = MakeDocument(1);
        CZR_NuboPage& page = *document->GetPage(0);
        // The page starts in rectangle mode with the numbers 1 to 4 and 1 to 8 in its arrays, so a
        // value that was kept can be told from one that was set to 0.
        page.SetRegistrationMode(kRegistrationRectangle);
        for (int i = 0; i < 4; ++i)
            page.GetRegistrationRect()[i] = i + 1;
        for (int i = 0; i < 8; ++i)
            page.GetRegistrationCorners()[i] = i + 1;
        CZR_XmlReader xml;
        CZR_NuboZorpV4 zorp;
        // ReadPage is called directly on the element, without a file around it. A side of nan
        // still lets it succeed: the side becomes 0 and the loss is reported through IsPartlyRead.
        EXPECT_TRUE(zorp.ReadPage(page, ParseElement(xml, std::string("<page ") + c.attributes + " />")));
        EXPECT_EQ(page.GetRegistrationMode(), c.mode);
        // The arrays are copied into vectors because comparing the pointers would compare
        // addresses, and gtest can print a vector's numbers on failure.
        EXPECT_EQ(std::vector<double>(page.GetRegistrationRect(), page.GetRegistrationRect() + 4), c.rect);
        EXPECT_EQ(std::vector<double>(page.GetRegistrationCorners(), page.GetRegistrationCorners() + 8), c.corners);
        EXPECT_EQ(zorp.IsPartlyRead(), c.partly);
    }
    // Version 3 pages carry no registration marks.
    auto document = MakeDocument(1);
    CZR_XmlReader xml;
    CZR_NuboZorpV3 zorp;
    EXPECT_TRUE(zorp.ReadPage(*document->GetPage(0), ParseElement(xml, "<page regmark=\"a\" areg_tlx=\"9\" />")));
    EXPECT_EQ(document->GetPage(0)->GetRegistrationMode(), kRegistrationNone);
}

TEST(ZorpPages, SelectionIsBoundToTheObjectsRead)
{
    auto document = MakeDocument(1);
    CZR_NuboPage& page = *document->GetPage(0);
    CZR_NuboObjectShape* shapes[4];
    for (int i = 0; i < 4; ++i) {
        // The ids run from 100 to 103 in tree order, which lets the expected lists below be
        // matched to array indexes.
        shapes[i] = AddRectangle(page, i * 10, 0, i * 10 + 5, 5);
        shapes[i]->SetObjectId(100 + i);
    }
    // Shapes 102 and 103 are found by their ids like the others, but being locked or hidden keeps
    // them out of the selection.
    shapes[2]->SetLocked(true);
    shapes[3]->SetVisible(false);

    CZR_XmlReader xml;
    CZR_NuboZorpV4 zorp;
    // ReadSelection just collects ids. A select without an id and an element of another name add
    // nothing, while id 7 is collected although no object has it.
    EXPECT_TRUE(zorp.ReadSelection(
        page, ParseElement(xml, "<selection><select id=\"101\"/><select/><select id=\"102\"/>"
                                "<select id=\"103\"/><other id=\"100\"/><select id=\"7\"/></selection>")));
    CZR_NuboZorpContext& context = zorp.GetContext();
    EXPECT_EQ(context.PendingSelectedIds(), (std::vector<int32_t>{101, 102, 103, 7}));
    // Each object read takes its own id off the waiting list. Shape 100 was not asked for and
    // changes nothing, and 7 stays because no object claims it.
    for (CZR_NuboObjectShape* shape : shapes)
        context.ResolvePendingSelection(shape);
    EXPECT_EQ(context.PendingSelectedIds(), (std::vector<int32_t>{7}));
    // The page selection is filled in this separate step, after the objects have been matched. It
    // also empties the links, so they cannot be applied a second time.
    context.ApplySelection(page.GetSelection());
    ASSERT_EQ(page.GetSelection().GetObjects().size(), 1u) << "locked and hidden objects come back unselected";
    EXPECT_EQ(page.GetSelection().GetObjects()[0], shapes[1]);
    EXPECT_TRUE(shapes[1]->IsSelected());
    EXPECT_TRUE(context.selectionLinks.empty());

    // Written in selection order.
    page.GetSelection().Select(shapes[0], false, false);
    CZR_XmlWriterMemory memory;
    ASSERT_TRUE(memory.Open(XmlWriterOptions{}));
    zorp.WriteSelection(page, memory);
    // The writer is closed before its buffer is read, because the expected text includes the line
    // feed written at the end.
    EXPECT_TRUE(memory.Close());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory.GetBuffer()), memory.GetLength()),
              "<selection><select id=\"101\" />\n<select id=\"100\" />\n</selection>\n")
        << "(the line feed is the writer's trailer)";
}

// The waiting ids of a page: each id's entries are taken first to last, an id whose entries are
// all taken waits again when pushed again, and ids far apart, negative or many (the table grows)
// keep their own entries.
TEST(ZorpPages, WaitingIdsAreTakenInTheirOrderPerId)
{
    // Push returns a running number that starts at 0, and TakeFirst gives back the number of the
    // oldest entry still waiting for that id, or kNone.
    ZorpIdQueue queue;
    EXPECT_EQ(queue.TakeFirst(5), ZorpIdQueue::kNone);
    EXPECT_FALSE(queue.IsWaiting(5));
    // The id 5 gets the numbers 0, 2 and 6, and INT32_MIN gets 1. The extremes, -1 and 0 are
    // included so that no id value can double as a marker for an empty place.
    const int32_t pushed[] = {5, INT32_MIN, 5, -1, 0, INT32_MAX, 5};
    for (size_t i = 0; i < std::size(pushed); ++i)
        EXPECT_EQ(queue.Push(pushed[i]), i);
    // Taking 5 twice uses up the numbers 0 and 2 and leaves 6, so 5 is still waiting further down
    // while INT32_MIN is not.
    EXPECT_EQ(queue.TakeFirst(5), 0u);
    EXPECT_EQ(queue.TakeFirst(5), 2u);
    EXPECT_EQ(queue.TakeFirst(INT32_MIN), 1u);
    EXPECT_EQ(queue.TakeFirst(INT32_MIN), ZorpIdQueue::kNone);
    EXPECT_FALSE(queue.IsWaiting(INT32_MIN));
    EXPECT_TRUE(queue.IsWaiting(5));
    // The waiting ids are listed in push order with the taken entries left out: numbers 3, 4, 5
    // and 6 remain.
    EXPECT_EQ(queue.Waiting(), (std::vector<int32_t>{-1, 0, INT32_MAX, 5}));
    EXPECT_EQ(queue.TakeFirst(5), 6u);
    // Numbers are not reused after entries are taken: seven pushes came before, so this one is 7.
    EXPECT_EQ(queue.Push(5), 7u);
    EXPECT_EQ(queue.TakeFirst(5), 7u);

    // Many ids, each twice, taken in an order of their own.
    ZorpIdQueue many;
    // The largest product is 19999 * 7919, about 158 million, so the ids fit in 32 bits.
    // Subtracting kIds makes the first few negative.
    constexpr int32_t kIds = 20000;
    for (int round = 0; round < 2; ++round)
        for (int32_t id = 0; id < kIds; ++id)
            many.Push(id * 7919 - kIds);
    // The ids are taken backwards, against the push order. Each was pushed once per round, so id
    // 1, which stands for -12081, must give 1 and then 20001.
    for (int32_t id = kIds - 1; id >= 0; --id) {
        ASSERT_EQ(many.TakeFirst(id * 7919 - kIds), static_cast<size_t>(id));
        ASSERT_EQ(many.TakeFirst(id * 7919 - kIds), static_cast<size_t>(id + kIds));
        ASSERT_FALSE(many.IsWaiting(id * 7919 - kIds));
    }
    EXPECT_TRUE(many.Waiting().empty());
    // All entries are already taken here, so Clear is checked for resetting the size; -kIds, the
    // first id pushed, must then be unknown.
    many.Clear();
    EXPECT_EQ(many.Size(), 0u);
    EXPECT_EQ(many.TakeFirst(-kIds), ZorpIdQueue::kNone);
}

TEST(ZorpPages, GroupMemberIds)
{
    CZR_NuboObjectGroup group;
    CZR_NuboObjectShape shape;
    CZR_XmlReader xml;
    std::unique_ptr<CZR_NuboZorp> versions[] = {std::make_unique<CZR_NuboZorpV2>(), std::make_unique<CZR_NuboZorpV3>(),
                                                std::make_unique<CZR_NuboZorpV4>(), std::make_unique<CZR_NuboZorpV5>()};
    // Each version adds 12 to the same group once, which gives the four entries checked below. The
    // element without an id adds none, and passing a shape instead of a group has to be tolerated.
    for (auto& zorp : versions) {
        zorp->ReadGroupMemberId(group, ParseElement(xml, "<obj id=\"12\"/>"));
        zorp->ReadGroupMemberId(group, ParseElement(xml, "<obj_group/>"));
        zorp->ReadGroupMemberId(shape, ParseElement(xml, "<obj id=\"13\"/>"));
    }
    EXPECT_EQ(group.GetMemberIds(), (std::vector<int32_t>{12, 12, 12, 12}));
    // The base class adds no member for the same kind of element, so the count stays at the four
    // from the versions.
    CZR_NuboZorp base;
    base.ReadGroupMemberId(group, ParseElement(xml, "<obj id=\"14\"/>"));
    EXPECT_EQ(group.GetMemberIds().size(), 4u);
}

TEST(ZorpPages, ContentNotReadIsReportedAsLeftOut)
{
    // Partly is the expected report. Within objects a group_text counts as content left out, but
    // white space does not. The layers, groups and selection forms in the other rows must not
    // raise the report, including files whose root element names another version than their
    // extension.
    struct Case {
        const char* file;
        const char* data;
        bool partly;
    } cases[] = {
        {"a.zorp4", "<nubo4_data><pages><page><objects>\n</objects></page></pages></nubo4_data>", false},
        {"a.zorp4", "<nubo4_data><pages><page><objects><group_text id=\"4\"/></objects></page></pages></nubo4_data>",
         true},
        {"a.zorp4", "<nubo4_data><pages><page><layers><layer/></layers></page></pages></nubo4_data>", false},
        {"a.zorp3", "<nubo2_data><pages><page><layers><layer/></layers></page></pages></nubo2_data>", false},
        {"a.zorp3", "<nubo3_data><pages><page><layers><layer/></layers></page></pages></nubo3_data>", false},
        {"a.zorp2", "<nubo_data><pages><page><groups><group/></groups></page></pages></nubo_data>", false},
        {"a.zorp2", "<nubo2_data><pages><page><layers><layer/></layers></page></pages></nubo2_data>", false},
        {"a.zorp2", "<nubo2_data><pages><page><selection><select id=\"1\"/></selection></page></pages></nubo2_data>",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        auto document = MakeDocument(0);
        CZR_NuboZorpReader reader;
        ASSERT_TRUE(
            reader.ReadFile(PathOf(WriteProject(c.file, Frame(std::string(c.data) + "\n"))), document.get(), 0));
        // The report belongs to the version object that the reader chose for the file, so it is
        // fetched from the reader after the read.
        EXPECT_EQ(reader.GetVersion()->IsPartlyRead(), c.partly);
        EXPECT_EQ(document->GetPageCount(), 1u);
    }
}

TEST(ZorpPages, PageSnapshots)
{
    auto document = MakeDocument(3);
    // The middle one of three pages is used, so a restored page that ended up at another position
    // would be noticed.
    CZR_NuboPage& page = *document->GetPage(1);
    page.SetName(WideStringBuffer(u"Snap"));
    page.SetColor(0x123456);
    page.SetRegistrationMode(kRegistrationRectangle);
    page.GetRegistrationRect()[2] = 0.75;
    // The column count must be set before BuildTiles, which makes the tiles from it: two columns
    // give the two tiles expected after the restore.
    page.GetTileLayout().SetSingleTile({0, 0, 192, 96});
    page.GetTileLayout().columnCount = 2;
    page.GetTileLayout().BuildTiles();

    CZR_XmlWriterMemory memory;
    ASSERT_TRUE(memory.Open(XmlWriterOptions{}));
    CZR_NuboZorpV4 writer;
    // WritePage is called without WriteFile around it, so the test fills in the context itself,
    // the document as well as the flags.
    writer.GetContext().document = document.get();
    writer.GetContext().writeFlags = kZorpWriteUndoSnapshot | kZorpWriteImagesByReference;
    // The page needs an enclosing element because the text is parsed again below and the page is
    // then fetched as the first child of the root.
    memory.WriteNarrow("<nubo_snapshot>");
    ASSERT_TRUE(writer.WritePage(page, memory));
    memory.WriteNarrow("</nubo_snapshot>");
    EXPECT_TRUE(memory.Close());
    const std::string snapshot(reinterpret_cast<const char*>(memory.GetBuffer()), memory.GetLength());

    // The page is edited, then restored from the snapshot in place.
    page.SetName(WideStringBuffer(u"Edited"));
    page.SetRegistrationMode(kRegistrationNone);
    page.GetTileLayout().ClearTiles();
    CZR_XmlReader xml;
    XmlValue root = ParseElement(xml, snapshot);
    XmlChildList children;
    ASSERT_TRUE(children.Attach(root.node));
    XmlValue element;
    ASSERT_TRUE(children.GetChild(0, element));
    CZR_NuboZorpV4 reader;
    reader.GetContext().document = document.get();
    // The same page object is passed in and filled again, unlike the snapshot file below, which
    // puts a new page in its place.
    EXPECT_TRUE(reader.ReadPage(page, element));
    EXPECT_EQ(page.GetName().ToUtf8String(), "Snap");
    EXPECT_EQ(page.GetColor(), 0x123456u);
    EXPECT_EQ(page.GetRegistrationMode(), kRegistrationRectangle);
    EXPECT_EQ(page.GetRegistrationRect()[2], 0.75);
    EXPECT_EQ(page.GetTileLayout().GetTileCount(), 2u);

    // A snapshot file replaces the page of its number, and changes nothing without one.
    const int32_t number = page.GetPageNumber();
    for (int32_t id : {number, 99}) {
        SCOPED_TRACE(id);
        const std::string data = "<nubo4_data tool_type=\"hand\"><pages current=\"1\"><page id=\"" +
                                 std::to_string(id) + "\" name=\"Restored\"/></pages></nubo4_data>\n";
        // This pointer is kept for its address. The read may replace the page, so it is compared
        // afterwards and not followed.
        CZR_NuboPage* before = document->GetPage(1);
        CZR_NuboZorpV4 zorp;
        ASSERT_TRUE(
            zorp.ReadFile(PathOf(WriteProject("undo.sstate", Frame(data))), document.get(), kZorpOpenUndoSnapshot));
        ASSERT_EQ(document->GetPageCount(), 3u);
        EXPECT_EQ(document->GetPage(1)->GetName().ToUtf8String(), id == number ? "Restored" : "Snap");
        EXPECT_EQ(document->GetPage(1) != before, id == number);
        EXPECT_EQ(document->GetToolData().toolCode, 8);
        // The name is put back so that the round with 99 can show that the page was left alone.
        document->GetPage(1)->SetName(WideStringBuffer(u"Snap"));
    }
}

// ---- Whole files written, read and written again

std::unique_ptr<CZR_NuboDocument> RichDocument()
{
    auto document = MakeDocument(3);
    document->SetMatSize(24000, 12000);
    document->SetOrientation(kMatHorizontal, false);
    document->SetUnits(kDocumentUnitsMillimetres);
    document->GetToolData().toolCode = 21;
    // The second page is made current, so the written index is 1 and differs from the 0 a reader
    // might fall back to.
    document->SetCurrentPage(document->GetPage(1));

    CZR_NuboProjectInfo& info = document->GetProjectInfo();
    // The texts hold the characters that XML must escape in attributes, along with an accented
    // letter.
    info.title.Assign(u"Star <cut> & \"fold\"");
    info.author.Assign(u"Ann\u00e9e");
    // An XML parser turns raw line breaks and tabs in an attribute into spaces, so these come back
    // unchanged only if they are written as character references.
    info.notes.Assign(u"Line one\nLine two\r\nthree\tfour");
    info.keywords[2].Assign(u"paper");
    info.cutType = 2;
    info.helpKind = kProjectHelpFiles;
    const fs::path help = ProjectFolder() / "help";
    fs::create_directories(help);
    WriteFileText(help / "index.html", "<html><body><img src=\"pic.png\"></body></html>");
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end. The 18 bytes are 8 up to the second line feed, 3 zeros, 6 letters and the literal's
    // closing zero.
    WriteFileText(help / "pic.png", std::string("\x89PNG\r\n\x1a\n\0\0\0binary", 18));
    info.helpFiles = {PathOf(help / "index.html"), PathOf(help / "pic.png")};

    const char16_t* names[] = {u"Caf\u00e9 <1>", u"Two & more", u"\"Three\""};
    for (int i = 0; i < 3; ++i) {
        CZR_NuboPage& page = *document->GetPage(i);
        page.SetName(WideStringBuffer(names[i]));
        // Adding the index carries into the next byte: the second page gets 0xFF0100, which the
        // saved file shows as 16711936.
        page.SetColor(0xFF00FFu + i);
    }
    CZR_NuboPage& second = *document->GetPage(1);
    second.SetRegistrationMode(kRegistrationRectangle);
    // The order is left, right, top, bottom. One third has no exact decimal form and is written as
    // 0.333333, so a second save must produce the same digits from the shortened value.
    const double margins[] = {0.25, 0.5, 0.125, 1.0 / 3.0};
    std::copy(margins, margins + 4, second.GetRegistrationRect());
    CZR_NuboTileLayout& tiles = second.GetTileLayout();
    tiles.SetSingleTile({-9, -9, 500, 300});
    // The counts come first, then BuildTiles, then the split and the removal. The indexes 1 and 3
    // below refer to the list after tile 4 has gone, so moving these lines changes which tiles
    // become inactive.
    tiles.columnCount = 3;
    tiles.rowCount = 2;
    tiles.BuildTiles();
    tiles.SplitAt(1.0, 1.0, kSplitOneVertical);
    tiles.RemoveTile(tiles.GetTile(4));
    tiles.GetTile(1)->active = 0;
    tiles.GetTile(3)->active = 0;
    // The column overlap is switched on and the row overlap gets a value without its switch, so
    // the reader has to keep switch and value apart.
    tiles.columnOverlapOn = 1;
    tiles.columnOverlap = 0.25;
    tiles.rowOverlap = 0.1;

    CZR_NuboPage& third = *document->GetPage(2);
    third.SetRegistrationMode(kRegistrationCorners);
    for (int i = 0; i < 8; ++i)
        third.GetRegistrationCorners()[i] = 0.5 + i * 1.25;
    // This page uses the fixed mode with a size, where the second page uses counts, so both ways
    // of describing tiles are saved.
    third.GetTileLayout().columnMode = third.GetTileLayout().rowMode = kTileModeFixed;
    third.GetTileLayout().columnSize = 1.5;
    third.GetTileLayout().SetSingleTile({0, 0, 400, 400});
    third.GetTileLayout().BuildTiles();
    return document;
}

// Saves, opens and saves again; the two files must be the same bytes.
void ExpectStableRoundTrip(CZR_NuboZorp& first, CZR_NuboZorp& second, CZR_NuboZorp& reader, CZR_NuboDocument& document,
                           uint32_t mode, const char* name)
{
    const fs::path a = ProjectFolder() / (std::string("a.") + name);
    const fs::path b = ProjectFolder() / (std::string("b.") + name);
    // An ASSERT here leaves this helper and not the test that called it, so the caller's checks on
    // the file still run after a failure.
    ASSERT_TRUE(first.WriteFile(PathOf(a), &document, mode));
    auto reread = MakeDocument(0);
    // Writing and reading use separate objects, so nothing remembered by the first writer can help
    // the reader or the second save.
    ASSERT_TRUE(reader.ReadFile(PathOf(a), reread.get(), 0));
    // Without this check, content dropped by the reader might pass unnoticed wherever both files
    // lack it.
    EXPECT_FALSE(reader.IsPartlyRead());
    ASSERT_TRUE(second.WriteFile(PathOf(b), reread.get(), mode));
    const std::string original = ReadProjectText(a);
    EXPECT_EQ(ReadProjectText(b), original);
    EXPECT_EQ(PageNames(*reread), PageNames(document));
}

TEST(ZorpPages, VersionFourRoundTripIsByteExact)
{
    auto document = RichDocument();
    // Both modes write to the same file names, so the text examined after the loop comes from the
    // save without a thumbnail.
    for (uint32_t mode : {kZorpSaveModeFull, kZorpSaveModeNoThumbnail}) {
        SCOPED_TRACE(mode);
        CZR_NuboZorpV4 first;
        CZR_NuboZorpV4 second;
        CZR_NuboZorpV4 reader;
        ExpectStableRoundTrip(first, second, reader, *document, mode, "zorp4");
    }
    const std::string text = ReadFileText(ProjectFolder() / "a.zorp4");
    EXPECT_NE(text.find("notes=\"Line one&#x0a;Line two&#x0d;&#x0a;three&#x09;four\""), std::string::npos);
    EXPECT_NE(text.find("<page id=\"2\" name=\"Two &amp; more\" color=\"16711936\" regmark=\"r\" rreg_l=\"0.25\" "
                        "rreg_r=\"0.5\" rreg_t=\"0.125\" rreg_b=\"0.333333\" >\n<tiles col_type=\"custom\" "),
              std::string::npos);
    // The file names bottom-left before bottom-right, but the array holds bottom-right first: 5.5
    // and 6.75 are elements 4 and 5, while 8 and 9.25 are elements 6 and 7.
    EXPECT_NE(text.find("regmark=\"a\" areg_tlx=\"0.5\" areg_tly=\"1.75\" areg_trx=\"3\" areg_try=\"4.25\" "
                        "areg_blx=\"8\" areg_bly=\"9.25\" areg_brx=\"5.5\" areg_bry=\"6.75\" >"),
              std::string::npos);
    EXPECT_NE(text.find("active=\"false\" />\n"), std::string::npos);
    EXPECT_NE(text.find("<project_help type=\"html\" data=\""), std::string::npos);
    EXPECT_NE(text.find("<pages current=\"1\">"), std::string::npos);

    // What was read is what was written.
    auto reread = MakeDocument(0);
    // Equal files alone would not reveal a value lost in the first save, so the file is read once
    // more and compared with the values RichDocument set.
    CZR_NuboZorpV4 reader;
    ASSERT_TRUE(reader.ReadFile(PathOf(ProjectFolder() / "a.zorp4"), reread.get(), 0));
    EXPECT_EQ(CurrentIndex(*reread), 1);
    EXPECT_EQ(reread->GetUnits(), kDocumentUnitsMillimetres);
    EXPECT_EQ(reread->GetToolData().toolCode, 21);
    const CZR_NuboProjectInfo& info = reread->GetProjectInfo();
    EXPECT_EQ(info.notes.ToWString(), u"Line one\nLine two\r\nthree\tfour");
    EXPECT_EQ(info.title.ToWString(), u"Star <cut> & \"fold\"");
    ASSERT_EQ(info.helpFiles.size(), 2u);
    // The picture is the second help file. Comparing all 18 bytes shows that the zeros inside it
    // survive being stored in an attribute.
    EXPECT_EQ(ReadFileText(info.helpFiles[1].GetNativePath()), std::string("\x89PNG\r\n\x1a\n\0\0\0binary", 18));
    const CZR_NuboTileLayout& tiles = reread->GetPage(1)->GetTileLayout();
    const CZR_NuboTileLayout& original = document->GetPage(1)->GetTileLayout();
    // The counts must agree before the loop, because it uses one index for both layouts.
    ASSERT_EQ(tiles.GetTileCount(), original.GetTileCount());
    for (size_t i = 0; i < tiles.GetTileCount(); ++i) {
        EXPECT_EQ(tiles.GetTile(i)->Rect(), original.GetTile(i)->Rect());
        EXPECT_EQ(tiles.GetTile(i)->active, original.GetTile(i)->active);
    }
    EXPECT_EQ(tiles.columnOverlapOn, 1);
    EXPECT_EQ(tiles.columnOverlap, 0.25);
    // The row overlap keeps its 0.1 although its switch is off.
    EXPECT_EQ(tiles.rowOverlapOn, 0);
    EXPECT_EQ(tiles.rowOverlap, 0.1);
}

TEST(ZorpPages, VersionFiveRoundTripWithGuidesIsByteExact)
{
    auto document = RichDocument();
    CZR_NuboPage& page = *document->GetPage(0);
    // The two switches get opposite values, so exchanging them in the file would be noticed.
    page.SetGuidesShown(false);
    page.SetCanvasShown(true);
    GuidelineLists& guides = page.GetSnapGuides()->guides;
    // Guide 0 is horizontal with an RGB colour, guide 1 is horizontal, locked, CMYK and has a name
    // that needs escaping, and guide 2 is vertical and hidden. The positions follow the index: y
    // is 0, 96.5 and 193.
    for (int i = 0; i < 3; ++i) {
        auto guide = std::make_unique<CZR_NuboGuideline>();
        guide->direction = i == 2 ? kGuideVertical : kGuideHorizontal;
        guide->x = 1.0 / 3.0 + i;
        guide->y = 96.5 * i;
        guide->angle = i * 15.0;
        guide->name.Assign(i == 1 ? u"Fold & \"cut\"" : u"");
        guide->locked = i == 1;
        guide->visible = i != 2;
        if (i == 1) {
            guide->color.kind = ColorValue::KindCmyk;
            guide->color.SetCmyk(0.1, 0.2, 0.3, 0.4);
        } else {
            guide->color.SetRgb(1.0 / 3.0, 0.5, 0.25);
        }
        (guide->direction == kGuideVertical ? guides.vertical : guides.horizontal).push_back(std::move(guide));
    }
    CZR_NuboZorpV5 first;
    CZR_NuboZorpV5 second;
    CZR_NuboZorpV5 reader;
    ExpectStableRoundTrip(first, second, reader, *document, kZorpSaveModeNoThumbnail, "zorp5");
    const std::string text = ReadFileText(ProjectFolder() / "a.zorp5");
    // Colour parts are written with four decimals and positions with up to six, so one third
    // appears as 0.3333 in one and 0.333333 in the other.
    EXPECT_NE(text.find("regmark=\"n\" guides=\"false\" canvas=\"true\" >\n<guides><guide d=\"h\" n=\"\" "
                        "c=\"rgb;0.3333;0.5000;0.2500\" x=\"0.333333\" y=\"0\" a=\"0\" l=\"false\" v=\"true\"/>\n"),
              std::string::npos);
    EXPECT_NE(text.find("<guide d=\"h\" n=\"Fold &amp; &quot;cut&quot;\" c=\"cmyk;0.1000;0.2000;0.3000;0.4000\""),
              std::string::npos);
    // The hidden vertical guide is the last one before the closing tag, and the tiles follow the
    // guides.
    EXPECT_NE(text.find("l=\"false\" v=\"false\"/>\n</guides>\n<tiles "), std::string::npos);

    auto reread = MakeDocument(0);
    CZR_NuboZorpV5 again;
    ASSERT_TRUE(again.ReadFile(PathOf(ProjectFolder() / "a.zorp5"), reread.get(), 0));
    const CZR_NuboPage& read = *reread->GetPage(0);
    EXPECT_FALSE(read.AreGuidesShown());
    EXPECT_TRUE(read.IsCanvasShown());
    // The guides come back sorted into their lists by direction, so index 1 of the horizontal list
    // is the locked CMYK guide.
    ASSERT_EQ(read.GetSnapGuides()->guides.horizontal.size(), 2u);
    ASSERT_EQ(read.GetSnapGuides()->guides.vertical.size(), 1u);
    EXPECT_EQ(read.GetSnapGuides()->guides.horizontal[1]->color.kind, ColorValue::KindCmyk);
    EXPECT_TRUE(read.GetSnapGuides()->guides.horizontal[1]->locked);
    EXPECT_FALSE(read.GetSnapGuides()->guides.vertical[0]->visible);
}

TEST(ZorpPages, OlderVersionsWriteTheirOwnPageForms)
{
    auto document = RichDocument();
    // Project help is switched off, so these saves are made without the help files that
    // RichDocument attaches.
    document->GetProjectInfo().helpKind = kProjectHelpNone;
    // The page text is what each version must write for the second page. Neither form carries the
    // registration mark set on that page; version 2 goes straight to the selection, and version 3
    // writes the tiles first.
    struct Case {
        std::unique_ptr<CZR_NuboZorp> zorp;
        const char* name;
        const char* page;
    } cases[] = {
        {std::make_unique<CZR_NuboZorpV2>(), "zorp2",
         "<page id=\"2\" name=\"Two &amp; more\" color=\"16711936\" >\n<selection></selection></page>\n"},
        {std::make_unique<CZR_NuboZorpV3>(), "zorp3",
         "<page id=\"2\" name=\"Two &amp; more\" color=\"16711936\" >\n<tiles col_type=\"custom\""},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = ProjectFolder() / (std::string("old.") + c.name);
        ASSERT_TRUE(c.zorp->WriteFile(PathOf(path), document.get(), kZorpSaveModeNoThumbnail));
        const std::string text = ReadProjectText(path);
        EXPECT_NE(text.find(c.page), std::string::npos);
        auto reread = MakeDocument(0);
        // Reading goes through the general reader, not the version that wrote the file, so the
        // saved file must also be recognised for what it is.
        CZR_NuboZorpReader reader;
        ASSERT_TRUE(reader.ReadFile(PathOf(path), reread.get(), 0));
        EXPECT_EQ(PageNames(*reread), PageNames(*document));
        EXPECT_EQ(reread->GetProjectInfo().title.ToWString(), document->GetProjectInfo().title.ToWString());
    }
}

} // namespace

namespace {

TEST(ZorpContext, GroupsOfTheLayerFormTakeTheirMembers)
{
    CZR_NuboZorpContext context;
    CZR_NuboObjectGroup first;
    CZR_NuboObjectGroup second;
    // The map leads from an object id to the group waiting for that object. It holds plain
    // pointers, and the groups here live on the stack.
    context.groupMembers[5] = &first;
    context.groupMembers[6] = &second;

    auto member = std::make_unique<CZR_NuboObjectShape>();
    member->SetObjectId(5);
    // The plain pointer is taken before ownership moves, so the object can still be checked once
    // the group owns it.
    CZR_NuboObject* raw = member.get();
    std::unique_ptr<CZR_NuboObject> object = std::move(member);
    // On success the group takes ownership, the caller's pointer is left empty and the map entry
    // is removed, so each entry is used once.
    EXPECT_TRUE(context.AttachToGroupById(object));
    EXPECT_FALSE(object);
    EXPECT_EQ(raw->GetParent(), &first);
    EXPECT_EQ(context.groupMembers.count(5), 0u);

    // A layer folder hands over its first child when that child is the one waited for.
    auto folder = std::make_unique<CZR_NuboObjectGroupFolder>();
    auto child = std::make_unique<CZR_NuboObjectShape>();
    child->SetObjectId(6);
    CZR_NuboObject* rawChild = child.get();
    folder->AddChild(std::move(child));
    std::unique_ptr<CZR_NuboObject> held = std::move(folder);
    // The folder itself is not moved, so held stays set while its child passes to the second group
    // and leaves the folder empty.
    EXPECT_TRUE(context.AttachToGroupById(held));
    ASSERT_TRUE(held);
    EXPECT_EQ(held->GetChildCount(), 0u);
    EXPECT_EQ(rawChild->GetParent(), &second);

    auto stranger = std::make_unique<CZR_NuboObjectShape>();
    stranger->SetObjectId(99);
    std::unique_ptr<CZR_NuboObject> other = std::move(stranger);
    // With no group waiting for id 99 the call returns false and the caller keeps the object. An
    // empty pointer is likewise answered with false.
    EXPECT_FALSE(context.AttachToGroupById(other));
    EXPECT_TRUE(other);
    std::unique_ptr<CZR_NuboObject> none;
    EXPECT_FALSE(context.AttachToGroupById(none));

    // The result is true just for a name not noted before; a repeated or empty name gives false.
    EXPECT_TRUE(context.NoteFontName(u"Arial"));
    EXPECT_FALSE(context.NoteFontName(u"Arial"));
    EXPECT_FALSE(context.NoteFontName(u""));
    // A second user of the same image also gives true but shares the entry, so there is one image
    // with two objects. Both shapes are still alive here because the groups own them.
    EXPECT_TRUE(context.AddImageUser(u"img1", raw));
    EXPECT_TRUE(context.AddImageUser(u"img1", rawChild));
    EXPECT_FALSE(context.AddImageUser(u"", raw));
    ASSERT_EQ(context.images.size(), 1u);
    EXPECT_EQ(context.images[u"img1"]->objects.size(), 2u);
    EXPECT_TRUE(context.images[u"img1"]->path.IsEmpty());
}

} // namespace

} // namespace unity_ZorpPagesTest
