/*
 * Checks how a drawing object stores, refuses, copies and rebuilds its appearance: fill, stroke,
 * pen, dash, shadow, weld and cut type. The tests set a value and read it back through getters
 * that write into an out-parameter, so many locals start at -1 or another value that cannot be the
 * expected one. The global object change counter is a second witness: sampled before a call and
 * compared after it, it tells an edit from a call that changed nothing. The two tests on frozen
 * matrices and edited outlines build a second object from a copy of the current outline and
 * require both shadows to agree within 1e-9.
 */
#include "document/NuboObject.h"

#include "core/Gradient.h"
#include "document/LineStyle.h"
#include "document/NuboObjectGroup.h"
#include "document/PenLibrary.h"
#include "geometry/math/Matrix2D.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "tests/document/NuboObjectTestSupport.h"

#include <gtest/gtest.h>

namespace unity_NuboObjectAppearanceTest {

namespace {

// Starts from -1, which is no fill code, so a getter that wrote nothing would fail the comparison
// instead of passing by luck.
int32_t FillTypeOf(const CZR_NuboObject& object)
{
    int32_t type = -1;
    object.GetFillType(type);
    return type;
}

} // namespace

// The fill-type codes are the ones the object code and the project files share.
TEST(NuboObjectAppearance, FillAndStrokeCodes)
{
    EXPECT_EQ(kFillNone, 0);
    EXPECT_EQ(kFillColor, 1);
    EXPECT_EQ(kFillPattern, 2);
    EXPECT_EQ(kFillGradient, 3);
    // The mixed codes sum up several objects whose values differ. They are answers to a query and
    // not states an object can take, which is why the setters in the next test must ignore them.
    EXPECT_EQ(kFillMixed, 4);
    EXPECT_EQ(kStrokePen, 2);
    EXPECT_EQ(kStrokeMixed, 3);
    EXPECT_EQ(kCutDrawMixed, 7);
}

TEST(NuboObjectAppearance, MixedSummariesAreIgnoredAndFillNoneDropsGradient)
{
    TestShape shape;
    CZR_NuboGradient gradient;
    ASSERT_TRUE(shape.SetGradient(&gradient, nullptr));
    shape.SetFillType(kFillGradient);
    // Sampled after the gradient and the fill type are in place, so the three ignored setters
    // below have to leave the counter exactly here.
    const uint32_t before = GetObjectChangeCounter();
    shape.SetFillType(kFillMixed);
    EXPECT_EQ(FillTypeOf(shape), kFillGradient);
    shape.SetCutDrawType(kCutDrawMixed);
    int32_t cut = -1;
    shape.GetCutDrawType(cut);
    // A new object has cut type kCutDrawCut and stroke type kStrokeColor, so these two checks also
    // show that the ignored call did not fall back to some other value.
    EXPECT_EQ(cut, kCutDrawCut);
    shape.SetStrokeType(kStrokeMixed);
    int32_t stroke = -1;
    shape.GetStrokeType(stroke);
    EXPECT_EQ(stroke, kStrokeColor);
    EXPECT_EQ(GetObjectChangeCounter(), before);

    shape.SetFillType(kFillNone);
    // Starts as a valid pointer, so the null expected below can come only from GetGradient writing
    // it.
    CZR_NuboGradient* out = &gradient;
    shape.GetGradient(out);
    EXPECT_EQ(out, nullptr);
    // Fill none deletes the gradient even when the type was none already.
    ASSERT_TRUE(shape.SetGradient(&gradient, nullptr));
    shape.SetFillType(kFillNone);
    shape.GetGradient(out);
    EXPECT_EQ(out, nullptr);
    // A null gradient is answered with false, even though the object has no gradient left to
    // remove at this point.
    EXPECT_FALSE(shape.SetGradient(nullptr, nullptr));
}

TEST(NuboObjectAppearance, SettersRefuseOrClampBadValues)
{
    TestShape shape;
    double value = 0;
    // The rows share one shape, so their order matters. The refused widths come first and must
    // leave the default of 1.0 in place; after the row that stores 2.5, a refused width would read
    // back as 2.5.
    const struct {
        double width;
        bool accepted;
        double stored;
    } widths[] = {{0.0, false, 1.0}, {-2.0, false, 1.0}, {2.5, true, 2.5}};
    for (const auto& c : widths) {
        EXPECT_EQ(shape.SetStrokeWidth(c.width), c.accepted);
        shape.GetStrokeWidth(value);
        EXPECT_EQ(value, c.stored);
    }
    // A negative alpha is reported as refused and yet changes the object: -0.5 returns false and
    // 0.0 is stored. That differs from the stroke width, where a refused value leaves the old one.
    EXPECT_FALSE(shape.SetFillAlpha(-0.5));
    shape.GetFillAlpha(value);
    EXPECT_EQ(value, 0.0);
    EXPECT_TRUE(shape.SetStrokeAlpha(1.5)); // above 1 is kept
    shape.GetStrokeAlpha(value);
    EXPECT_EQ(value, 1.5);
    EXPECT_FALSE(shape.SetMiterLimit(-1));
    EXPECT_FALSE(shape.SetShadowMiter(-1));
    // SetTool gives no answer to test, so the clamp shows in the stored value: -3 becomes 0.
    shape.SetTool(-3);
    int32_t tool = -1;
    shape.GetTool(tool);
    EXPECT_EQ(tool, 0);
}

TEST(NuboObjectAppearance, PenStrokeTakesTheClosestUserPen)
{
    // Pen libraries are global state. Clearing them here keeps pens from an earlier test out of
    // the search for the closest colour, and clearing them again at the end does the same for
    // later tests.
    DeleteAllPenLibraries();
    CZR_NuboPenLibrary* library = CreateUserPenLibrary();
    ASSERT_NE(library, nullptr);
    library->sets.push_back(std::make_unique<CZR_NuboPenSet>());
    // The library's list owns the set. This raw pointer and currentSet merely refer to it, so both
    // are good only until the libraries are deleted.
    CZR_NuboPenSet* set = library->sets.back().get();
    library->currentSet = set;
    // A COLORREF holds red in its lowest byte, so these pens are red, blue and green in that
    // order. The match is the first one added, not the last.
    for (COLORREF color : {COLORREF(0x0000F0), COLORREF(0xF00000), COLORREF(0x00F000)}) {
        auto pen = std::make_unique<CZR_NuboPen>();
        pen->color = color;
        set->AddPen(std::move(pen));
    }
    TestShape shape;
    // Red 0xE0, green 0x10, blue 0x10. The red pen 0x0000F0 is 16 away in each channel, while the
    // green and blue pens are 224 away in two channels, so the closest pen is clear under any
    // usual colour distance.
    shape.SetStrokeColor(0x1010E0); // reddish
    // The change to a pen stroke is what looks up the pen, so the colour to match has to be set
    // before this call.
    shape.SetStrokeType(kStrokePen);
    CZR_NuboPen* pen = nullptr;
    shape.GetPen(pen);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->color, 0x0000F0u);
    COLORREF color = 0;
    // The stroke colour follows the chosen pen: 0x1010E0 went in and 0x0000F0 comes out.
    shape.GetStrokeColor(color);
    EXPECT_EQ(color, 0x0000F0u);
    DeleteAllPenLibraries();
}

