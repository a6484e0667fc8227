// The page bar: tabs measured from the page names, the close zone, clicks on the add button, the
// drag threshold and the insertion index of a drag, double clicks and the pages menu, drawn and
// driven headless through a fake main window that owns a real document.

#include "UiTestSupport.h"

#include "core/WideStringBuffer.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "platform/window/Gdi.h"
#include "platform/window/Menu.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/Menu.h"
#include "ui/controls/NuboControlPageBar.h"
#include "ui/controls/PanelControlsHost.h"

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

namespace unity_PageBarTest {

using namespace uitest;

namespace {

constexpr int kBarId = 1106;
constexpr int kBarWidth = 600;
constexpr int kBarHeight = 20;

// The main window as the bar sees it: a document whose pages change as the real window changes them,
// and a log of the calls.
class FakePageHost : public PanelControlsHost {
public:
    FakePageHost() : document(std::make_unique<CZR_NuboDocument>()) {}

    CZR_NuboDocument* GetDocument() const override { return document.get(); }
    CZR_NuboPage* GetCurrentPage() override { return document ? document->GetCurrentPage() : nullptr; }
    // The call is logged before the index is checked, so a bad index shows in the log and changes
    // nothing. The sign is tested before the cast, since a negative int would turn into a huge
    // size_t.
    void SelectPage(int index) override
    {
        calls.push_back("select " + std::to_string(index));
        if (document && index >= 0 && static_cast<size_t>(index) < document->GetPageCount())
            document->SetCurrentPage(document->GetPage(static_cast<size_t>(index)));
    }
    void AddPage() override
    {
        calls.push_back("add");
        if (document)
            document->AddPage(true);
    }
    // Only logged: the page count stays as it is, so a click on the close zone does not shift the
    // tabs under a test.
    void AskDeletePage() override { calls.push_back("delete"); }
    void EditPage() override { calls.push_back("edit"); }
    bool MovePage(long from, long to) override
    {
        // Both numbers are noted as the bar sends them; the target counts gaps in the old order,
        // with the moved page still in place.
        calls.push_back("move " + std::to_string(from) + " " + std::to_string(to));
        return document && document->MovePage(from, to);
    }

    void AddNamedPage(const std::u16string& name)
    {
        CZR_NuboPage* page = document->AddPage(true);
        page->SetName(WideStringBuffer(name.c_str()));
    }
    std::u16string NameAt(size_t index) const { return document->GetPage(index)->GetName().GetText(); }

    std::unique_ptr<CZR_NuboDocument> document;
    std::vector<std::string> calls;
};

class PageBarTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        owner = TopLevel(u"Pages", 50, 50, 700, 200);
        bar = std::make_unique<CZR_NuboControlPageBar>(&host);
        HWND item = CreateWindowExW(0, u"WNDCLASS_CONTROLNUBOPAGEBAR", u"", WS_CHILD | WS_VISIBLE, 10, 10, kBarWidth,
                                    kBarHeight, owner, reinterpret_cast<HMENU>(static_cast<uintptr_t>(kBarId)), nullptr,
                                    nullptr);
        ASSERT_TRUE(item);
        // The bar object and the window are made apart; this ties the bar to the item just created
        // under the same id.
        ASSERT_TRUE(bar->AttachToDialogItem(kBarId, &owner, 0));
    }
    void TearDown() override
    {
        bar.reset();
        UiTest::TearDown();
    }

    void Pages(std::initializer_list<const char16_t*> names)
    {
        for (const char16_t* name : names)
            host.AddNamedPage(name);
        // Every test then starts on the first page, whatever adding did to the selection. The
        // redraw is what measures the tabs, and the log is emptied last so that the calls made
        // here do not show up in it.
        host.document->SetCurrentPage(host.document->GetPage(0));
        bar->RedrawNow();
        host.calls.clear();
    }
    void Send(UINT message, int x, int y = kBarHeight / 2)
    {
        SendMessageW(bar->GetWindow(), message, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    }
    // The right edge of a tab, which is also the left edge of the next. A tab that is not there
    // throws from at().
    int Edge(size_t tab) const { return bar->GetTabEdges().at(tab); }
    // Reads the bitmap the bar draws into, not the window, so no paint is needed first. The mask
    // leaves the 24 colour bits.
    COLORREF BackPixel(int x, int y) const { return GetPixel(bar->GetBackBitmap().GetDC(), x, y) & 0xFFFFFF; }
    int NameWidth(const char16_t* name) const
    {
        SIZE size{};
        GetTextExtentPoint32W(bar->GetBackBitmap().GetDC(), name, static_cast<int>(std::u16string(name).size()), &size);
        return size.cx;
    }

    HWND owner = nullptr;
    FakePageHost host;
    std::unique_ptr<CZR_NuboControlPageBar> bar;
};

} // namespace

