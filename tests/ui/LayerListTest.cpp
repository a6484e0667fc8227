// The layer list: rows from the page tree (last child first, expanded containers only, texts as
// leaves), the press zones, Shift selection, the click and drag thresholds, the drop levels and
// targets, double-click zones and the thumbnail register, driven headless through a fake main
// window that owns a real document.

#include "UiTestSupport.h"

#include "core/WideStringBuffer.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/LayerListHost.h"
#include "ui/controls/NuboControlLayerHeader.h"
#include "ui/controls/NuboControlLayers.h"

#include <cairo.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace unity_LayerListTest {

using namespace uitest;

namespace {

constexpr int kListId = 1080;
constexpr int kListWidth = 300;
constexpr int kListHeight = 320; // ten rows

class FakeLayerHost : public LayerListHost {
public:
    FakeLayerHost() : document(std::make_unique<CZR_NuboDocument>()) { page = document->AddPage(true); }

    CZR_NuboDocument* GetDocument() const override { return document.get(); }
    CZR_NuboPage* GetCurrentPage() override { return page; }
    void RedrawCanvas() override { ++redraws; }
    void OnSelectionChanged(bool) override { ++selectionChanges; }
    void ShowLayerProperties(CZR_NuboObject* object) override { properties.push_back(object); }
    void OnLayerAttributesChanged() override { ++modified; }
    int GetLayersScrollRow() override { return scrollRow; }
    void SetLayersScrollRow(int row) override { scrollRow = row; }
    void UpdateLayersScrollRange() override {}
    void MoveSelectedLayers(CZR_NuboObject* container, CZR_NuboObject* reference) override
    {
        moves.emplace_back(container, reference);
        page->MoveSelectionInto(container, reference);
    }

    std::unique_ptr<CZR_NuboDocument> document;
    CZR_NuboPage* page = nullptr;
    int redraws = 0;
    int selectionChanges = 0;
    int modified = 0;
    int scrollRow = 0;
    std::vector<CZR_NuboObject*> properties;
    std::vector<std::pair<CZR_NuboObject*, CZR_NuboObject*>> moves;
};

// The list with the Shift key and the colour chooser scripted.
class TestLayers : public CZR_NuboControlLayers {
public:
    using CZR_NuboControlLayers::CZR_NuboControlLayers;
    bool shift = false;

protected:
    bool IsShiftDown() const override { return shift; }
    bool ChooseLayerColor(COLORREF, COLORREF& chosen) override
    {
        chosen = 0x0000FF;
        return true;
    }
};

class TextStandIn : public CZR_NuboObjectGroup {
public:
    TextStandIn() { m_kind = kObjectKindTextGroup; }
};

template <class T> T* Add(CZR_NuboObject* parent, const char16_t* name)
{
    auto object = std::make_unique<T>();
    object->SetName(WideStringBuffer(name));
    T* raw = object.get();
    EXPECT_TRUE(parent->AddChild(std::move(object)));
    return raw;
}

class LayerListTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        owner = TopLevel(u"Layers", 50, 50, 400, 400);
        list = std::make_unique<TestLayers>(&host);
        HWND item = CreateWindowExW(0, u"WNDCLASS_CONTROLNUBOLAYER", u"", WS_CHILD | WS_VISIBLE, 0, 0, kListWidth,
                                    kListHeight, owner, reinterpret_cast<HMENU>(static_cast<uintptr_t>(kListId)),
                                    nullptr, nullptr);
        ASSERT_TRUE(item);
        ASSERT_TRUE(list->AttachToDialogItem(kListId, &owner, 0));
    }
    void TearDown() override
    {
        list.reset();
        UiTest::TearDown();
    }

    CZR_NuboObject* Root() { return host.page->GetRoot(); }
    CZR_NuboSelection& Selection() { return host.page->GetSelection(); }
    // The row's names from the top.
    std::vector<std::u16string> RowNames()
    {
        list->Refresh();
        std::vector<std::u16string> names;
        for (const LayerListRow& row : list->GetRows())
            names.emplace_back(row.object->GetName().GetText());
        return names;
    }
    int RowY(int row) const { return row * 32 + 16; }
    void Click(int x, int y, int dx = 0, int dy = 0)
    {
        list->OnMouseDown(x, y);
        list->OnMouseMove(x + dx, y + dy);
        list->OnMouseUp(x + dx, y + dy);
    }
    COLORREF BackPixel(int x, int y)
    {
        cairo_surface_t* surface = list->GetBackBuffer().GetSurface();
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const uint32_t pixel = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }

    HWND owner = nullptr;
    FakeLayerHost host;
    std::unique_ptr<TestLayers> list;
};