TEST(NuboObjectAppearance, LineStyleBuildsKeepsOrDropsTheDash)
{
    auto shape = MakeRectangle(0, 0, 1, 1);
    CZR_NuboLineStyle solid;
    CZR_NuboLineStyle dashed;
    // The style counts as a pattern because count covers these two lengths. The default style in
    // solid has none, which is what makes it drop the dash further down.
    dashed.lengths[0] = 6;
    dashed.lengths[1] = 3;
    dashed.count = 2;
    shape->SetLineStyle(&dashed, false);
    EXPECT_TRUE(shape->HasDashPattern());
    EXPECT_EQ(shape->GetDash(), nullptr); // not built without the flag
    shape->SetLineStyle(&dashed, true);
    ASSERT_NE(shape->GetDash(), nullptr);
    EXPECT_EQ(shape->GetDash()->GetKind(), kObjectKindDash);
    // The rectangle has four sides, so more than four pieces show that the sides themselves were
    // cut and not just parted at the corners.
    EXPECT_GT(shape->GetDash()->OwnPathList().Count(), 4u);
    shape->SetLineStyle(nullptr, true); // no style: the dash stays
    EXPECT_EQ(shape->GetLineStyle(), nullptr);
    EXPECT_NE(shape->GetDash(), nullptr);
    shape->SetLineStyle(&solid, true); // a style without a pattern drops it
    EXPECT_FALSE(shape->HasDashPattern());
    EXPECT_EQ(shape->GetDash(), nullptr);

    // A welded object is cut with its weld group, never with a dash of its own.
    shape->SetLineStyle(&dashed, false);
    // The same call succeeds before the weld is set. That makes the weld the cause of the refusal
    // below, which must also remove the dash built here.
    EXPECT_TRUE(shape->RebuildDash(nullptr));
    shape->SetWeld(true);
    EXPECT_FALSE(shape->RebuildDash(nullptr));
    EXPECT_EQ(shape->GetDash(), nullptr);
}