TEST_F(PageBarTest, OneTabIsItsNamePlus44ThenTheAddButton)
{
    Pages({u"Page 1"});
    ASSERT_EQ(bar->GetTabEdges().size(), 1u);
    const int r = Edge(0);
    EXPECT_GT(NameWidth(u"Page 1"), 20);
    EXPECT_EQ(r, NameWidth(u"Page 1") + 44);
    // The current tab is highlighted in two greys, closed by a dark line, framed in white.
    EXPECT_EQ(BackPixel(3, 3), 0xebebebu);
    EXPECT_EQ(BackPixel(3, kBarHeight - 3), 0xd7d7d7u);
    EXPECT_EQ(BackPixel(r - 1, 5), 0x646464u);
    EXPECT_EQ(BackPixel(5, 1), 0xffffffu);
    // The add button follows at once; the bar's grey beyond it.
    EXPECT_EQ(BackPixel(r + 2, kBarHeight - 3), 0xd7d7d7u);
    EXPECT_EQ(BackPixel(r + 24 + 5, 3), 0x969696u);
    EXPECT_EQ(BackPixel(r + 24 + 5, kBarHeight - 3), 0x878787u);
    // The page colour's swatch and the close icon's pixels.
    const int cx = r - 44;
    // cx is where the name ends and the tab's last 44 pixels begin. The page colour is looked for
    // 11 pixels in, the black beside it 8 pixels in.
    EXPECT_EQ(BackPixel(cx + 11, kBarHeight / 2), host.document->GetPage(0)->GetColor() & 0xFFFFFF);
    EXPECT_EQ(BackPixel(cx + 8, kBarHeight / 2), 0u);
    // One pixel in neither of the tab's two greys is enough; the range runs from 18 to 3 pixels
    // left of the tab's edge.
    bool closeDrawn = false;
    for (int x = cx + 26; x < cx + 42; ++x)
        closeDrawn = closeDrawn || (BackPixel(x, kBarHeight / 2) != 0xd7d7d7u && BackPixel(x, kBarHeight / 2) != 0xebebebu);
    EXPECT_TRUE(closeDrawn);
    // What the window shows after a paint is the back bitmap.
    bar->Invalidate();
    UpdateWindow(bar->GetWindow());
    COLORREF shown = CLR_INVALID;
    ASSERT_TRUE(GetWindowPixel(bar->GetWindow(), 3, 3, &shown));
    EXPECT_EQ(shown & 0xFFFFFF, 0xebebebu);
}

TEST_F(PageBarTest, ABarWiderThanItsFirstBitmapIsPaintedToItsEnd)
{
    // A maximised window on a 4K screen.
    MoveWindow(owner, 0, 0, 3900, 200, TRUE);
    MoveWindow(bar->GetWindow(), 0, 0, 3840, kBarHeight, TRUE);
    Pages({u"Page 1"});
    bar->Invalidate();
    UpdateWindow(bar->GetWindow());
    for (int x : {1000, 2600, 3835}) {
        COLORREF shown = CLR_INVALID;
        ASSERT_TRUE(GetWindowPixel(bar->GetWindow(), x, kBarHeight - 3, &shown));
        EXPECT_EQ(shown & 0xFFFFFF, 0x878787u) << "the bar's grey at x " << x;
    }
}