TEST_F(LayerListTest, EmptyPageShowsBackgroundAndPressDeselectsAll)
{
    list->Refresh();
    EXPECT_EQ(BackPixel(10, 10), RGB(50, 50, 50));
    EXPECT_EQ(BackPixel(150, 300), RGB(50, 50, 50));
    EXPECT_FALSE(list->OnMouseDown(100, 40));
    EXPECT_EQ(host.selectionChanges, 1);

    // Below the last row of a page with a selected layer.
    CZR_NuboObject* a = Add<CZR_NuboObjectGroup>(Root(), u"A");
    Selection().Select(a, false, false);
    list->Refresh();
    EXPECT_EQ(BackPixel(100, 10), RGB(181, 213, 255));
    EXPECT_EQ(BackPixel(100, 40), RGB(50, 50, 50));
    list->OnMouseDown(100, RowY(3));
    EXPECT_FALSE(a->IsSelected());
    EXPECT_EQ(Selection().GetObjects().size(), 0u);
}

TEST_F(LayerListTest, AStaleThumbnailIsDrawnAgainOnceTheListIsIdle)
{
    // A row drawn first draws its thumbnail; after an edit the row shows the last one until the
    // list is idle, then the thumbnail is drawn once for all the edits made meanwhile.
    CZR_NuboObject* shape = Add<CZR_NuboObjectShape>(Root(), u"A");
    shape->OwnPathList().AddRectangle(ShapeRect{0, 0, 40, 20});
    list->Refresh();
    EXPECT_FALSE(shape->IsThumbnailStale());
    for (int key = 0; key < 3; ++key) {
        shape->SetModified();
        list->MarkRowsDirty();
        list->Refresh();
        EXPECT_TRUE(shape->IsThumbnailStale());
        EXPECT_NE(nullptr, shape->PeekLayerThumbnail());
    }
    headless->AdvanceClock(20);
    PumpMessagesUntilIdle();
    EXPECT_FALSE(shape->IsThumbnailStale());
    // A row never drawn before draws its thumbnail at once.
    CZR_NuboObject* second = Add<CZR_NuboObjectShape>(Root(), u"B");
    list->MarkRowsDirty();
    list->Refresh();
    EXPECT_FALSE(second->IsThumbnailStale());
}

TEST_F(LayerListTest, AListTallerAndWiderThanItsFirstBufferIsPaintedWhole)
{
    // The panel on a 3840 x 2160 screen.
    MoveWindow(owner, 0, 0, 900, 2100, TRUE);
    MoveWindow(list->GetWindow(), 0, 0, 700, 1900, TRUE);
    Add<CZR_NuboObjectGroup>(Root(), u"A");
    list->Refresh();
    EXPECT_GE(list->GetBackBuffer().GetHeight(), 1900);
    EXPECT_GE(list->GetBackBuffer().GetWidth(), 700);
    EXPECT_EQ(BackPixel(650, 1850), RGB(50, 50, 50)) << "the background reaches the list's corner";
    UpdateWindow(list->GetWindow());
    COLORREF shown = CLR_INVALID;
    ASSERT_TRUE(GetWindowPixel(list->GetWindow(), 650, 1850, &shown));
    EXPECT_EQ(shown & 0xFFFFFF, RGB(50, 50, 50) & 0xFFFFFF);
}