TEST(NuboObjectAppearance, ConvertToShapeCopiesTheDisplayedOutline)
{
    auto shape = MakeRectangle(1, 1, 2, 2);
    // The move puts a translation in the matrix, so the displayed outline now differs from the
    // base outline. Without it the two could not be told apart in the checks below.
    shape->Move(1, 0, kMatrixCommit);
    std::unique_ptr<CZR_NuboObject> plain = shape->ConvertToShape(0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetKind(), kObjectKindShape);
    EXPECT_EQ(plain->GetCurveBox(), shape->GetCurveBox());
    EXPECT_EQ(plain->GetMatrix().m[2][0], 0.0); // the shown outline is its base
    std::unique_ptr<CZR_NuboObject> canvas = shape->ConvertToShape(1);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetKind(), kObjectKindCanvas);
}

TEST(NuboObjectAppearance, StyleSettersFollowTheirRules)
{
    TestShape empty;
    empty.SetStyle(kStyleShadow, true); // no nodes: the style is stored, no shadow is built
    int32_t style = -1;
    empty.GetStyle(style);
    EXPECT_EQ(style, kStyleShadow);
    EXPECT_EQ(empty.GetShadowObject(), nullptr);

    TestShape shape;
    const uint32_t before = GetObjectChangeCounter();
    EXPECT_TRUE(shape.SetShadowSize(0.05)); // the current size: nothing happens
    EXPECT_EQ(GetObjectChangeCounter(), before);
    shape.SetShadowType(kShadowPointed, false);
    int32_t type = -1;
    shape.GetShadowType(type);
    EXPECT_EQ(type, kShadowPointed);
    // The object has no parent, so one real change counts exactly once. The rebuild flag is false,
    // and the count still goes up because the type differs from the default kShadowRounded.
    EXPECT_EQ(GetObjectChangeCounter(), before + 1);
}

