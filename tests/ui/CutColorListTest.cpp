// The cut colour list driven by injected input: the check column ticks without a drag, the drag
// threshold, drops on a row's own gap or the next one, a row dragged to the end, the scroll range
// and the crossed swatch of objects without colour.

#include "tests/ui/UiTestSupport.h"

#include "cutjob/NuboCutByColor.h"
#include "document/NuboObjectShape.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/NuboControlCutColors.h"

#include <memory>
#include <vector>

namespace unity_CutColorListTest {

using namespace uitest;

namespace {

constexpr int kListId = 1488;

class FakeCutDialog : public CutColorsHost {
public:
    void RefreshPreview(int flags) override { refreshes.push_back(flags); }
    std::vector<int> refreshes;
};

std::unique_ptr<CZR_NuboObjectShape> Square(double left, int32_t fillType, COLORREF fill)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{left * 96.0, 0.0, (left + 1) * 96.0, 96.0});
    shape->UpdateBounds();
    shape->SetFillType(fillType);
    shape->SetFillColor(fill);
    if (fillType == kFillNone)
        shape->SetStrokeType(kStrokeNone);
    return shape;
}

COLORREF Pixel(const CZR_NuboGraphicsContext& surface, int x, int y)
{
    ImagePixels pixels;
    if (!surface.ToImage(pixels) || x < 0 || y < 0 || x >= pixels.width || y >= pixels.height)
        return CLR_INVALID;
    const uint8_t* p = &pixels.pixels[(size_t(y) * pixels.width + x) * 4];
    return RGB(p[0], p[1], p[2]);
}

class CutColorListTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        owner = TopLevel(u"Cut By Color", 50, 50, 400, 300);
        list = std::make_unique<CZR_NuboControlCutColors>(&host);
        window = CreateWindowExW(0, u"WNDCLASS_CONTROLCUTCOLORS", u"", WS_CHILD | WS_VISIBLE, 0, 0, 300, 128, owner,
                                 reinterpret_cast<HMENU>(intptr_t{kListId}), nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(list->AttachToDialogItem(kListId, &owner, 0));
        shapes.push_back(Square(0, kFillColor, 0x0000FF));
        shapes.push_back(Square(1, kFillColor, 0x00FF00));
        shapes.push_back(Square(2, kFillNone, 0));
        for (auto& shape : shapes)
            ASSERT_TRUE(groups.AddObject(shape.get(), false));
        ASSERT_EQ(groups.GroupCount(), 3u);
        for (size_t i = 0; i < 3; ++i)
            original.push_back(groups.GroupAt(i));
        list->SetGroups(&groups);
    }

    std::vector<CZR_NuboCutByColor::CUT_COLOR_GROUP*> Order() const
    {
        std::vector<CZR_NuboCutByColor::CUT_COLOR_GROUP*> order;
        groups.CopyGroups(order);
        return order;
    }

    static void Pump()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    void Click(POINT point)
    {
        headless->AdvanceClock(1000); // not a double click
        headless->Click(window, point);
        Pump();
    }

    // Press at a row point, move to each point in turn, release at the last.
    void Drag(POINT from, std::initializer_list<POINT> moves)
    {
        POINT screen = from;
        ClientToScreen(window, &screen);
        headless->AdvanceClock(1000); // not a double click
        headless->MouseDown(screen);
        Pump();
        POINT last = from;
        for (POINT move : moves) {
            headless->MoveMouseTo(window, move);
            Pump();
            last = move;
        }
        screen = last;
        ClientToScreen(window, &screen);
        headless->MouseUp(screen);
        Pump();
    }

    void TearDown() override
    {
        list.reset();
        UiTest::TearDown();
    }

    HWND owner = nullptr;
    FakeCutDialog host;
    std::unique_ptr<CZR_NuboControlCutColors> list;
    HWND window = nullptr;
    CZR_NuboCutByColor::CUT_COLOR_GROUPS groups;
    std::vector<std::unique_ptr<CZR_NuboObjectShape>> shapes;
    std::vector<CZR_NuboCutByColor::CUT_COLOR_GROUP*> original;
};

} // namespace

TEST_F(CutColorListTest, CheckColumnTogglesWithoutDragAndRightOfItSelects)
{
    Click(POINT{20, 40});
    EXPECT_EQ(groups.GroupAt(1)->checked, 0) << "x 20 is still the check column";
    EXPECT_EQ(list->GetDragState(), 0);
    EXPECT_EQ(host.refreshes, std::vector<int>{1});
    Click(POINT{21, 40});
    EXPECT_EQ(groups.GroupAt(1)->checked, 0) << "x 21 only selects";
    EXPECT_EQ(list->GetSelectedGroup(), groups.GroupAt(1));
    EXPECT_EQ(host.refreshes.size(), 1u);
    EXPECT_EQ(Order(), original);
}

TEST_F(CutColorListTest, DragThresholdAndDropsThatChangeNothing)
{
    // Five pixels stay a click; the gap of the row itself and the gap after it move nothing.
    Drag(POINT{100, 40}, {POINT{100, 45}});
    EXPECT_EQ(Order(), original) << "5 pixels";
    EXPECT_TRUE(host.refreshes.empty());
    Drag(POINT{100, 40}, {POINT{100, 52}, POINT{100, 33}});
    EXPECT_EQ(Order(), original) << "own gap";
    Drag(POINT{100, 40}, {POINT{100, 52}, POINT{100, 60}});
    EXPECT_EQ(Order(), original) << "the gap after the row";
    EXPECT_EQ(host.refreshes.size(), 2u) << "each drop refreshes the preview";
}

TEST_F(CutColorListTest, FirstRowDraggedBelowTheLastGoesToTheEnd)
{
    Drag(POINT{100, 10}, {POINT{100, 50}, POINT{100, 90}});
    EXPECT_EQ(list->GetDropRow(), 3);
    const std::vector<CZR_NuboCutByColor::CUT_COLOR_GROUP*> expected{original[1], original[2], original[0]};
    EXPECT_EQ(Order(), expected);
    EXPECT_EQ(GetCapture(), nullptr) << "the capture is released";
}

TEST_F(CutColorListTest, ScrollRangeAndSwatches)
{
    struct Case {
        int count, height, range;
    };
    const Case cases[] = {{3, 128, 0}, {4, 128, 0}, {5, 128, 1}, {10, 100, 7}, {0, 100, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CZR_NuboControlCutColors::ScrollRange(c.count, c.height), c.range) << c.count << " in " << c.height;

    list->Repaint();
    const CZR_NuboGraphicsContext& rows = list->GetContentSurface();
    EXPECT_EQ(Pixel(rows, 38, 16), RGB(255, 0, 0)) << "the first group's red swatch";
    // The third group has no colour: white, crossed by a red diagonal from top left to bottom right.
    const int top = 2 * 32;
    EXPECT_EQ(Pixel(rows, 44, top + 8), RGB(255, 255, 255));
    const COLORREF diagonal = Pixel(rows, 38, top + 16);
    EXPECT_GT(GetRValue(diagonal), 200);
    EXPECT_LT(GetGValue(diagonal), 160);
}

} // namespace unity_CutColorListTest