TEST_F(LayerListTest, AtAScreensScaleTheListDrawsItsPixelsAndShowsThemOneForOne)
{
    constexpr int kScale = 2;
    CZR_NuboObject* shape = Add<CZR_NuboObjectShape>(Root(), u"Hamburgefonstiv");
    shape->OwnPathList().AddRectangle(ShapeRect{0, 0, 40, 20});
    shape->UpdateBounds();
    list->Refresh();
    const CZR_NuboGraphicsContext& back = list->GetBackBuffer();
    auto bytes = [&] {
        cairo_surface_flush(back.GetSurface());
        const unsigned char* data = cairo_image_surface_get_data(back.GetSurface());
        return std::vector<unsigned char>(
            data, data + static_cast<size_t>(cairo_image_surface_get_stride(back.GetSurface())) *
                             cairo_image_surface_get_height(back.GetSurface()));
    };
    const std::vector<unsigned char> atOne = bytes();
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
    list->Refresh();
    ASSERT_EQ(back.GetSurfaceDeviceScale(), kScale);
    ASSERT_EQ(cairo_image_surface_get_width(back.GetSurface()), back.GetWidth() * kScale);
    CZR_NuboGraphicsContext* thumbnail = shape->PeekLayerThumbnail();
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->GetSurfaceDeviceScale(), kScale) << "the thumbnail was scaled up";
    auto pixel = [](cairo_surface_t* surface, int x, int y) {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        return reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) *
                                                            cairo_image_surface_get_stride(surface))[x] &
               0xFFFFFF;
    };
    // Over the name and the icons: the blocks of four pixels a unit that touch ink are not four
    // equal pixels, as they would be in a picture of units scaled up.
    cairo_surface_t* picture = back.GetSurface();
    cairo_surface_flush(picture);
    const uint32_t background = pixel(picture, 2 * 300 - 2, 2);
    int inked = 0, uneven = 0;
    for (int y = 0; y < 32 * kScale; y += 2)
        for (int x = 0; x < kListWidth * kScale; x += 2) {
            const uint32_t a = pixel(picture, x, y), b = pixel(picture, x + 1, y), c = pixel(picture, x, y + 1),
                           d = pixel(picture, x + 1, y + 1);
            if (a == background && b == background && c == background && d == background)
                continue;
            ++inked;
            uneven += !(a == b && a == c && a == d);
        }
    ASSERT_GT(inked, 100) << "nothing drawn in the row";
    EXPECT_GT(uneven, 100) << "the row is made of 2x2 blocks (" << uneven << " of " << inked << ")";

    // The window shows the picture's pixels one for one.
    UpdateWindow(list->GetWindow());
    cairo_surface_t* shown = TopLevelSurface(owner);
    ASSERT_NE(shown, nullptr);
    cairo_surface_flush(shown);
    POINT origin{0, 0};
    ClientToScreen(list->GetWindow(), &origin);
    RECT frame{};
    GetWindowRect(owner, &frame);
    int differing = 0;
    for (int y = 0; y < kListHeight * kScale; ++y)
        for (int x = 0; x < kListWidth * kScale; ++x)
            differing += pixel(shown, (origin.x - frame.left) * kScale + x, (origin.y - frame.top) * kScale + y) !=
                         pixel(picture, x, y);
    EXPECT_EQ(differing, 0);

    // Back at scale 1 the picture is what it was, byte for byte.
    headless->SetSurfaceScale(1);
    TopLevelScaleChanged(owner);
    list->Refresh();
    ASSERT_EQ(back.GetSurfaceDeviceScale(), 1);
    EXPECT_TRUE(bytes() == atOne);
}

