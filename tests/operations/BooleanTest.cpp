/*
 * Runs boolean operations on small squares and circles whose result areas can be worked out by
 * hand, then checks the area, name, kind, fill and place of what comes out. Each case hands its
 * inputs to a CZR_NuboObjectUtilsBoolOp and then calls one operation with a flag word. Without
 * flag 1 the result comes back as an owned object; with flag 1 the union and the subtraction
 * change the layer itself and return null. Null therefore also occurs on success, and refused
 * input is told apart by the status. Cases without a page set order numbers by hand where an
 * object has to count as the front one.
 */
#include "operations/boolean/NuboObjectUtilsBoolOp.h"

#include "tests/operations/OperationsTestSupport.h"

#include <gtest/gtest.h>

namespace unity_BooleanTest {

TEST(BooleanOperations, UnionTakesTheFirstInputsPlace)
{
    // Both cases carry flag 1, which places the result in the layer. Adding 0x20 makes the result
    // take the first input's name instead of "<Union>".
    struct Case {
        uint32_t flags;
        const char* name;
    } cases[] = {{1, "<Union>"}, {0x21, "in front"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        PageFixture f;
        auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
        // This far-off square is not an input. It has to survive at index 0, so the two united
        // squares shrink the layer from three children to two and the result sits at index 1.
        AddTo(*layer, MakeRect(-50, -50, -40, -40));
        CZR_NuboObject* behind = AddTo(*layer, MakeRect(0, 0, 100, 100));
        CZR_NuboObject* inFront = AddTo(*layer, MakeRect(50, 50, 150, 150));
        inFront->SetName(WideStringBuffer(u"in front"));
        behind->SetFillColor(0x0000AA);
        inFront->SetFillColor(0x00AA00);
        // Numbering runs once all the squares are in the tree, so both inputs have their stacking
        // order before the operation needs to know which is backmost.
        f.page->NumberObjects();
        // The first input anchors the result; the backmost path styles it.
        CZR_NuboObjectUtilsBoolOp weld;
        weld.AddObject(inFront, 0);
        weld.AddObject(behind, 0);
        // Null is the success value here: the layer owns the result, and GetPlaced gives access to
        // it.
        EXPECT_EQ(nullptr, weld.Union(c.flags));
        CZR_NuboObject* result = weld.GetPlaced();
        ASSERT_NE(nullptr, result);
        ASSERT_EQ(2u, layer->GetChildCount());
        EXPECT_EQ(result, layer->GetChild(1));
        EXPECT_EQ(c.name, NameOf(*result));
        COLORREF fill = 0;
        result->GetFillColor(fill);
        EXPECT_EQ(0x0000AAu, fill);
        // Two squares of 10000 share a 50 by 50 corner: 10000 + 10000 - 2500 = 17500.
        EXPECT_NEAR(17500, AreaOf(*result), 1e-6);
    }
}

TEST(BooleanOperations, UnionKeepsTheFirstInputsName)
{
    auto a = MakeRect(0, 0, 100, 100);
    auto b = MakeRect(50, 50, 150, 150);
    a->SetName(WideStringBuffer(u"alpha"));
    CZR_NuboObjectUtilsBoolOp weld;
    weld.AddObject(a.get(), 0);
    weld.AddObject(b.get(), 0);
    std::unique_ptr<CZR_NuboObject> named = weld.Union(0x20);
    ASSERT_NE(nullptr, named);
    EXPECT_EQ("alpha", NameOf(*named));
    // The same operation object runs a second time, so a union without flag 1 must leave its
    // inputs usable. Only the flag differs, and the name falls back to the default.
    std::unique_ptr<CZR_NuboObject> plain = weld.Union(0);
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ("<Union>", NameOf(*plain));

    // Nothing to unite: a single outline, or no path at all.
    CZR_NuboObjectUtilsBoolOp single;
    single.AddObject(a.get(), 0);
    EXPECT_EQ(nullptr, single.Union(0));
    CZR_NuboObjectShape empty;
    CZR_NuboObjectUtilsBoolOp none;
    none.AddObject(&empty, 0);
    EXPECT_EQ(nullptr, none.Union(0));
    EXPECT_EQ(CZR_NuboObjectUtilsBase::kStatusNoPaths, none.GetStatus());
}

TEST(BooleanOperations, IntersectsACircleWithAGroupOfSquares)
{
    // Flag 0x10 changes only the container of the pieces, a plain group instead of a layer folder;
    // the pieces and their fills must be the same both ways.
    for (uint32_t flags : {0u, 0x10u}) {
        SCOPED_TRACE(flags);
        PageFixture f;
        auto* group = f.Layer(std::make_unique<CZR_NuboObjectGroup>());
        CZR_NuboObject* left = AddTo(*group, MakeRect(0, 0, 100, 100));
        CZR_NuboObject* right = AddTo(*group, MakeRect(100, 0, 200, 100));
        left->SetFillColor(0x111111);
        right->SetFillColor(0x222222);
        // The centre lies on the edge x = 100 that the two squares share, so each square keeps
        // half of the circle, about 2513. The tolerance of 15 leaves room for the curve being
        // clipped as straight segments.
        CZR_NuboObject* circle = f.Layer(MakeCircle(100, 50, 40));
        f.page->NumberObjects();
        CZR_NuboObjectUtilsBoolOp op;
        op.AddObject(group, 0);
        op.AddObject(circle, 0);
        std::unique_ptr<CZR_NuboObject> result = op.Intersection(flags);
        ASSERT_NE(nullptr, result);
        EXPECT_EQ("<Intersection>", NameOf(*result));
        EXPECT_EQ(flags ? kObjectKindGroup : kObjectKindLayerFolder, result->GetKind());
        // The group is not merged first: each square yields its own piece, in child order and with
        // its own fill.
        ASSERT_EQ(2u, result->GetChildCount());
        COLORREF fill = 0;
        result->GetChild(0)->GetFillColor(fill);
        EXPECT_EQ(0x111111u, fill);
        result->GetChild(1)->GetFillColor(fill);
        EXPECT_EQ(0x222222u, fill);
        // Each piece is half the circle.
        EXPECT_NEAR(M_PI * 1600 / 2, AreaOf(*result->GetChild(0)), 15.0);
        EXPECT_NEAR(M_PI * 1600 / 2, AreaOf(*result->GetChild(1)), 15.0);
    }
    // Three identical squares do overlap, so the null results below come from the number of inputs
    // and not from an empty intersection.
    auto a = MakeRect(0, 0, 1, 1), b = MakeRect(0, 0, 1, 1), c = MakeRect(0, 0, 1, 1);
    CZR_NuboObjectUtilsBoolOp three;
    three.AddObjects({a.get(), b.get(), c.get()}, 0);
    EXPECT_EQ(nullptr, three.Intersection(0));
    EXPECT_EQ(CZR_NuboObjectUtilsBase::kStatusObjectCount, three.GetStatus());
    EXPECT_EQ(nullptr, three.Exclude(0));
    EXPECT_EQ(nullptr, three.FrontMinusBack(0));
    EXPECT_EQ(nullptr, three.BackMinusFront(0));
}

TEST(BooleanOperations, ExcludeAndDifferences)
{
    // Equal squares exclude into an empty shape that is still a result.
    auto a = MakeRect(0, 0, 100, 100);
    auto b = MakeRect(0, 0, 100, 100);
    CZR_NuboObjectUtilsBoolOp same;
    same.AddObjects({a.get(), b.get()}, 0);
    std::unique_ptr<CZR_NuboObject> excluded = same.Exclude(0);
    ASSERT_NE(nullptr, excluded);
    EXPECT_EQ("<Exclude>", NameOf(*excluded));
    EXPECT_EQ(0u, SubPathCount(*excluded));

    auto back = MakeRect(0, 0, 100, 100);
    auto front = MakeRect(50, 0, 150, 100);
    // These shapes belong to no page, so their stacking is given by hand; the higher number is in
    // front.
    back->SetOrderNumber(1);
    front->SetOrderNumber(2);
    struct Case {
        const char* what;
        bool frontMinusBack;
        uint32_t flags;
        const char* name;
        int32_t kind;
        double area;
        // The number of sub-paths left open, which is nonzero only for the case that asks for
        // lines.
        size_t open;
        // The x of a point at y = 50 that the result must contain. It tells the two differences
        // apart, since both have area 5000: 125 lies only in the front square, 25 only in the back
        // one. A negative value skips the check.
        double insideX;
    } cases[] = {
        {"front minus back", true, 0, "<F-B>", kObjectKindLayerFolder, 5000, 0, 125},
        {"front minus back, never a group", true, 0x10, "<F-B>", kObjectKindLayerFolder, 5000, 0, 125},
        {"back minus front", false, 0, "<B-F>", kObjectKindLayerFolder, 5000, 0, 25},
        {"back minus front in a group", false, 0x10, "<B-F>", kObjectKindGroup, 5000, 0, 25},
        // The back's outline from its first corner: the part before the front and the part after.
        {"back minus front as lines", false, 8, "<B-F>", kObjectKindLayerFolder, 0, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CZR_NuboObjectUtilsBoolOp op;
        op.AddObjects({back.get(), front.get()}, 0);
        std::unique_ptr<CZR_NuboObject> result =
            c.frontMinusBack ? op.FrontMinusBack(c.flags) : op.BackMinusFront(c.flags);
        ASSERT_NE(nullptr, result);
        EXPECT_EQ(c.name, NameOf(*result));
        EXPECT_EQ(c.kind, result->GetKind());
        ASSERT_EQ(1u, result->GetChildCount());
        EXPECT_NEAR(c.area, AreaOf(*result), 1e-6);
        EXPECT_EQ(c.open, SubPathCount(*result) - ClosedCount(*result));
        if (c.insideX >= 0) {
            EXPECT_TRUE(Inside(*result, c.insideX, 50));
        }
    }
    // The outline left as lines lies outside the front: x 0 to 50.
    CZR_NuboObjectUtilsBoolOp lines;
    lines.AddObjects({back.get(), front.get()}, 0);
    std::unique_ptr<CZR_NuboObject> open = lines.BackMinusFront(8);
    EXPECT_DOUBLE_EQ(50, NodeBox(*open).maxX);
}

TEST(BooleanOperations, SubtractsTheCutterFromEachObject)
{
    PageFixture f;
    auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
    CZR_NuboObject* crossed = AddTo(*layer, MakeRect(0, 0, 100, 100));
    CZR_NuboObject* covered = AddTo(*layer, MakeRect(60, 10, 70, 20));
    CZR_NuboObject* apart = AddTo(*layer, MakeRect(300, 0, 400, 100));
    crossed->SetName(WideStringBuffer(u"crossed"));
    // The cutter spans x 50 to 200 and overshoots the squares vertically. It halves the first
    // object to 5000, swallows the second and misses the third, which starts at x = 300.
    auto cutter = MakeRect(50, -10, 200, 110);
    // The large number makes the cutter the frontmost object even though it is listed first among
    // the inputs.
    cutter->SetOrderNumber(9999999);

    // Without flag 1 the results gather in a folder and the document stays as it was.
    CZR_NuboObjectUtilsBoolOp preview;
    preview.AddObjects({cutter.get(), crossed, covered, apart}, 0);
    std::unique_ptr<CZR_NuboObject> folder = preview.SubtractFrontFromEach(0);
    ASSERT_NE(nullptr, folder);
    EXPECT_EQ(2u, folder->GetChildCount()); // the covered object leaves nothing
    EXPECT_EQ(3u, layer->GetChildCount());

    // This has to follow the preview, because flag 1 alters the layer that both runs read. From
    // here on the results are read through the layer, not through the earlier pointers, as the
    // covered object has been removed.
    CZR_NuboObjectUtilsBoolOp erase;
    erase.AddObjects({cutter.get(), crossed, covered, apart}, 0);
    EXPECT_EQ(nullptr, erase.SubtractFrontFromEach(1));
    ASSERT_EQ(2u, layer->GetChildCount());
    EXPECT_EQ("crossed", NameOf(*layer->GetChild(0)));
    EXPECT_NEAR(5000, AreaOf(*layer->GetChild(0)), 1e-6);
    EXPECT_NEAR(10000, AreaOf(*layer->GetChild(1)), 1e-6);
    // The cutter never joined the layer and must not be pulled into it; the test still owns it and
    // uses it again below.
    EXPECT_EQ(nullptr, cutter->GetParent());

    CZR_NuboObjectUtilsBoolOp lonely;
    // A cutter with nothing to cut is refused for its object count.
    lonely.AddObject(cutter.get(), 0);
    EXPECT_EQ(nullptr, lonely.SubtractFrontFromEach(0));
    EXPECT_EQ(CZR_NuboObjectUtilsBase::kStatusObjectCount, lonely.GetStatus());
}

TEST(BooleanOperations, CompoundObjectsActAsOneOutline)
{
    // A group of two overlapping squares cuts as their union.
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    AddTo(*group, MakeRect(0, 0, 60, 100));
    AddTo(*group, MakeRect(40, 0, 100, 100));
    // Puts the group in front of the back rectangle, so it acts as the cutter.
    group->SetOrderNumber(5);
    auto back = MakeRect(0, 0, 200, 100);
    CZR_NuboObjectUtilsBoolOp op;
    op.AddObjects({back.get(), group.get()}, 0);
    std::unique_ptr<CZR_NuboObject> rest = op.BackMinusFront(0);
    ASSERT_NE(nullptr, rest);
    // The union covers x 0 to 100, leaving 20000 - 10000 = 10000. If the overlap from x 40 to 60
    // counted as a hole, 12000 would remain.
    EXPECT_NEAR(10000, AreaOf(*rest), 1e-6);

    CZR_NuboObjectUtilsBoolOp single;
    // A single plain path has nothing to merge and gives null, while the group's two overlapping
    // squares become one sub-path.
    EXPECT_EQ(nullptr, single.UnionPathObjects(back.get()));
    std::unique_ptr<CZR_NuboObjectShape> united = single.UnionPathObjects(group.get());
    ASSERT_NE(nullptr, united);
    EXPECT_EQ(1u, united->OwnPathList().Count());
}

} // namespace unity_BooleanTest