TEST_F(PageBarTest, CloseZoneAddButtonAndOutside)
{
    Pages({u"One", u"Two"});
    const int r0 = Edge(0);
    const int r1 = Edge(1);
    struct Case {
        int x;
        std::vector<std::string> calls;
        int pressState;
    };
    // The close zone is the last 17 pixels of a tab: r0 - 17 deletes, r0 - 18 only selects. An
    // edge belongs to the tab after it, so r0 selects the second. The add button still answers at
    // r1 + 23 and no longer at r1 + 24. The press state is 1 only for a press that selects without
    // deleting, the start of a possible drag.
    const Case cases[] = {
        {r0 - 17, {"select 0", "delete"}, 0},
        {r0 - 18, {"select 0"}, 1},
        {r0, {"select 1"}, 1},
        {r1 - 1, {"select 1", "delete"}, 0},
        {r1 + 23, {"add"}, 0},
        {r1 + 24, {}, 0},
        {r1 + 200, {}, 0},
    };
    for (const Case& c : cases) {
        host.calls.clear();
        host.document->SetCurrentPage(host.document->GetPage(0));
        // Each case has to begin from the same two tabs, since r0 and r1 were measured once. The
        // click on the add button really adds a page to the document, so anything past the second
        // is deleted before the redraw.
        while (host.document->GetPageCount() > 2)
            host.document->DeletePage(host.document->GetPage(2), nullptr);
        bar->RedrawNow();
        Send(WM_LBUTTONDOWN, c.x);
        EXPECT_EQ(host.calls, c.calls) << "x " << c.x;
        EXPECT_EQ(bar->GetPressState(), c.pressState) << "x " << c.x;
        Send(WM_LBUTTONUP, c.x);
        EXPECT_EQ(bar->GetPressState(), 0);
    }
}

TEST_F(PageBarTest, OnePixelMoveNeitherDrawsNorMoves)
{
    Pages({u"A", u"B", u"C"});
    Send(WM_LBUTTONDOWN, 5, 10);
    // One pixel each way stays under the drag threshold, so the release just ends a click: the log
    // holds the select from the press and no move.
    Send(WM_MOUSEMOVE, 6, 11);
    EXPECT_FALSE(bar->IsDragging());
    Send(WM_LBUTTONUP, 6, 11);
    EXPECT_EQ(host.calls, std::vector<std::string>{"select 0"});
    EXPECT_EQ(host.NameAt(0), u"A");
}

TEST_F(PageBarTest, InsertionIndexesAndDragsReorderThePages)
{
    Pages({u"First", u"Second", u"Third"});
    // Edges are right edges, so the third tab, index 2, runs from Edge(1) to Edge(2).
    const int left2 = Edge(1);
    const int right2 = Edge(2);
    int index = -1;
    int lineX = -1;
    // The left half of the third tab is before it, the right half after it; past every tab, the end.
    EXPECT_TRUE(bar->GetInsertPosition(left2 + 2, index, lineX));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(lineX, left2);
    EXPECT_TRUE(bar->GetInsertPosition(right2 - 2, index, lineX));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(lineX, right2);
    // Past the tabs the answer is false, yet index and line are still filled in with the end.
    EXPECT_FALSE(bar->GetInsertPosition(right2 + 100, index, lineX));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(lineX, right2);
    EXPECT_TRUE(bar->GetInsertPosition(0, index, lineX));
    EXPECT_EQ(index, 0);

    // The first tab dragged onto the left half of the third ends second; the overlay shows the line.
    Send(WM_LBUTTONDOWN, 5);
    Send(WM_MOUSEMOVE, left2 + 2);
    EXPECT_TRUE(bar->IsDragging());
    EXPECT_EQ(bar->GetTargetIndex(), 2);
    const HDC overlay = bar->GetOverlayBitmap().GetDC();
    EXPECT_NE(GetPixel(overlay, left2, 5) & 0xFFFFFF, GetPixel(bar->GetBackBitmap().GetDC(), left2, 5) & 0xFFFFFF);
    EXPECT_EQ(bar->GetPaintSource(), 0);
    Send(WM_LBUTTONUP, left2 + 2);
    EXPECT_FALSE(bar->IsDragging());
    // Gap 2 lies between the second and third tab. Taking the first page out moves the rest down
    // one, so it ends at index 1.
    EXPECT_EQ(host.calls.back(), "move 0 2");
    EXPECT_EQ(host.NameAt(0), u"Second");
    EXPECT_EQ(host.NameAt(1), u"First");
    EXPECT_EQ(host.NameAt(2), u"Third");

    // Now "Second" is first: dragged to the right half of the last tab, it goes to the end.
    bar->RedrawNow();
    Send(WM_LBUTTONDOWN, 5);
    // The redraw has measured the tabs anew, so Edge(2) is asked again and not taken from right2.
    // Past the middle of the last tab the gap is 3, the page count, which means the end.
    Send(WM_MOUSEMOVE, Edge(2) - 2);
    Send(WM_LBUTTONUP, Edge(2) - 2);
    EXPECT_EQ(host.calls.back(), "move 0 3");
    EXPECT_EQ(host.NameAt(2), u"Second");
}