TEST_F(LayerListTest, RowsListLastChildFirstAndTheToggleExpandsContainersOnly)
{
    Add<CZR_NuboObjectShape>(Root(), u"A");
    CZR_NuboObject* group = Add<CZR_NuboObjectGroup>(Root(), u"G");
    Add<CZR_NuboObjectShape>(group, u"g1");
    Add<CZR_NuboObjectShape>(group, u"g2");
    CZR_NuboObject* text = Add<TextStandIn>(Root(), u"T");
    Add<CZR_NuboObjectShape>(text, u"glyph");
    text->SetExpanded(true);
    EXPECT_EQ(RowNames(), (std::vector<std::u16string>{u"T", u"G", u"A"}));

    // The toggle of a level-0 container covers x 91 to 105.
    struct Case {
        int x;
        bool toggles;
    } cases[] = {{90, false}, {91, true}, {105, true}, {106, false}};
    for (const Case& c : cases) {
        group->SetExpanded(false);
        list->OnMouseDown(c.x, RowY(1));
        list->OnMouseUp(c.x, RowY(1));
        EXPECT_EQ(group->IsExpanded(), c.toggles) << c.x;
    }
    group->SetExpanded(true);
    EXPECT_EQ(RowNames(), (std::vector<std::u16string>{u"T", u"G", u"g2", u"g1", u"A"}));
    EXPECT_EQ(list->GetRowLevel(2), 1);
    // A level-1 container's toggle moves 16 pixels right.
    CZR_NuboObject* inner = Add<CZR_NuboObjectGroup>(group, u"inner");
    Add<CZR_NuboObjectShape>(inner, u"deep");
    list->Refresh();
    list->OnMouseDown(91 + 16, RowY(2));
    list->OnMouseUp(91 + 16, RowY(2));
    EXPECT_TRUE(inner->IsExpanded());

    // A text never lists its children, whatever its flag, and its toggle zone does nothing.
    list->OnMouseDown(95, RowY(0));
    list->OnMouseUp(95, RowY(0));
    EXPECT_EQ(RowNames().front(), u"T");
    EXPECT_EQ(RowNames()[1], u"G");
}

TEST_F(LayerListTest, EyeAndLockOfASelectedLayerEmptyTheSelectionAndMarkTheDocument)
{
    CZR_NuboObject* a = Add<CZR_NuboObjectShape>(Root(), u"A");
    Selection().Select(a, false, false);
    list->Refresh();
    EXPECT_TRUE(list->OnMouseDown(10, RowY(0)));
    EXPECT_FALSE(a->IsVisible());
    EXPECT_EQ(Selection().GetObjects().size(), 0u);
    EXPECT_EQ(host.modified, 1);
    list->OnMouseDown(10, RowY(0));
    EXPECT_TRUE(a->IsVisible());
    EXPECT_EQ(Selection().GetObjects().size(), 0u);

    Selection().Select(a, false, false);
    EXPECT_TRUE(list->OnMouseDown(30, RowY(0)));
    EXPECT_TRUE(a->IsLocked());
    EXPECT_EQ(Selection().GetObjects().size(), 0u);
    EXPECT_EQ(host.modified, 3);
    // The lock icon stands in the lock column of a locked row only.
    EXPECT_EQ(BackPixel(26, 19), RGB(235, 190, 70));
    list->OnMouseDown(30, RowY(0));
    EXPECT_EQ(BackPixel(26, 19), RGB(200, 200, 200));
    list->OnMouseDown(30, RowY(0));

    // The colour box recolours the holding layer; a layer folder ignores it.
    EXPECT_TRUE(list->OnMouseDown(48, RowY(0)));
    EXPECT_EQ(a->GetLayerColor(), 0x0000FFu);
    CZR_NuboObject* folder = Add<CZR_NuboObjectGroupFolder>(Root(), u"F");
    const COLORREF before = folder->GetLayerColor();
    list->Refresh();
    list->OnMouseDown(48, RowY(0));
    EXPECT_EQ(folder->GetLayerColor(), before);
}