// Building a shadow again with the style, type and matrix the object has is no edit: the
// shadow is held outside the tree and drawn from its owner, and a group's members drawn again
// through the group's matrix are unchanged.
TEST(NuboObjectAppearance, RebuildingShadowsAsTheyAreCountsNoEdit)
{
    // The group takes ownership of the rectangle further down, so a raw pointer is kept for the
    // checks. It stays good for as long as the group lives.
    auto made = MakeRectangle(1, 1, 2, 2);
    TestShape* shape = made.get();
    shape->SetStyle(kStyleShadow, true);
    // The object gets its own matrix here and the group gets another one below, so a rebuilt
    // shadow has to be taken through both to end up in the same place.
    shape->Move(0.75, -0.25, kMatrixCommit);
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    ASSERT_TRUE(group->AddChild(std::move(made)));
    group->Scale(2.0, 2.0, kMatrixCommit);
    ASSERT_NE(shape->GetShadowObject(), nullptr);
    const PathBox before = shape->GetCurveBox();
    int32_t type = -1;
    shape->GetShadowType(type);
    // Both entry points are tried: the setter on the shape itself, and the setter on the group,
    // which has to reach the shape. The type passed is the one just read, so neither call changes
    // a value.
    for (CZR_NuboObject* object : {static_cast<CZR_NuboObject*>(shape), static_cast<CZR_NuboObject*>(group.get())}) {
        ResetObjectChangeCounter();
        object->SetShadowType(type, true);
        object->SetStyle(kStyleShadow, true);
        EXPECT_EQ(GetObjectChangeCounter(), 0u) << (object == shape ? "shape" : "group");
    }
    ASSERT_NE(shape->GetShadowObject(), nullptr);
    // A count of zero would also result if the rebuild had lost a matrix without reporting it.
    // Comparing two edges of the box rules that out.
    EXPECT_NEAR(shape->GetCurveBox().minX, before.minX, 1e-9);
    EXPECT_NEAR(shape->GetCurveBox().maxY, before.maxY, 1e-9);
}