TEST_F(PageBarTest, DoubleClicksAndThePagesMenu)
{
    Pages({u"One", u"Two"});
    // Three pixels past the first edge is the second tab. The page is selected before the edit is
    // asked for, so the edit meets the page that was clicked.
    Send(WM_LBUTTONDBLCLK, Edge(0) + 3);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"select 1", "edit"}));
    host.calls.clear();
    // Beside the tabs the bar leaves the double click to default processing.
    EXPECT_FALSE(bar->OnLButtonDblClk(Edge(1) + 30, 5, 0));
    EXPECT_FALSE(bar->OnLButtonDblClk(5, kBarHeight + 1, 0));
    EXPECT_TRUE(host.calls.empty());

    bar->RebuildPagesMenu();
    HMENU menu = GetSubMenu(bar->GetMenu()->GetMenu(), 0);
    ASSERT_TRUE(menu);
    ASSERT_EQ(GetMenuItemCount(menu), 5);
    // The two commands come first and the pages last. A page's command is 6500 plus its index, so
    // 6501 is "Two".
    EXPECT_EQ(GetMenuItemID(menu, 0), 32863u);
    EXPECT_EQ(GetMenuItemID(menu, 1), 32864u);
    EXPECT_EQ(GetMenuItemID(menu, 4), 6501u);
    char16_t text[64] = {};
    GetMenuStringW(menu, 6501, text, 64, MF_BYCOMMAND);
    EXPECT_EQ(std::u16string(text), u"Two");
    // A cancelled menu answers 0, an index outside the page list: the current page stays.
    bar->RunPagesMenuCommand(0);
    bar->RunPagesMenuCommand(6501);
    bar->RunPagesMenuCommand(32863);
    bar->RunPagesMenuCommand(32864);
    // The commands in turn: 0 - 6500 is -6500, which the host logs and ignores; 6501 - 6500 is 1;
    // the other two are add and delete.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"select -6500", "select 1", "add", "delete"}));
}

TEST_F(PageBarTest, NoDocumentManyPagesAndLongNames)
{
    host.document.reset();
    bar->RedrawNow();
    EXPECT_TRUE(bar->GetTabEdges().empty());
    // With no tabs the add button begins at the left end, so x 10 hits it. The host logs the call
    // and adds nothing, having no document.
    Send(WM_LBUTTONDOWN, 10);
    EXPECT_EQ(host.calls, std::vector<std::string>{"add"});

    // 500 pages and a 5,000-character name: the bitmap clips what lies past its width.
    host.document = std::make_unique<CZR_NuboDocument>();
    for (int i = 0; i < 499; ++i)
        host.AddNamedPage(u"P");
    host.AddNamedPage(std::u16string(5000, u'W'));
    bar->RedrawNow();
    ASSERT_EQ(bar->GetTabEdges().size(), 500u);
    EXPECT_GT(bar->GetTabEdges().back(), 2560);
    // A drag across tabs that run past the bitmap. Where the page lands does not matter here, only
    // that the count of pages stays the same.
    Send(WM_LBUTTONDOWN, 5);
    Send(WM_MOUSEMOVE, 400);
    Send(WM_LBUTTONUP, 400);
    EXPECT_EQ(host.document->GetPageCount(), 500u);
}