TEST_F(LayerListTest, ShiftRulesAndHiddenSelectableLockedNot)
{
    CZR_NuboObject* a = Add<CZR_NuboObjectShape>(Root(), u"A");
    CZR_NuboObject* b = Add<CZR_NuboObjectShape>(Root(), u"B");
    CZR_NuboObject* c = Add<CZR_NuboObjectShape>(Root(), u"C");
    list->Refresh(); // rows C, B, A

    Click(200, RowY(0));
    list->shift = true;
    Click(200, RowY(1)); // adds B
    EXPECT_TRUE(c->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    Click(200, RowY(1)); // already selected: removed
    EXPECT_FALSE(b->IsSelected());
    EXPECT_TRUE(c->IsSelected());
    list->shift = true;
    Click(200, RowY(2));
    Click(200, RowY(1));
    EXPECT_EQ(Selection().GetObjects().size(), 3u);
    list->shift = false;
    Click(200, RowY(1)); // a plain click on one of several leaves it alone
    EXPECT_EQ(Selection().GetObjects().size(), 1u);
    EXPECT_TRUE(b->IsSelected());

    a->SetVisible(false);
    Click(200, RowY(2));
    EXPECT_TRUE(a->IsSelected());
    a->SetVisible(true);
    c->SetLocked(true);
    Click(200, RowY(0));
    EXPECT_FALSE(c->IsSelected());
}

TEST_F(LayerListTest, FivePixelsIsAClickSixADrag)
{
    Add<CZR_NuboObjectShape>(Root(), u"A");
    Add<CZR_NuboObjectShape>(Root(), u"B");
    list->Refresh();
    struct Case {
        int dx, dy, state;
    } cases[] = {{5, 5, 1}, {-5, -5, 1}, {6, 0, 2}, {0, 6, 2}, {-6, 0, 2}};
    for (const Case& c : cases) {
        list->OnMouseDown(200, RowY(0));
        list->OnMouseMove(200 + c.dx, RowY(0) + c.dy);
        EXPECT_EQ(list->GetDragState(), c.state) << c.dx << "," << c.dy;
        list->OnMouseUp(200 + c.dx, RowY(0) + c.dy);
        EXPECT_EQ(list->GetDragState(), 0);
    }
}

TEST_F(LayerListTest, DropLevelsAboveTheFirstAndBelowTheLastRow)
{
    Add<CZR_NuboObjectShape>(Root(), u"A");
    CZR_NuboObject* group = Add<CZR_NuboObjectGroup>(Root(), u"G");
    CZR_NuboObject* inner = Add<CZR_NuboObjectGroup>(group, u"H");
    Add<CZR_NuboObjectShape>(inner, u"s");
    Add<CZR_NuboObject>(group, u"leaf");
    group->SetExpanded(true);
    inner->SetExpanded(true);
    list->Refresh(); // G(0) leaf(1) H(1) s(2) A(0)
    int inView = 0;
    int level = 0;
    EXPECT_EQ(list->GetDropPosition(400, 2, inView, level), 0);
    EXPECT_EQ(level, 0);
    // Below the last row (A, a leaf at level 0): only level 0.
    EXPECT_EQ(list->GetDropPosition(400, 5 * 32 + 2, inView, level), 5);
    EXPECT_EQ(level, 0);
    // Between s (level 2) and A (level 0): levels 0 to 2.
    EXPECT_EQ(list->GetDropPosition(88 + 16 * 5, 4 * 32 + 2, inView, level), 4);
    EXPECT_EQ(level, 2);
    list->GetDropPosition(88 + 16, 4 * 32 + 2, inView, level);
    EXPECT_EQ(level, 1);
    list->GetDropPosition(0, 4 * 32 + 2, inView, level);
    EXPECT_EQ(level, 0);
    // The nearest gap: more than half a row rounds down to the next gap.
    EXPECT_EQ(list->GetDropPosition(0, 16, inView, level), 0);
    EXPECT_EQ(list->GetDropPosition(0, 17, inView, level), 1);

    // A container as last row allows one level more.
    Root()->GetChildren().front()->SetExpanded(false);
    CZR_NuboObject* bottom = Add<CZR_NuboObjectGroup>(Root(), u"bottom");
    (void)bottom;
    auto moved = Root()->GetChildren().back()->Detach();
    ASSERT_TRUE(Root()->InsertChild(std::move(moved), 0));
    list->Refresh();
    const int count = list->GetRowCount();
    list->GetDropPosition(400, count * 32 + 2, inView, level);
    EXPECT_EQ(level, 1);
}

TEST_F(LayerListTest, DropTargetsFollowTheGapAndLevel)
{
    CZR_NuboObject* m = Add<CZR_NuboObjectShape>(Root(), u"M");
    CZR_NuboObject* l = Add<CZR_NuboObjectGroupFolder>(Root(), u"L");
    CZR_NuboObject* g = Add<CZR_NuboObjectGroup>(l, u"G");
    CZR_NuboObject* h = Add<CZR_NuboObjectGroup>(g, u"H");
    CZR_NuboObject* s = Add<CZR_NuboObjectShape>(h, u"s");
    Add<CZR_NuboObjectShape>(h, u"t");
    l->SetExpanded(true);
    g->SetExpanded(true);
    h->SetExpanded(true);
    list->Refresh(); // L(0) G(1) H(2) t(3) s(3) M(0)
    ASSERT_EQ(list->GetRowCount(), 6);
    CZR_NuboObject* container = nullptr;
    CZR_NuboObject* reference = nullptr;
    // Two or more levels deeper than the row below: the deepest container on the path.
    ASSERT_TRUE(list->FindDropTarget(5, 2, container, reference));
    EXPECT_EQ(container, h);
    EXPECT_EQ(reference, nullptr);
    // At the level of the row below: just above it.
    ASSERT_TRUE(list->FindDropTarget(5, 0, container, reference));
    EXPECT_EQ(container, Root());
    EXPECT_EQ(reference, m);
    // Below the last row, lower than it: the container at that level.
    ASSERT_TRUE(list->FindDropTarget(6, 0, container, reference));
    EXPECT_EQ(container, Root());
    // A drop into the selection's own contents is refused and moves nothing.
    Selection().Select(l, false, false);
    EXPECT_FALSE(list->FindDropTarget(2, 2, container, reference));
    EXPECT_FALSE(list->DropSelection(2, 2));
    EXPECT_TRUE(host.moves.empty());

    // Dragging M to the gap under t at level 3 puts it in H above s.
    Selection().DeselectAll();
    Selection().Select(m, false, false);
    list->Refresh();
    list->OnMouseDown(200, 5 * 32 + 16);
    list->OnMouseMove(200, 4 * 32 + 2);
    list->OnMouseMove(88 + 16 * 3 + 2, 4 * 32 + 2);
    EXPECT_EQ(list->GetDropGap(), 4);
    EXPECT_EQ(list->GetDropLevel(), 3);
    list->OnMouseUp(88 + 16 * 3 + 2, 4 * 32 + 2);
    ASSERT_EQ(host.moves.size(), 1u);
    EXPECT_EQ(m->GetParent(), h);
    EXPECT_EQ(h->GetChildren().front().get(), s);
    EXPECT_EQ(h->GetChildren()[1].get(), m);

    // A release right after the move that started the drag drops where it ends, not at the top.
    Selection().DeselectAll();
    list->Refresh(); // L(0) G(1) H(2) t(3) M(3) s(3)
    list->OnMouseDown(200, 4 * 32 + 16);
    list->OnMouseMove(200, 6 * 32 + 2);
    list->OnMouseUp(88 + 2, 6 * 32 + 2);
    EXPECT_EQ(m->GetParent(), Root());
    EXPECT_EQ(Root()->GetChildren().front().get(), m);
}

TEST_F(LayerListTest, DoubleClickOpensPropertiesOnTheKindIconAndName)
{
    CZR_NuboObject* a = Add<CZR_NuboObjectShape>(Root(), u"A");
    list->Refresh();
    struct Case {
        int x;
        bool opens;
    } cases[] = {{30, false}, {60, false}, {95, false}, {102, false}, {103, true}, {200, true}, {kListWidth, false}};
    for (const Case& c : cases) {
        host.properties.clear();
        list->OnDoubleClick(c.x, RowY(0));
        EXPECT_EQ(host.properties.size(), c.opens ? 1u : 0u) << c.x;
    }
    EXPECT_TRUE(host.properties.empty());
    list->OnDoubleClick(200, RowY(0));
    EXPECT_EQ(host.properties.at(0), a);
    host.properties.clear();
    list->OnDoubleClick(200, RowY(4));
    EXPECT_TRUE(host.properties.empty());
}

TEST_F(LayerListTest, ThumbnailsOutOfViewAreDroppedAndRedrawn)
{
    std::vector<CZR_NuboObject*> layers;
    for (int i = 0; i < 30; ++i)
        layers.push_back(Add<CZR_NuboObjectShape>(Root(), u"L"));
    // Rows run from the last layer added.
    auto rowObject = [&](int row) { return layers[static_cast<size_t>(29 - row)]; };
    list->Refresh();
    CZR_NuboGraphicsContext* first = rowObject(0)->GetLayerThumbnail();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetWidth(), 26);
    host.scrollRow = 10;
    list->Refresh();
    // Ten out of view are kept.
    EXPECT_TRUE(list->IsThumbnailRegistered(rowObject(0)));
    EXPECT_EQ(first->GetWidth(), 26);
    host.scrollRow = 20;
    list->Refresh();
    EXPECT_FALSE(list->IsThumbnailRegistered(rowObject(0)));
    EXPECT_EQ(list->GetThumbnailRegisterSize(), 20u);
    EXPECT_EQ(first->GetWidth(), 1);
    EXPECT_EQ(rowObject(10)->GetLayerThumbnail()->GetWidth(), 26);
    host.scrollRow = 0;
    list->Refresh();
    EXPECT_TRUE(list->IsThumbnailRegistered(rowObject(0)));
    EXPECT_EQ(first->GetWidth(), 26);
}