// A shadow grows the outline by its size in the object's own units and then takes the object's
// matrices. Freezing the matrices into the outline grows it again at the full size, as an object
// read back with the frozen outline would: a saved or restored page looks as the page did.
TEST(NuboObjectAppearance, FreezingTheMatrixGrowsTheShadowAsAnObjectReadBack)
{
    struct Case {
        const char* name;
        int32_t style;
        double scale;
        // Frozen with the moved group it is in: the group gives up its matrix after its members.
        bool inMovedGroup;
    } cases[] = {
        {"shadow, scaled down", kStyleShadow, 0.25, false},
        {"shadow, scaled up", kStyleShadow, 3.0, false},
        {"shadow and blackout", kStyleShadowBlackout, 0.5, false},
        {"shadow, in a moved group", kStyleShadow, 1.0, true},
        {"shadow and blackout, scaled in a moved group", kStyleShadowBlackout, 2.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto made = MakeRectangle(1, 1, 2, 2);
        TestShape* shape = made.get();
        shape->SetStyle(c.style, true);
        shape->Scale(c.scale, c.scale, kMatrixCommit);
        // Ownership moves from made to frozenRoot and, in the group cases, on into the group. The
        // object itself stays at the same address, so shape remains usable throughout.
        std::unique_ptr<CZR_NuboObject> frozenRoot = std::move(made);
        if (c.inMovedGroup) {
            auto group = std::make_unique<CZR_NuboObjectGroup>();
            ASSERT_TRUE(group->AddChild(std::move(frozenRoot)));
            group->Move(2.5, -0.5, kMatrixCommit);
            frozenRoot = std::move(group);
        }
        ASSERT_NE(shape->GetShadowObject(), nullptr);
        // The identity matrix moves nothing. Only the freeze flag acts: it folds the matrices into
        // the outline. At scale 0.25 a shadow of the default size 0.05 shows as 0.0125 before this
        // call and as the full 0.05 after it.
        frozenRoot->Transform(CZR_Matrix2D(), kMatrixFreeze);
        ASSERT_NE(shape->GetShadowObject(), nullptr);

        // The same outline and style, as a reader builds them.
        auto read = std::make_unique<TestShape>();
        // Takes the outline as displayed now and makes it the base of the new object, which
        // therefore starts with no matrix. It has to come after the freeze, or the two shadows
        // would be grown from different outlines.
        read->OwnPathList().AppendCopies(&shape->OwnPathList(), CZR_NuboPathList::kBaseFromCurrent);
        read->SetStyle(c.style, true);
        ASSERT_NE(read->GetShadowObject(), nullptr);
        const PathBox frozen = shape->GetShadowObject()->OwnPathList().OutlineBox();
        const PathBox fresh = read->GetShadowObject()->OwnPathList().OutlineBox();
        EXPECT_NEAR(frozen.minX, fresh.minX, 1e-9);
        EXPECT_NEAR(frozen.minY, fresh.minY, 1e-9);
        EXPECT_NEAR(frozen.maxX, fresh.maxX, 1e-9);
        EXPECT_NEAR(frozen.maxY, fresh.maxY, 1e-9);
        const PathBox own = shape->OwnPathList().OutlineBox();
        // Guards against an empty success: two shadows that had not grown at all would agree with
        // each other as well, but would not reach past the outline on both sides.
        EXPECT_LT(frozen.minX, own.minX);
        EXPECT_GT(frozen.maxX, own.maxX);
        // The boxes shown (and those of the group) are the new shadow's.
        for (const CZR_NuboObject* boxed : {static_cast<const CZR_NuboObject*>(shape), static_cast<const CZR_NuboObject*>(frozenRoot.get())}) {
            const PathBox& box = boxed->GetCurveBox();
            EXPECT_NEAR(box.minX, fresh.minX, 1e-9);
            EXPECT_NEAR(box.minY, fresh.minY, 1e-9);
            EXPECT_NEAR(box.maxX, fresh.maxX, 1e-9);
            EXPECT_NEAR(box.maxY, fresh.maxY, 1e-9);
        }
    }
}

// Editing the outline a shadow was grown from grows the shadow again, node for node the one an
// object read back with the edited outline gets: a reversed outline starts its shadow elsewhere.
TEST(NuboObjectAppearance, OutlineEditsGrowTheShadowAsAnObjectReadBack)
{
    struct Case {
        const char* name;
        bool closed;
        // A plain function pointer is enough because the edits are lambdas without captures. A
        // further edit needs just one more row in the table.
        void (*edit)(CZR_NuboObject&);
    } cases[] = {
        {"Reverse", true, [](CZR_NuboObject& o) { o.ReverseSubPaths(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto shape = std::make_unique<TestShape>();
        // Two curves, a line and a closing edge with no symmetry between them. A shadow that
        // started at another node would therefore have other coordinates at the same index.
        auto* outline = new CZR_NuboSubPath();
        outline->MoveTo(10, 10);
        outline->CubicTo(40, 0, 70, 30, 90, 20);
        outline->LineTo(80, 70);
        outline->CubicTo(60, 90, 30, 60, 15, 75);
        if (c.closed)
            outline->Close();
        shape->OwnPathList().AddSubPath(outline);
        shape->OwnPathList().UpdateBounds();
        shape->SetStyle(kStyleShadow, true);
        ASSERT_NE(shape->GetShadowObject(), nullptr);
        c.edit(*shape);
        ASSERT_NE(shape->GetShadowObject(), nullptr);

        auto read = std::make_unique<TestShape>();
        // The copy is taken after the edit, so the second object grows its shadow from the edited
        // outline directly, while the first had to notice the edit and grow its shadow again.
        read->OwnPathList().AppendCopies(&shape->OwnPathList(), CZR_NuboPathList::kBaseFromCurrent);
        read->SetStyle(kStyleShadow, true);
        ASSERT_NE(read->GetShadowObject(), nullptr);
        const auto& kept = shape->GetShadowObject()->OwnPathList().SubPaths();
        const auto& fresh = read->GetShadowObject()->OwnPathList().SubPaths();
        // The counts are asserted before the loops index both lists with the same position, so a
        // shorter list stops the test instead of being read past its end.
        ASSERT_EQ(kept.size(), fresh.size());
        for (size_t i = 0; i < kept.size(); ++i) {
            ASSERT_EQ(kept[i]->NodeCount(), fresh[i]->NodeCount()) << i;
            for (size_t n = 0; n < kept[i]->NodeCount(); ++n) {
                EXPECT_NEAR(kept[i]->Nodes()[n]->x, fresh[i]->Nodes()[n]->x, 1e-9) << i << ":" << n;
                EXPECT_NEAR(kept[i]->Nodes()[n]->y, fresh[i]->Nodes()[n]->y, 1e-9) << i << ":" << n;
            }
        }
    }
}

TEST(NuboObjectAppearance, CopyAppearanceByFlags)
{
    auto source = MakeRectangle(0, 0, 1, 1);
    // The source values differ from those of a new object, such as width 3.0 against 1.0 and
    // shadow size 0.2 against 0.05. A match on the target therefore means that the value was
    // copied.
    source->SetFillColor(0x0000FF);
    source->SetStrokeColor(0x00FF00);
    source->SetStrokeWidth(3.0);
    source->SetName(WideStringBuffer(u"named"));
    source->SetVisible(false);
    source->SetLayerColor(0xABCDEF);
    source->SetShadowSize(0.2);
    source->SetCutDrawType(kCutDrawDraw);
    source->SetWeld(true);

    const struct {
        uint32_t flags;
        bool fill, stroke, names, layer, shadow;
    } cases[] = {
        {kCopyFill, true, false, false, false, false},
        {kCopyStroke, false, true, false, false, false},
        {kCopyNames | kCopyLayerAttributes, false, false, true, true, false},
        {kCopyShadow, false, false, false, false, true},
    };
    for (const auto& c : cases) {
        // A new target for each row, so that nothing copied under the flags of one row is still
        // there in the next.
        TestShape target;
        source->CopyAppearance(target, c.flags);
        COLORREF color = 0;
        target.GetFillColor(color);
        // Comparing two booleans checks both directions at once: the colour must arrive when its
        // flag is given and must stay away when it is not.
        EXPECT_EQ(color == 0x0000FF, c.fill) << c.flags;
        target.GetStrokeColor(color);
        EXPECT_EQ(color == 0x00FF00, c.stroke) << c.flags;
        double width = 0;
        target.GetStrokeWidth(width);
        EXPECT_EQ(width == 3.0, c.stroke) << c.flags;
        EXPECT_EQ(target.GetName().Equals(u"named", true), c.names) << c.flags;
        EXPECT_EQ(!target.IsVisible(), c.layer) << c.flags;
        EXPECT_EQ(target.GetLayerColor() == 0xABCDEF, c.layer) << c.flags;
        double shadow = 0;
        target.GetShadowSize(shadow);
        EXPECT_EQ(shadow == 0.2, c.shadow) << c.flags;
        // Weld and cut type always go along.
        int32_t cut = -1;
        bool weld = false;
        target.GetCutDrawType(cut);
        target.GetWeld(weld);
        EXPECT_EQ(cut, kCutDrawDraw);
        EXPECT_TRUE(weld);
    }
}

TEST(NuboObjectAppearance, PredicatesForCuttingAndPrinting)
{
    auto shape = MakeRectangle(0, 0, 1, 1);
    const struct {
        int32_t cutDraw;
        bool cuttable;
        bool printable;
    } cases[] = {{kCutDrawCut, true, true},
                 {kCutDrawPrintCutCut, true, false},
                 {kCutDrawPrintCutPrint, false, true},
                 {kCutDrawColorLayerKeyCut, true, false},
                 {kCutDrawFlexCut, true, true}};
    for (const auto& c : cases) {
        shape->SetCutDrawType(c.cutDraw);
        EXPECT_EQ(shape->IsCuttable(), c.cuttable) << c.cutDraw;
        EXPECT_EQ(shape->IsPrintable(), c.printable) << c.cutDraw;
    }
    TestShape empty;
    // This object keeps the default cut type, which is cuttable in the table above. It fails only
    // because it has no outline.
    EXPECT_FALSE(empty.IsCuttable());
    // The loop left the cut type at kCutDrawFlexCut, which was printable a moment ago, so the
    // answers below come from the visibility alone.
    shape->SetVisible(false);
    EXPECT_FALSE(shape->HasFill());
    EXPECT_FALSE(shape->HasStroke());
    EXPECT_FALSE(shape->IsPrintable());
}

} // namespace unity_NuboObjectAppearanceTest