// A render after page changes copies the unchanged tabs from the last render: what the bar shows must
// be what a bar that never rendered before draws for the same pages.
TEST_F(PageBarTest, RedrawAfterPageChangesMatchesAFreshBar)
{
    HWND freshItem = CreateWindowExW(0, u"WNDCLASS_CONTROLNUBOPAGEBAR", u"", WS_CHILD | WS_VISIBLE, 10, 60,
                                     kBarWidth, kBarHeight, owner,
                                     reinterpret_cast<HMENU>(static_cast<uintptr_t>(kBarId + 1)), nullptr, nullptr);
    ASSERT_TRUE(freshItem);
    Pages({u"Alpha", u"Beta", u"Gamma", u"Delta", u"Epsilon", u"Zeta", u"Eta", u"Theta", u"Iota", u"Kappa"});
    CZR_NuboDocument& document = *host.document;
    struct Change {
        const char* what;
        void (*apply)(CZR_NuboDocument&);
    };
    // Each change builds on the ones before it, so the order matters: the name at index 6 is made
    // too long, then the one at index 5 is shortened, which moves the long tab left while it is
    // still cut off, and only then is the long one shortened.
    const Change changes[] = {
        {"nothing", [](CZR_NuboDocument&) {}},
        {"select the third", [](CZR_NuboDocument& d) { d.SetCurrentPage(d.GetPage(2)); }},
        {"rename the second longer", [](CZR_NuboDocument& d) { d.GetPage(1)->SetName(WideStringBuffer(u"Beta the longer")); }},
        {"recolour the fifth", [](CZR_NuboDocument& d) { d.GetPage(4)->SetColor(0x3366cc); }},
        {"move the first to the end", [](CZR_NuboDocument& d) { d.MovePage(0, static_cast<long>(d.GetPageCount())); }},
        {"delete the fourth", [](CZR_NuboDocument& d) { d.DeletePage(d.GetPage(3), nullptr); }},
        {"a name past the bitmap's edge", [](CZR_NuboDocument& d) { d.GetPage(6)->SetName(WideStringBuffer(std::u16string(300, u'W').c_str())); }},
        {"shorten the name before it", [](CZR_NuboDocument& d) { d.GetPage(5)->SetName(WideStringBuffer(u"Z")); }},
        {"shorten the long name", [](CZR_NuboDocument& d) { d.GetPage(6)->SetName(WideStringBuffer(u"Short")); }},
        {"add a page", [](CZR_NuboDocument& d) { d.AddPage(true); }},
    };
    for (const Change& change : changes) {
        change.apply(document);
        bar->RedrawNow();
        // A new bar each time, so it has no earlier render to copy from; it goes out of scope at
        // the end of the round and leaves the item for the next one.
        CZR_NuboControlPageBar fresh(&host);
        ASSERT_TRUE(fresh.AttachToDialogItem(kBarId + 1, &owner, 0));
        fresh.RedrawNow();
        EXPECT_EQ(bar->GetTabEdges(), fresh.GetTabEdges()) << change.what;
        HDC shown = bar->GetBackBitmap().GetDC();
        HDC drawn = fresh.GetBackBitmap().GetDC();
        int differing = 0;
        for (int y = 0; y < kBarHeight; ++y)
            for (int x = 0; x < kBarWidth; ++x)
                differing += (GetPixel(shown, x, y) & 0xFFFFFF) != (GetPixel(drawn, x, y) & 0xFFFFFF);
        EXPECT_EQ(differing, 0) << change.what;
    }
}