TEST_F(LayerListTest, TenThousandLayersNestedAThousandDeep)
{
    // Ten chains a thousand deep, all open.
    for (int chain = 0; chain < 10; ++chain) {
        CZR_NuboObject* parent = Root();
        for (int depth = 0; depth < 1000; ++depth) {
            CZR_NuboObject* group = Add<CZR_NuboObjectGroup>(parent, u"g");
            group->SetExpanded(true);
            parent = group;
        }
    }
    list->Refresh();
    ASSERT_EQ(list->GetRowCount(), 10000);
    EXPECT_EQ(list->GetRowLevel(999), 999);
    EXPECT_EQ(list->GetOverflowRows(kListHeight, false), 10000 - 10);
    host.scrollRow = 995;
    list->Refresh();
    int inView = 0;
    int level = 0;
    EXPECT_EQ(list->GetDropPosition(88 + 16 * 2000, 5 * 32 + 2, inView, level), 1000);
    EXPECT_EQ(level, 999);
    CZR_NuboObject* container = nullptr;
    CZR_NuboObject* reference = nullptr;
    EXPECT_TRUE(list->FindDropTarget(1000, 500, container, reference));
    EXPECT_TRUE(list->FindDropTarget(10000, 0, container, reference));
    EXPECT_EQ(container, Root());
    // Past the end after rows went: pulled back a screenful.
    host.scrollRow = 20000;
    list->Refresh();
    EXPECT_EQ(host.scrollRow, 20000 - 10);
    list->OnMouseDown(200, 16);
    list->OnMouseUp(200, 16);
}

