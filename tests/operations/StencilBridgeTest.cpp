// Stencil bridges: a strip cut out of the shapes it crosses, or welded to the first one.

#include "OperationsTestSupport.h"

#include "operations/stencil/NuboObjectUtilsStencilBridge.h"

#include <cmath>

namespace unity_StencilBridgeTest {

constexpr double kInch = 96.0;

// A letter O: a ring between radius 50 and 30 around (100, 100).
std::unique_ptr<CZR_NuboObjectShape> LetterO()
{
    auto o = MakeCircle(100, 100, 50);
    auto inner = MakeCircle(100, 100, 30);
    o->OwnPathList().AppendCopies(&inner->OwnPathList(), 0);
    o->SetName(WideStringBuffer("O"));
    return o;
}

TEST(StencilBridgeTest, CutModeSplitsTheRingByTheBridgeWidthAndSparesHiddenAndLocked)
{
    PageFixture f;
    auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
    CZR_NuboObjectShape* o = AddTo(*layer, LetterO());
    o->SetFillColor(0x112233);
    CZR_NuboObjectShape* hidden = AddTo(*layer, LetterO());
    hidden->SetVisible(false);
    CZR_NuboObjectShape* locked = AddTo(*layer, LetterO());
    locked->SetLocked(true);

    CZR_NuboObjectUtilsStencilBridge stencil;
    stencil.AddObject(layer, 0);
    EXPECT_EQ(stencil.Apply(f.page, 100 / kInch, 0, 100 / kInch, 200 / kInch, true, 0.1), 1);
    ASSERT_EQ(layer->GetChildCount(), 3u);
    CZR_NuboObject* cut = layer->GetChild(0);
    EXPECT_NE(cut, o);
    EXPECT_EQ(NameOf(*cut), "O");
    COLORREF colour = 0;
    cut->GetFillColor(colour);
    EXPECT_EQ(colour, 0x112233u);
    // The gap is 9.6 units wide, centred on x = 100, in the top and bottom of the ring.
    for (double y : {60.0, 140.0}) {
        EXPECT_TRUE(Inside(*cut, 94.6, y));
        EXPECT_FALSE(Inside(*cut, 95.4, y));
        EXPECT_FALSE(Inside(*cut, 104.6, y));
        EXPECT_TRUE(Inside(*cut, 105.4, y));
    }
    EXPECT_EQ(ClosedCount(*cut), 2u);
    EXPECT_EQ(layer->GetChild(1), hidden);
    EXPECT_EQ(layer->GetChild(2), locked);
}

TEST(StencilBridgeTest, WeldModeUnitesTheFirstTouchedInputOnly)
{
    PageFixture f;
    auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
    CZR_NuboObjectShape* first = AddTo(*layer, MakeRect(0, 0, 100, 100));
    CZR_NuboObjectShape* second = AddTo(*layer, MakeRect(200, 0, 300, 100));
    first->SetFillColor(0x00aa00);
    const size_t layers = f.root.GetChildCount();

    CZR_NuboObjectUtilsStencilBridge stencil;
    stencil.AddObject(first, 0);
    stencil.AddObject(second, 0);
    EXPECT_EQ(stencil.Apply(f.page, 50 / kInch, 50 / kInch, 250 / kInch, 50 / kInch, false, 0.1), 1);
    ASSERT_EQ(layer->GetChildCount(), 1u);
    EXPECT_EQ(layer->GetChild(0), second);
    ASSERT_EQ(f.root.GetChildCount(), layers + 1);
    // The united shape: the square and the strip up to the second square's middle.
    const CZR_NuboObject* united = f.root.GetChild(static_cast<long>(layers));
    EXPECT_NEAR(AreaOf(*united), 100.0 * 100.0 + 150.0 * 9.6, 2.0);
    COLORREF colour = 0;
    united->GetFillColor(colour);
    EXPECT_EQ(colour, 0x00aa00u);
}

TEST(StencilBridgeTest, AStripAcrossALongEdgeCutsThoughItHoldsNoCorner)
{
    // A letter I: no corner of the bar lies in the strip, no corner of the strip in the bar.
    PageFixture f;
    auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
    AddTo(*layer, MakeRect(0, 0, 20, 200));
    CZR_NuboObjectUtilsStencilBridge stencil;
    stencil.AddObject(layer, 0);
    EXPECT_EQ(stencil.Apply(f.page, -50 / kInch, 100 / kInch, 70 / kInch, 100 / kInch, true, 0.1), 1);
    ASSERT_EQ(layer->GetChildCount(), 1u);
    const CZR_NuboObject* cut = layer->GetChild(0);
    EXPECT_EQ(ClosedCount(*cut), 2u);
    EXPECT_FALSE(Inside(*cut, 10, 100));
    EXPECT_TRUE(Inside(*cut, 10, 90));
    EXPECT_NEAR(AreaOf(*cut), 20.0 * (200.0 - 9.6), 1.0);
}

TEST(StencilBridgeTest, BridgesThatCannotBeBuiltOrTouchNothingChangeNothing)
{
    const double nan = std::nan("");
    struct Case {
        double x0, y0, x1, y1, width;
        bool cut;
    } cases[] = {
        {1, 1, 1, 1, 0.1, true}, // no length
        {0, 0, 1, 1, 0.0, true}, // no width
        {nan, 0, 1, 1, 0.1, true},
        {0, 0, 1, 1, -0.1, false},
        {5, 5, 6, 5, 0.1, false}, // touches nothing
    };
    for (const Case& c : cases) {
        PageFixture f;
        auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
        CZR_NuboObjectShape* square = AddTo(*layer, MakeRect(0, 0, 100, 100));
        const size_t layers = f.root.GetChildCount();
        CZR_NuboObjectUtilsStencilBridge stencil;
        stencil.AddObject(square, 0);
        EXPECT_EQ(stencil.Apply(f.page, c.x0, c.y0, c.x1, c.y1, c.cut, c.width), 0);
        EXPECT_EQ(layer->GetChild(0), square);
        EXPECT_EQ(f.root.GetChildCount(), layers);
    }
}

} // namespace unity_StencilBridgeTest