TEST_F(PageBarTest, AtAScreensScaleTheBarDrawsItsPixelsAndShowsThemOneForOne)
{
    constexpr int kScale = 2;
    Pages({u"Hamburgefonstiv", u"Page 2", u"Page 3"});
    auto snapshot = [&] {
        cairo_surface_t* surface = GetBitmapSurface(bar->GetBackBitmap().GetRecord()->bitmap);
        cairo_surface_flush(surface);
        // Rows are copied without the padding the stride may add, so a pixel is found at y * width
        // + x, with the width in screen pixels. The alpha byte is dropped.
        std::vector<uint32_t> pixels;
        for (int y = 0; y < cairo_image_surface_get_height(surface); ++y)
            for (int x = 0; x < cairo_image_surface_get_width(surface); ++x)
                pixels.push_back(reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                                   y * cairo_image_surface_get_stride(surface))[x] &
                                 0xFFFFFF);
        return pixels;
    };
    const std::vector<uint32_t> atOne = snapshot();
    const std::vector<int32_t> edges = bar->GetTabEdges();
    // Covers a failed ASSERT further down; at the normal end the scale is back at 1 already and
    // this only repeats it.
    struct Back {
        HeadlessBackend* backend;
        HWND window;
        ~Back()
        {
            backend->SetSurfaceScale(1);
            TopLevelScaleChanged(window);
        }
    } restore{headless, owner};

    headless->SetSurfaceScale(kScale);
    TopLevelScaleChanged(owner);
    bar->RedrawNow();
    ASSERT_EQ(bar->GetBackBitmap().GetDeviceScale(), kScale);
    EXPECT_EQ(bar->GetTabEdges(), edges) << "the tabs are measured in units";
    const std::vector<uint32_t> atTwo = snapshot();
    // Bounds are in units, the snapshot in screen pixels. The bitmap may be wider than the bar, so
    // rows are stepped by its own width and not by kBarWidth.
    const int width = bar->GetBackBitmap().GetBounds().right * kScale;
    ASSERT_EQ(atTwo.size(), static_cast<size_t>(width) * bar->GetBackBitmap().GetBounds().bottom * kScale);
    const int unitWidth = width / kScale;
    // Over the first tab's name: blocks of four pixels that touch ink are not four equal pixels,
    // and every unit whose four are equal has its colour at scale 1 (text is hinted per size, so
    // only those).
    int inked = 0, uneven = 0, changed = 0;
    // The tab's lower grey, taken left of the name. A block counts as ink unless all four of its
    // pixels have this colour.
    const uint32_t tab = atOne[static_cast<size_t>(kBarHeight - 3) * unitWidth + 2];
    for (int y = 0; y < kBarHeight; ++y)
        for (int x = 0; x < edges[0]; ++x) {
            const size_t i = static_cast<size_t>(y * kScale) * width + x * kScale;
            const uint32_t a = atTwo[i], b = atTwo[i + 1], c = atTwo[i + width], d = atTwo[i + width + 1];
            const bool even = a == b && a == c && a == d;
            // Five columns at the left and 30 at the right are left out, which drops the frame and
            // the close icon. Only even blocks are compared, as an uneven one has no single colour
            // to match.
            changed += even && a != atOne[static_cast<size_t>(y) * unitWidth + x] && x > 4 && x < edges[0] - 30;
            if (y > 3 && y < kBarHeight - 3 && x > 4 && x < edges[0] - 30 && !(even && a == tab)) {
                ++inked;
                uneven += !even;
            }
        }
    ASSERT_GT(inked, 50) << "no name on the tab";
    // A picture drawn at scale 1 and stretched would have only even blocks and so score 0; names
    // drawn at scale 2 have edges that fall inside a block.
    EXPECT_GT(uneven, inked / 4) << "the name is made of 2x2 blocks (" << uneven << " of " << inked << ")";
    EXPECT_LT(changed, inked / 4);

    // The window shows the bar's pixels one for one.
    cairo_surface_t* shown = TopLevelSurface(owner);
    ASSERT_NE(shown, nullptr);
    cairo_surface_flush(shown);
    POINT origin{0, 0};
    ClientToScreen(bar->GetWindow(), &origin);
    RECT frame{};
    GetWindowRect(owner, &frame);
    int differing = 0;
    for (int y = 0; y < kBarHeight * kScale; ++y)
        for (int x = 0; x < kBarWidth * kScale; ++x)
            differing += (reinterpret_cast<const uint32_t*>(
                              cairo_image_surface_get_data(shown) +
                              ((origin.y - frame.top) * kScale + y) * cairo_image_surface_get_stride(shown))
                              [(origin.x - frame.left) * kScale + x] &
                          0xFFFFFF) != atTwo[static_cast<size_t>(y) * width + x];
    EXPECT_EQ(differing, 0);

    // Back at scale 1 the picture is what it was.
    headless->SetSurfaceScale(1);
    TopLevelScaleChanged(owner);
    bar->RedrawNow();
    EXPECT_EQ(bar->GetBackBitmap().GetDeviceScale(), 1);
    // Compared as a plain bool, since EXPECT_EQ would try to print both pixel lists on a failure.
    EXPECT_TRUE(snapshot() == atOne);
}

} // namespace unity_PageBarTest