TEST_F(LayerListTest, HeaderPaintsItsBands)
{
    CZR_NuboControlLayerHeader header(&host);
    HWND item = CreateWindowExW(0, u"WNDCLASS_CONTROLLAYERHEADER", u"", WS_CHILD | WS_VISIBLE, 0, 0, 300, 32, owner,
                                reinterpret_cast<HMENU>(static_cast<uintptr_t>(1166)), nullptr, nullptr);
    ASSERT_TRUE(item);
    ASSERT_TRUE(header.AttachToDialogItem(1166, &owner, 0));
    header.Render();
    EXPECT_EQ(GetPixel(header.GetBackBitmap().GetDC(), 50, 5) & 0xFFFFFF, RGB(150, 150, 150));
    EXPECT_EQ(GetPixel(header.GetBackBitmap().GetDC(), 50, 28) & 0xFFFFFF, RGB(135, 135, 135));

    // On a screen of scale 2 the picture is made again at its pixels, with the same bands.
    struct Back {
        HeadlessBackend* backend;
        HWND window;
        ~Back()
        {
            backend->SetSurfaceScale(1);
            TopLevelScaleChanged(window);
        }
    } restore{headless, owner};
    headless->SetSurfaceScale(2);
    TopLevelScaleChanged(owner);
    header.Render();
    EXPECT_EQ(header.GetBackBitmap().GetDeviceScale(), 2);
    EXPECT_EQ(GetPixel(header.GetBackBitmap().GetDC(), 50, 5) & 0xFFFFFF, RGB(150, 150, 150));
    EXPECT_EQ(GetPixel(header.GetBackBitmap().GetDC(), 50, 28) & 0xFFFFFF, RGB(135, 135, 135));
}

} // namespace

} // namespace unity_LayerListTest
