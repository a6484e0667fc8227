/*
 * Checks the containers that hold drawing objects: how a group sums up and passes on the values of
 * its children, how children are inserted, ordered, regrouped and moved, and how groups are drawn,
 * cloned and stored as records. A container owns its children, so the tests keep raw pointers from
 * Add and use them while the container lives. Getters answer with one value, mixed or nothing, and
 * setters go down to the leaves. Small probe classes record what they see while being drawn. The
 * record tests write a group to a bit stream, read it back, and feed in damaged data that must be
 * refused.
 */
#include "document/NuboClipGroup.h"
#include "document/NuboObjectGroup.h"

#include "core/BitReader.h"
#include "core/BitStream.h"
#include "core/Gradient.h"
#include "core/GraphicsContext.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/PenLibrary.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <vector>

namespace unity_NuboObjectGroupTest {

namespace {

// Outlines and matrices count in these units, while Move, GetLeft and GetWidth work in inches. One
// inch is 96 units.
constexpr double kUnits = 96.0;

// A shape with the rectangle (left, top) to (right, bottom) in inches as its outline.
std::unique_ptr<CZR_NuboObjectShape> Rectangle(double left, double top, double right, double bottom)
{
    // Rectangle(1, 0, 2, 1) gives an outline from 96 to 192 across and from 0 to 96 down.
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{left * kUnits, top * kUnits, right * kUnits, bottom * kUnits});
    return shape;
}

std::unique_ptr<CZR_NuboObjectShape> FilledWith(COLORREF color)
{
    auto shape = Rectangle(0, 0, 1, 1);
    shape->SetFillColor(color);
    return shape;
}

// Returns the child's own type, so that a test can go on using it without a cast. The pointer is
// taken before the move, because child is empty afterwards and the container is the owner.
template <class T> T* Add(CZR_NuboObject& container, std::unique_ptr<T> child)
{
    T* raw = child.get();
    container.AddChild(std::move(child));
    return raw;
}

// The first anchor of an object's own outline.
PointD FirstPoint(const CZR_NuboObject& object)
{
    // Needs an object with at least one sub-path that has a node. The result is the point as
    // displayed, in units: it includes the matrices of the groups around the object.
    const CZR_NuboPathNode* node = object.OwnPathList().SubPathAt(0)->FirstNode();
    return {node->x, node->y};
}

// A text laid on a path, as far as the containers can tell: kind 8 with a guide path.
class TextOnPathStandIn : public CZR_NuboObjectShape {
public:
    // The kind is a plain member set by the constructor of the base class, so it can be
    // overwritten here without a class of its own.
    TextOnPathStandIn() { m_kind = kObjectKindTextGroup; }
};

// Draws nothing; remembers the clip in force when it was drawn.
class ClipProbe : public CZR_NuboObjectShape {
public:
    void Draw(CZR_NuboGraphicsContext& context, uint32_t, COLORREF, COLORREF) override
    {
        // Cairo reports the extents in user space as left, top, right and bottom. They are the
        // bounding box of the clip, so they describe its shape exactly only when the clip is a
        // rectangle.
        cairo_clip_extents(context.GetCairo(), &clip[0], &clip[1], &clip[2], &clip[3]);
        drawn = true;
    }
    double clip[4] = {};
    bool drawn = false;
};

// Draws nothing; remembers the flags and where its box's top-left corner lands on the surface.
class PlacementProbe : public CZR_NuboObjectShape {
public:
    void Draw(CZR_NuboGraphicsContext& context, uint32_t drawFlags, COLORREF, COLORREF) override
    {
        flags = drawFlags;
        x = GetCurveBox().minX;
        y = GetCurveBox().minY;
        // Applies the transform in force at this moment, which turns the box corner from object
        // units into surface pixels. That is how the fitting and centring done by the group become
        // visible.
        cairo_user_to_device(context.GetCairo(), &x, &y);
    }
    uint32_t flags = 0;
    double x = -1;
    double y = -1;
};

// A clip child: leaves its rectangle as the current path.
class ClipChild : public CZR_NuboObjectShape {
public:
    ClipChild() { m_kind = kObjectKindClipChild; }
    void Draw(CZR_NuboGraphicsContext& context, uint32_t, COLORREF, COLORREF) override
    {
        // Adds to the current path and neither fills nor strokes it, so the path is left for the
        // group to clip with. The last two numbers are width and height: the clip runs from 10, 20
        // to 40, 60.
        cairo_rectangle(context.GetCairo(), 10, 20, 30, 40);
    }
};

} // namespace

// ---- The mixed-value rule ------------------------------------------------------------------------

TEST(NuboObjectGroupMixedValues, FillColourOfThreeShapes)
{
    // When the answer is mixed, the first child's colour is still handed out, so the caller has
    // something to show.
    const struct {
        std::vector<COLORREF> colours;
        int32_t result;
        COLORREF value;
    } cases[] = {
        {{0x0000FF, 0x0000FF, 0x00FF00}, kResultMixed, 0x0000FF},
        {{0x0000FF, 0x0000FF, 0x0000FF}, kResultOne, 0x0000FF},
        {{}, kResultNothing, 0xABCDEF}, // the out-parameter is not written
    };
    for (const auto& c : cases) {
        CZR_NuboObjectGroup group;
        for (COLORREF colour : c.colours)
            group.AddChild(FilledWith(colour));
        // Starts as a colour that no child has, so the empty group has to leave it alone for the
        // last row to pass.
        COLORREF out = 0xABCDEF;
        EXPECT_EQ(c.result, group.GetFillColor(out));
        EXPECT_EQ(c.value, out);
    }
}

TEST(NuboObjectGroupMixedValues, EmptyContainerChildCountsAsThePresetOnlyInSecondPlace)
{
    // Fill type preset is 1 (colour): the empty group in second place compares as 1.
    const struct {
        std::vector<int32_t> children; // fill type of a shape, or -1 for an empty group
        int32_t result;
    } cases[] = {
        {{kFillColor, -1}, kResultOne},
        {{kFillNone, -1}, kResultMixed},
        {{kFillNone, kFillNone, -1}, kResultOne}, // third place: it writes nothing and agrees
        {{-1, -1}, kResultNothing}, // no child has anything to report
        {{kFillNone, kFillNone}, kResultOne},
        {{kFillNone, kFillColor}, kResultMixed},
    };
    for (const auto& c : cases) {
        CZR_NuboObjectGroup group;
        // With {kFillNone, -1} the first child reports 0 and the empty group in second place
        // stands for 1, so the answer is mixed. With {kFillColor, -1} both sides are 1 and the
        // answer is one value.
        for (int32_t type : c.children) {
            if (type < 0) {
                group.AddChild(std::make_unique<CZR_NuboObjectGroup>());
            } else {
                auto shape = Rectangle(0, 0, 1, 1);
                shape->SetFillType(type);
                group.AddChild(std::move(shape));
            }
        }
        int32_t out = -7;
        EXPECT_EQ(c.result, group.GetFillType(out)) << c.children.size() << " children, first " << c.children[0];
    }
}

TEST(NuboObjectGroupMixedValues, LineCapJoinAndMiterCompareTheNewObjectValues)
{
    // The empty group in second place counts as a new object: cap 0, join 0, miter 10.
    for (int32_t cap : {0, 1}) {
        CZR_NuboObjectGroup group;
        // With cap 1 this shape reports 1 while the next one, whose cap is not touched, reports 0,
        // so the fold is mixed. With cap 0 everything agrees.
        Add(group, Rectangle(0, 0, 1, 1))->SetLineCap(cap);
        Add(group, Rectangle(0, 0, 1, 1))->SetLineJoin(cap);
        group.AddChild(std::make_unique<CZR_NuboObjectGroup>());
        int32_t out = 99;
        EXPECT_EQ(cap == 0 ? kResultOne : kResultMixed, group.GetLineCap(out));
    }
    CZR_NuboObjectGroup group;
    auto* shape = Add(group, Rectangle(0, 0, 1, 1));
    group.AddChild(std::make_unique<CZR_NuboObjectGroup>());
    double miter = -1;
    EXPECT_EQ(kResultOne, group.GetMiterLimit(miter));
    EXPECT_EQ(10.0, miter);
    // The empty group still counts as the default miter of 10, so 4 on the one real shape is
    // enough to turn the answer from one value to mixed.
    ASSERT_TRUE(shape->SetMiterLimit(4.0));
    EXPECT_EQ(kResultMixed, group.GetMiterLimit(miter));
    int32_t join = 99;
    EXPECT_EQ(kResultOne, group.GetLineJoin(join));
    EXPECT_EQ(0, join);
}

TEST(NuboObjectGroupMixedValues, NestedGroupsAndBooleansFold)
{
    CZR_NuboObjectGroup outer;
    auto* inner = Add(outer, std::make_unique<CZR_NuboObjectGroup>());
    auto* a = Add(*inner, Rectangle(0, 0, 1, 1));
    Add(*inner, Rectangle(0, 0, 1, 1));
    Add(outer, Rectangle(0, 0, 1, 1));
    bool weld = true;
    // The inner group is folded first and its result joins the fold of the outer one, so a single
    // welded shape two levels down is enough to make the outer answer mixed.
    EXPECT_EQ(kResultOne, outer.GetWeld(weld));
    EXPECT_FALSE(weld);
    a->SetWeld(true);
    EXPECT_EQ(kResultMixed, outer.GetWeld(weld));
    outer.SetWeld(true); // every descendant and the containers themselves
    EXPECT_EQ(kResultOne, outer.GetWeld(weld));
    EXPECT_TRUE(weld);
    bool own = false;
    // The qualified name bypasses the override that folds the children and reads the flag stored
    // on the group itself. That is how the test sees that the container was set along with its
    // contents.
    EXPECT_EQ(kResultOne, inner->CZR_NuboObject::GetWeld(own));
    EXPECT_TRUE(own);
}

TEST(NuboObjectGroupMixedValues, RecordsComparedByTheirOwnRules)
{
    { // Two shapes without gradients: mixed; without patterns: one value, none.
        CZR_NuboObjectGroup group;
        Add(group, Rectangle(0, 0, 1, 1));
        Add(group, Rectangle(0, 0, 1, 1));
        // An address that is not null and is never followed. It serves only to show that a getter
        // expected to give null really wrote the pointer.
        CZR_NuboGradient* gradient = reinterpret_cast<CZR_NuboGradient*>(1);
        // Missing gradients do not count as equal, although missing patterns and missing pens do.
        // Code that asks for a gradient must not read mixed as proof that one exists.
        EXPECT_EQ(kResultMixed, group.GetGradient(gradient));
        CZR_NuboFillPattern* pattern = reinterpret_cast<CZR_NuboFillPattern*>(1);
        EXPECT_EQ(kResultOne, group.GetFillPattern(pattern));
        EXPECT_EQ(nullptr, pattern);
        CZR_NuboPen* pen = reinterpret_cast<CZR_NuboPen*>(1);
        EXPECT_EQ(kResultOne, group.GetPen(pen));
        EXPECT_EQ(nullptr, pen);
    }
    { // Equal gradients agree; a gradient after none is mixed and is handed out.
        CZR_NuboGradient gradient;
        CZR_NuboObjectGroup group;
        auto* a = Add(group, Rectangle(0, 0, 1, 1));
        auto* b = Add(group, Rectangle(0, 0, 1, 1));
        // Only the second shape has a gradient, so the pointer handed out below cannot be the
        // first child's value, unlike in the colour test.
        ASSERT_TRUE(b->SetGradient(&gradient, nullptr));
        CZR_NuboGradient* out = nullptr;
        EXPECT_EQ(kResultMixed, group.GetGradient(out));
        EXPECT_NE(nullptr, out);
        ASSERT_TRUE(a->SetGradient(&gradient, nullptr));
        EXPECT_EQ(kResultOne, group.GetGradient(out));
    }
    { // Pens agree by id.
        CZR_NuboPen first;
        CZR_NuboPen second;
        // Pens are compared by id, so the second pen has to be given another one to count as
        // different.
        second.id = first.id + 1;
        CZR_NuboObjectGroup group;
        auto* a = Add(group, Rectangle(0, 0, 1, 1));
        auto* b = Add(group, Rectangle(0, 0, 1, 1));
        a->SetPen(&first);
        CZR_NuboPen* out = nullptr;
        EXPECT_EQ(kResultMixed, group.GetPen(out)); // a pen, then none
        b->SetPen(&second);
        EXPECT_EQ(kResultMixed, group.GetPen(out));
        b->SetPen(&first);
        EXPECT_EQ(kResultOne, group.GetPen(out));
        ASSERT_NE(nullptr, out);
        EXPECT_EQ(first.id, out->id);
    }
}

TEST(NuboObjectGroupMixedValues, SettersPassDownAndIgnoreTheMixedValues)
{
    CZR_NuboObjectGroup group;
    // One shape sits directly in the group and one a level deeper, so a setter that stopped at the
    // direct children would fail on the deeper one.
    auto* inner = Add(group, std::make_unique<CZR_NuboObjectGroup>());
    auto* deep = Add(*inner, Rectangle(0, 0, 1, 1));
    auto* flat = Add(group, Rectangle(0, 0, 1, 1));

    // All three values differ from the defaults of a new shape, so finding them below proves that
    // they were passed down and that the mixed values did not undo them.
    group.SetFillType(kFillNone);
    group.SetStrokeType(kStrokeNone);
    group.SetCutDrawType(kCutDrawScore);
    // The summary values of a mixed selection change nothing.
    group.SetFillType(kFillMixed);
    group.SetStrokeType(kStrokeMixed);
    group.SetCutDrawType(kCutDrawMixed);
    for (CZR_NuboObject* shape : {static_cast<CZR_NuboObject*>(deep), static_cast<CZR_NuboObject*>(flat)}) {
        int32_t value = -1;
        shape->GetFillType(value);
        EXPECT_EQ(kFillNone, value);
        shape->GetStrokeType(value);
        EXPECT_EQ(kStrokeNone, value);
        shape->GetCutDrawType(value);
        EXPECT_EQ(kCutDrawScore, value);
    }
    // A refused width reaches every child and makes the answer false.
    EXPECT_FALSE(group.SetStrokeWidth(0.0));
    EXPECT_TRUE(group.SetStrokeWidth(2.5));
    double width = 0;
    EXPECT_EQ(kResultOne, group.GetStrokeWidth(width));
    EXPECT_EQ(2.5, width);
    // The clamp happens in the leaves: each shape turns -3 into 0, so the fold finds one common
    // value.
    group.SetTool(-3);
    int32_t tool = 9;
    EXPECT_EQ(kResultOne, group.GetTool(tool));
    EXPECT_EQ(0, tool);
}

TEST(NuboObjectGroupMixedValues, StyleOfATextOnPathGroupGoesToTheTextOnly)
{
    // Declared before the group that refers to it, so it is destroyed after that group.
    CZR_NuboObjectGroup guide;
    CZR_NuboObjectGroup group;
    auto* path = Add(group, Rectangle(0, 0, 1, 1));
    auto* text = Add(group, std::make_unique<TextOnPathStandIn>());
    // The text kind alone does not change how the style is handed out. A guide path must be set as
    // well, which the second half shows by taking it away.
    text->SetGuidePath(&guide);
    group.SetStyle(kStyleBlackout, false);
    int32_t style = -1;
    text->GetStyle(style);
    EXPECT_EQ(kStyleBlackout, style);
    path->GetStyle(style);
    EXPECT_EQ(kStyleNormal, style);
    // The text is now blackout and the path still normal, so the group reports the difference that
    // its own setter made.
    EXPECT_EQ(kResultMixed, group.GetStyle(style));

    // Without the guide the text is an ordinary child and both take it.
    text->SetGuidePath(nullptr);
    group.SetStyle(kStyleBlackout, false);
    EXPECT_EQ(kResultOne, group.GetStyle(style));
    EXPECT_EQ(kStyleBlackout, style);
}

// ---- Insertion, reordering and the tree --------------------------------------------------------------

TEST(NuboObjectContainers, InsertRulesPerContainerKind)
{
    // A group hands its layer colour to a child on insertion. A folder and the page root hold
    // layers, which keep colours of their own.
    const struct {
        int32_t kind;
        bool passesLayerColour;
    } cases[] = {{kObjectKindGroup, true}, {kObjectKindLayerFolder, false}, {kObjectKindPageRoot, false}};
    for (const auto& c : cases) {
        std::unique_ptr<CZR_NuboObject> container;
        if (c.kind == kObjectKindGroup)
            container = std::make_unique<CZR_NuboObjectGroup>();
        else if (c.kind == kObjectKindLayerFolder)
            container = std::make_unique<CZR_NuboObjectGroupFolder>();
        else
            container = std::make_unique<CZR_NuboObjectRoot>();
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.kind, container->GetKind());
        EXPECT_TRUE(container->IsContainer());
        // Has to come before the first child is added, because the colour is passed on at the
        // moment of insertion.
        container->SetLayerColor(0x112233);
        auto* a = Add(*container, Rectangle(0, 0, 1, 1));
        EXPECT_EQ(c.passesLayerColour ? 0x112233u : 0u, a->GetLayerColor());
        // The first child's boxes become the container's; a second one widens them.
        EXPECT_EQ(a->GetCurveBox(), container->GetCurveBox());
        auto* b = Add(*container, Rectangle(2, 3, 4, 5));
        // The lower edge goes to the second child's 5 inches, which is 480 units, while the left
        // edge stays at the first child's 0. The boxes are joined, not replaced.
        EXPECT_DOUBLE_EQ(5 * kUnits, container->GetCurveBox().maxY);
        EXPECT_DOUBLE_EQ(0.0, container->GetCurveBox().minX);
        // Below 0 inserts at the front, past the end appends, an existing child stays put.
        auto* front = Rectangle(0, 0, 1, 1).release();
        // The container becomes the owner here. The bare pointer is kept only to compare positions
        // afterwards.
        EXPECT_TRUE(container->InsertChild(std::unique_ptr<CZR_NuboObject>(front), -5));
        auto* back = Rectangle(0, 0, 1, 1).release();
        EXPECT_TRUE(container->InsertChild(std::unique_ptr<CZR_NuboObject>(back), 99));
        const uint32_t before = GetObjectChangeCounter();
        // The container already owns this child, so InsertChild has to recognise it and let go of
        // the second owner without deleting the object. The child stays at index 1 although 0 was
        // asked for, and no change is counted.
        EXPECT_TRUE(container->InsertChild(std::unique_ptr<CZR_NuboObject>(a), 0));
        EXPECT_EQ(before, GetObjectChangeCounter());
        // Two added, two inserted and one ignored make four. The count fails if the child passed
        // in twice was stored twice.
        ASSERT_EQ(4u, container->GetChildCount());
        EXPECT_EQ(front, container->GetChild(0));
        EXPECT_EQ(a, container->GetChild(1));
        EXPECT_EQ(b, container->GetChild(2));
        EXPECT_EQ(back, container->GetChild(3));
        EXPECT_EQ(container.get(), a->GetParent());
    }
}

TEST(NuboObjectContainers, ZOrderMovesWithinTheParentOnly)
{
    CZR_NuboObjectGroup group;
    auto* a = Add(group, Rectangle(0, 0, 1, 1));
    auto* b = Add(group, Rectangle(0, 0, 1, 1));
    auto* c = Add(group, Rectangle(0, 0, 1, 1));
    // Reads the children from the back of the drawing to its front: the first entry is the lowest,
    // and BringToFront moves a child to the end.
    auto order = [&] {
        std::vector<CZR_NuboObject*> out;
        for (const auto& child : group.GetChildren())
            out.push_back(child.get());
        return out;
    };
    uint32_t counter = GetObjectChangeCounter();
    // The last child is already in front and the first already at the back, so both calls have
    // nowhere to go.
    c->BringToFront();
    a->SendToBack();
    EXPECT_EQ(counter, GetObjectChangeCounter()); // already there: no change counted
    // One step swaps two neighbours: a, b, c becomes b, a, c. The calls that follow start from the
    // order the one before them left.
    a->BringForward();
    EXPECT_EQ((std::vector<CZR_NuboObject*>{b, a, c}), order());
    EXPECT_GT(GetObjectChangeCounter(), counter);
    a->BringToFront();
    EXPECT_EQ((std::vector<CZR_NuboObject*>{b, c, a}), order());
    a->SendBackward();
    EXPECT_EQ((std::vector<CZR_NuboObject*>{b, a, c}), order());
    c->SendToBack();
    EXPECT_EQ((std::vector<CZR_NuboObject*>{c, b, a}), order());
}

TEST(NuboObjectContainers, DestroyingTheRootDestroysEveryLayer)
{
    auto root = std::make_unique<CZR_NuboObjectRoot>();
    EXPECT_EQ(0, root->GetObjectId());
    auto* layer = Add(*root, std::make_unique<CZR_NuboObjectGroup>());
    Add(*layer, Rectangle(0, 0, 1, 1));
    EXPECT_EQ(root.get(), layer->GetParent());
    root.reset(); // no leak or dangling parent: checked by the sanitizer builds
}

TEST(NuboObjectContainers, RootShowsHidesAndLocksEveryLayer)
{
    CZR_NuboObjectRoot root;
    auto* layer = Add(root, std::make_unique<CZR_NuboObjectGroup>());
    auto* inside = Add(*layer, Rectangle(0, 0, 1, 1));
    auto* other = Add(root, Rectangle(0, 0, 1, 1));
    // The root passes the call to its layers and stays visible itself. Were the root hidden too,
    // showing one layer again would not bring it back to view.
    root.SetVisible(false);
    EXPECT_TRUE(root.IsVisible());
    EXPECT_FALSE(layer->IsVisible());
    EXPECT_FALSE(inside->IsVisible());
    EXPECT_FALSE(other->IsVisible());
    // The root still reports visible, yet the toggle shows the layers again, so it goes by the
    // state of the layers and not by that of the root.
    root.ToggleVisible();
    EXPECT_TRUE(root.IsVisible());
    EXPECT_TRUE(other->IsVisible());
    root.SetLocked(true);
    EXPECT_FALSE(root.IsLocked());
    EXPECT_TRUE(inside->IsLocked());
    root.ToggleLocked();
    EXPECT_FALSE(other->IsLocked());
    // The root cannot be selected, so the call leaves its own flag off.
    root.SetSelected(true, false);
    EXPECT_FALSE(root.IsSelected());
}

TEST(NuboObjectContainers, CountThroughFoldersCountsFolderContents)
{
    CZR_NuboObjectRoot root;
    auto* shape = Add(root, Rectangle(0, 0, 1, 1));
    auto* folder = Add(root, std::make_unique<CZR_NuboObjectGroupFolder>());
    Add(*folder, Rectangle(0, 0, 1, 1));
    auto* inner = Add(*folder, std::make_unique<CZR_NuboObjectGroupFolder>());
    Add(*inner, Rectangle(0, 0, 1, 1));
    CZR_NuboObject* last = nullptr;
    // The three shapes are counted at whatever depth they lie, and the two folders are not counted
    // themselves. The out-pointer ends on the shape that was added first, not on the deepest one.
    EXPECT_EQ(3, CountThroughFolders(&root, &last));
    EXPECT_EQ(shape, last);
    // A null start gives zero and also clears the out-pointer, so no result of an earlier call
    // remains in it.
    EXPECT_EQ(0, CountThroughFolders(nullptr, &last));
    EXPECT_EQ(nullptr, last);
}

TEST(NuboObjectContainers, LayerColourOfAFolderStaysOnTheFolder)
{
    CZR_NuboObjectGroupFolder folder;
    auto* layer = Add(folder, Rectangle(0, 0, 1, 1));
    // Set after the child was added, which covers the order that the insertion test leaves out: a
    // folder does not pass its colour on then either.
    folder.SetLayerColor(0x0000FF);
    EXPECT_EQ(0x0000FFu, folder.GetLayerColor());
    EXPECT_EQ(0u, layer->GetLayerColor());
}

TEST(NuboObjectContainers, ConvertingBetweenGroupAndFolderKeepsTheOrder)
{
    CZR_NuboObjectGroup group;
    auto* a = Add(group, Rectangle(0, 0, 1, 1));
    auto* b = Add(group, Rectangle(1, 1, 2, 2));
    // The children are moved and not copied. The same addresses turn up in the folder and the
    // group is left empty.
    std::unique_ptr<CZR_NuboObject> folder = group.ConvertToFolder();
    ASSERT_NE(nullptr, folder);
    EXPECT_EQ(kObjectKindLayerFolder, folder->GetKind());
    EXPECT_EQ(0u, group.GetChildCount());
    ASSERT_EQ(2u, folder->GetChildCount());
    EXPECT_EQ(a, folder->GetChild(0));
    EXPECT_EQ(b, folder->GetChild(1));
    // ConvertToGroup belongs to the folder class, while the pointer has the base type. The kind
    // checked above is what makes the cast valid.
    std::unique_ptr<CZR_NuboObject> back = static_cast<CZR_NuboObjectGroupFolder&>(*folder).ConvertToGroup();
    EXPECT_EQ(kObjectKindGroup, back->GetKind());
    EXPECT_EQ(a, back->GetChild(0));
    // Moving a child also has to point it at its new parent, and two conversions in a row would
    // show a parent left behind.
    EXPECT_EQ(back.get(), b->GetParent());
}

TEST(NuboObjectContainers, GroupObjectsReversesAndTakesTheLastLayerColour)
{
    CZR_NuboObjectRoot root;
    auto* a = Add(root, Rectangle(0, 0, 1, 1));
    auto* b = Add(root, Rectangle(1, 0, 2, 1));
    auto* c = Add(root, Rectangle(2, 0, 3, 1));
    a->SetLayerColor(0x111111);
    // The first and last objects get different colours and the middle one none, so the result
    // shows which of them the group takes. Were it the first, 0x111111 would appear below.
    c->SetLayerColor(0x333333);
    std::unique_ptr<CZR_NuboObjectGroup> group = GroupObjects({a, b, c});
    ASSERT_NE(nullptr, group);
    // The new group belongs to nobody yet. The objects have already left the root, so the caller
    // has to insert the group to keep them in the drawing.
    EXPECT_EQ(nullptr, group->GetParent());
    EXPECT_EQ(std::u16string(u"<group>"), group->GetName().ToWString());
    ASSERT_EQ(3u, group->GetChildCount());
    // The list order is turned round: the object named last becomes the first child and so lies at
    // the back.
    EXPECT_EQ(c, group->GetChild(0));
    EXPECT_EQ(b, group->GetChild(1));
    EXPECT_EQ(a, group->GetChild(2));
    for (CZR_NuboObject* object : {a, b, c}) {
        EXPECT_EQ(group.get(), object->GetParent());
        EXPECT_EQ(0x333333u, object->GetLayerColor());
    }
    EXPECT_EQ(0x333333u, group->GetLayerColor());
    EXPECT_EQ(0u, root.GetChildCount());
    // An empty list gives nothing instead of reading past its end.
    EXPECT_EQ(nullptr, GroupObjects({}));
}

// ---- Copies ------------------------------------------------------------------------------------------

TEST(NuboObjectContainers, CloneCopiesTheMatrixOfAGroupButNotOfAFolder)
{
    CZR_NuboObjectGroup group;
    Add(group, Rectangle(0, 0, 1, 1));
    // One inch, which is 96 in the matrix. The child's outline is displayed through this matrix
    // while the child's own stays as it was.
    group.Move(1.0, 0.0, kMatrixCommit);
    ASSERT_DOUBLE_EQ(96.0, group.GetMatrix().E());
    std::unique_ptr<CZR_NuboObject> groupCopy = group.Clone(kCloneGeometry | kCloneKeepId, kCopyNames);
    EXPECT_EQ(group.GetObjectId(), groupCopy->GetObjectId());
    EXPECT_DOUBLE_EQ(96.0, groupCopy->GetMatrix().E());
    // The copy shows where the source does.
    EXPECT_DOUBLE_EQ(group.GetLeft(), groupCopy->GetLeft());
    // The child starts at 0, so 96 means that the group's matrix was applied once in the copy.
    // Applied to an outline that already showed it, the value would be 192.
    EXPECT_DOUBLE_EQ(96.0, FirstPoint(*groupCopy->GetChild(0)).x);

    CZR_NuboObjectGroupFolder folder;
    Add(folder, Rectangle(0, 0, 1, 1));
    folder.Move(1.0, 0.0, kMatrixCommit); // a folder keeps no matrix of its own
    folder.SetName(WideStringBuffer(u"Layer"));
    folder.SetLocked(true);
    std::unique_ptr<CZR_NuboObject> folderCopy = folder.Clone(kCloneGeometry, kCopyNames | kCopyLayerAttributes);
    // The folder's move went to its children, so its matrix has nothing to copy. The copy's left
    // edge of 1 inch, checked below, comes from the children alone.
    EXPECT_DOUBLE_EQ(0.0, folderCopy->GetMatrix().E());
    EXPECT_EQ(std::u16string(u"Layer"), folderCopy->GetName().ToWString());
    EXPECT_TRUE(folderCopy->IsLocked());
    EXPECT_NE(folder.GetObjectId(), folderCopy->GetObjectId());
    ASSERT_EQ(1u, folderCopy->GetChildCount());
    EXPECT_DOUBLE_EQ(1.0, folderCopy->GetLeft());
}

// ---- Transforms --------------------------------------------------------------------------------------

TEST(NuboObjectContainers, GroupMatrixCommitAndPreview)
{
    CZR_NuboObjectGroup group;
    auto* shape = Add(group, Rectangle(0, 0, 1, 1));
    // The fifth number is the horizontal translation. It is in outline units and not in inches,
    // unlike the arguments of Move.
    const CZR_Matrix2D ten(1, 0, 0, 1, 10, 0);
    const CZR_Matrix2D twenty(1, 0, 0, 1, 20, 0);
    group.ApplyMatrix(ten, kMatrixCommit);
    group.ApplyMatrix(twenty, kMatrixCommit);
    // Commits add up: 10 and 20 give 30.
    EXPECT_DOUBLE_EQ(30.0, group.GetMatrix().E());
    EXPECT_DOUBLE_EQ(0.0, shape->GetMatrix().E()); // the child keeps its own matrix
    EXPECT_DOUBLE_EQ(30.0, FirstPoint(*shape).x);
    group.ApplyMatrix(twenty, 0); // preview: shown, not kept
    // The preview is laid on top of the kept matrix, 30 + 20 = 50, while the matrix itself still
    // says 30.
    EXPECT_DOUBLE_EQ(50.0, FirstPoint(*shape).x);
    EXPECT_DOUBLE_EQ(30.0, group.GetMatrix().E());
    EXPECT_DOUBLE_EQ(50.0 / kUnits, group.GetLeft());
    // Transform bakes the group's matrix into the children and resets it.
    group.Transform(CZR_Matrix2D(), 0);
    EXPECT_DOUBLE_EQ(0.0, group.GetMatrix().E());
    // The baked value is the kept 30, and the preview of 20 is dropped with it. The displayed
    // point must agree with the new matrix, as the last check shows.
    EXPECT_DOUBLE_EQ(30.0, shape->GetMatrix().E());
    EXPECT_DOUBLE_EQ(30.0, FirstPoint(*shape).x);
}

TEST(NuboObjectContainers, RotatingAGroupBy450TurnsItBy90)
{
    auto turned = [](double degrees) {
        auto group = std::make_unique<CZR_NuboObjectGroup>();
        Add(*group, Rectangle(0, 0, 2, 1));
        // The middle of the 2 by 1 inch rectangle, in inches. The centre has to be set before the
        // rotation that uses it.
        group->SetRotateCenter(1.0, 0.5);
        group->RotateAbout(degrees, degrees, kMatrixCommit);
        return group;
    };
    auto by450 = turned(450);
    auto by90 = turned(90);
    EXPECT_NEAR(by90->GetWidth(), by450->GetWidth(), 1e-9);
    // A quarter turn swaps the sides, so 2 by 1 becomes 1 by 2.
    EXPECT_NEAR(1.0, by450->GetWidth(), 1e-9);
    EXPECT_NEAR(2.0, by450->GetHeight(), 1e-9);
    // The size is the same after a turn by 90 and by 270 degrees. Comparing the first corner as
    // well shows that 450 ends at 90.
    const PointD a = FirstPoint(*by450->GetChild(0));
    const PointD b = FirstPoint(*by90->GetChild(0));
    EXPECT_NEAR(b.x, a.x, 1e-9);
    EXPECT_NEAR(b.y, a.y, 1e-9);
}

TEST(NuboObjectContainers, SizingAGroupKeepsAspectAndMirrors)
{
    CZR_NuboObjectGroup group;
    Add(group, Rectangle(0, 0, 2, 4));
    group.SetKeepAspectRatio(true);
    // With the aspect kept, the width decides: 3 / 2 = 1.5, so the height becomes 4 * 1.5 = 6 and
    // the 5 passed in is not used.
    group.SetSize(3, 5);
    EXPECT_NEAR(3.0, group.GetWidth(), 1e-9);
    EXPECT_NEAR(6.0, group.GetHeight(), 1e-9);
    group.SetKeepAspectRatio(false);
    // The mirror works about the group itself, so the width and the left edge stay. Only the sign
    // of the horizontal scale in the matrix tells that it happened.
    group.FlipHorizontal(false, 0);
    EXPECT_NEAR(3.0, group.GetWidth(), 1e-9);
    EXPECT_NEAR(0.0, group.GetLeft(), 1e-9);
    EXPECT_LT(group.GetMatrix().A(), 0.0);
}

TEST(NuboObjectContainers, DetachKeepingPlaceLeavesTheChildWhereItWasShown)
{
    CZR_NuboObjectRoot root;
    auto* layer = Add(root, std::make_unique<CZR_NuboObjectGroup>());
    auto* group = Add(*layer, std::make_unique<CZR_NuboObjectGroup>());
    auto* shape = Add(*group, Rectangle(1, 1, 2, 2));
    Add(*group, Rectangle(0, 0, 1, 1));
    // Moves the shape's displayed left edge from 1 to 2 inches, while the shape's own matrix knows
    // nothing of it. Taking the shape out has to hand this part over.
    group->Move(1.0, 0.0, kMatrixCommit);
    ASSERT_DOUBLE_EQ(2.0, shape->GetLeft());
    std::unique_ptr<CZR_NuboObject> taken = group->DetachKeepingPlace(shape);
    ASSERT_EQ(shape, taken.get());
    EXPECT_EQ(nullptr, shape->GetParent());
    EXPECT_EQ(1u, group->GetChildCount());
    EXPECT_DOUBLE_EQ(2.0, shape->GetLeft());
    // An edit displays the outline again from its base and the shape's own matrix. Had the group's
    // inch not become part of these, the shape would now jump to 1.5 instead of 2.5.
    shape->Move(0.5, 0.0, kMatrixCommit); // it stays put after a later edit too
    EXPECT_DOUBLE_EQ(2.5, shape->GetLeft());
    // The shape is no longer a child, so there is nothing to hand out. The pointer taken above
    // stays its single owner.
    EXPECT_EQ(nullptr, group->DetachKeepingPlace(shape));
}

// ---- Drawing -----------------------------------------------------------------------------------------

// A group of clip mode 1 clips every other child to its last child and draws that child not at
// all: one leaf clips the drawing, several (a folder's) clip it to their union, where two
// overlapping pieces still let through what they share; the mask-first order of older files is put
// right once.
TEST(NuboObjectContainers, ClipGroupClipsToItsLastChild)
{
    // Works in surface pixels, unlike Rectangle with its inches, so the numbers can be compared
    // with the pixels read back.
    auto rect = [](double l, double t, double r, double b) {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{l, t, r, b});
        shape->CopyBoundsFromPath();
        shape->SetFillType(kFillColor);
        shape->SetFillColor(0x000000);
        // A stroke would spill over the edges of the rectangle and blur where the clip ends.
        shape->SetStrokeType(kStrokeNone);
        return shape;
    };
    {
        CZR_NuboGraphicsContext context;
        ASSERT_TRUE(context.CreateSurface(200, 200, kSurfaceArgb32));
        CZR_NuboObjectGroup group;
        auto* probe = Add(group, std::make_unique<ClipProbe>());
        auto* path = Add(group, std::make_unique<ClipProbe>());
        path->OwnPathList().AddRectangle(ShapeRect{10, 20, 40, 60});
        group.SetClipMode(kClipModePath);
        // With clip mode on, the last child serves as the clip path, so the order of the two Add
        // calls decides which probe is drawn.
        ASSERT_EQ(ClipPathOf(group), path);
        group.Draw(context, 4, 0, 0);
        ASSERT_TRUE(probe->drawn);
        EXPECT_FALSE(path->drawn);
        EXPECT_EQ(10.0, probe->clip[0]);
        EXPECT_EQ(20.0, probe->clip[1]);
        EXPECT_EQ(40.0, probe->clip[2]);
        EXPECT_EQ(60.0, probe->clip[3]);
        // The clip is set within a saved state, and a depth of 0 shows that it was restored and
        // does not reach later drawing.
        EXPECT_EQ(0, context.GetSaveDepth());
    }
    CZR_NuboGraphicsContext context;
    ASSERT_TRUE(context.CreateSurface(200, 200, kSurfaceArgb32));
    CZR_NuboObjectGroup group;
    // The content covers the whole surface, so what remains visible in the image is exactly the
    // shape of the clip.
    Add(group, rect(0, 0, 200, 200));
    auto mask = std::make_unique<CZR_NuboObjectGroupFolder>();
    mask->SetName(WideStringBuffer(u"<ClipMask>"));
    // The two pieces share the square from 40 to 60. This is the place where a union and an
    // even-odd combination of paths would differ.
    mask->AddChild(rect(10, 10, 60, 60));
    mask->AddChild(rect(40, 40, 100, 100));
    CZR_NuboObject* folder = Add(group, std::move(mask));
    group.SetClipMode(kClipModePath);
    ASSERT_EQ(ClipPathOf(group), folder);
    group.Draw(context, 6, 0, 0);
    EXPECT_EQ(0, context.GetSaveDepth());
    ImagePixels image;
    ASSERT_TRUE(context.ToImage(image));
    // Four bytes a pixel with alpha last. For x = 20 and y = 20 at width 200 the index is (20 *
    // 200 + 20) * 4 + 3 = 16083.
    auto alpha = [&](int x, int y) { return image.pixels[(static_cast<size_t>(y) * image.width + x) * 4 + 3]; };
    EXPECT_GT(alpha(20, 20), 128);
    EXPECT_GT(alpha(50, 50), 128) << "the two pieces overlap here";
    EXPECT_GT(alpha(90, 90), 128);
    EXPECT_EQ(alpha(150, 150), 0);
    // This point is outside both pieces but inside the box around them, so it shows that the clip
    // is not just their bounding box.
    EXPECT_EQ(alpha(90, 20), 0);

    // A copy (the clipboard's, the undo history's) is the same clip group.
    std::unique_ptr<CZR_NuboObject> copy = group.Clone(kCloneGeometry, kCopyNames);
    ASSERT_TRUE(copy);
    // The copy has to carry the clip mode along with the children. Otherwise the mask would be
    // drawn as an ordinary folder.
    ASSERT_NE(ClipPathOf(*copy), nullptr);
    EXPECT_EQ(ClipPathOf(*copy)->GetName().ToUtf8String(), "<ClipMask>");
    EXPECT_EQ(ClipPathOf(*copy)->GetChildCount(), 2u);

    // Clip mode 0: an ordinary group; a mask folder already last stays where it is.
    EXPECT_FALSE(PutClipPathLast(group));
    group.SetClipMode(0);
    EXPECT_EQ(ClipPathOf(group), nullptr);

    // The mask goes in first and the content second, so by position alone the content would be
    // taken for the clip path.
    CZR_NuboObjectGroup old;
    auto oldMask = std::make_unique<CZR_NuboObjectGroupFolder>();
    oldMask->SetName(WideStringBuffer(u"<ClipMask>"));
    oldMask->AddChild(rect(0, 0, 10, 10));
    CZR_NuboObject* oldFolder = Add(old, std::move(oldMask));
    CZR_NuboObject* content = Add(old, rect(5, 5, 50, 50));
    old.SetClipMode(kClipModePath);
    // True means that the order was changed. The second call below answers false because the mask
    // is last by then, so the step can be repeated without harm.
    EXPECT_TRUE(PutClipPathLast(old));
    EXPECT_EQ(old.GetChild(0), content);
    EXPECT_EQ(ClipPathOf(old), oldFolder);
    EXPECT_NEAR(content->GetCurveBox().maxX, 50, 1e-9);
    EXPECT_FALSE(PutClipPathLast(old));
}

TEST(NuboObjectContainers, ClipChildClipsOnlyTheChildrenAfterIt)
{
    CZR_NuboGraphicsContext context;
    ASSERT_TRUE(context.CreateSurface(200, 200, kSurfaceArgb32));
    CZR_NuboObjectGroup group;
    auto* before = Add(group, std::make_unique<ClipProbe>());
    Add(group, std::make_unique<ClipChild>());
    auto* after = Add(group, std::make_unique<ClipProbe>());
    group.Draw(context, 4, 0, 0);
    ASSERT_TRUE(before->drawn && after->drawn);
    // The probe before the clip child still sees the full surface, 200 wide. The one after it sees
    // the rectangle that the clip child left behind.
    EXPECT_EQ(200.0, before->clip[2]);
    EXPECT_EQ(10.0, after->clip[0]);
    EXPECT_EQ(20.0, after->clip[1]);
    EXPECT_EQ(40.0, after->clip[2]);
    EXPECT_EQ(60.0, after->clip[3]);
    EXPECT_EQ(0, context.GetSaveDepth()); // the clip is released at the end

    // Without flag 4, or hidden without 0x10000, nothing is drawn.
    after->drawn = false;
    group.Draw(context, 0, 0, 0);
    group.SetVisible(false);
    group.Draw(context, 4, 0, 0);
    // Covers both draws above: the first lacks flag 4, and the second has it but finds the group
    // hidden.
    EXPECT_FALSE(after->drawn);
    group.Draw(context, 4 | 0x10000, 0, 0);
    EXPECT_TRUE(after->drawn);
}

TEST(NuboObjectContainers, ThumbnailFitsAndCentresTheGroup)
{
    CZR_NuboGraphicsContext context;
    ASSERT_TRUE(context.CreateSurface(100, 100, kSurfaceArgb32));
    CZR_NuboObjectGroup group;
    auto* probe = Add(group, std::make_unique<PlacementProbe>());
    probe->OwnPathList().AddRectangle(ShapeRect{0, 0, 2 * kUnits, kUnits});
    probe->CopyBoundsFromPath();
    // The probe's box has to be up to date first, since the group's box is put together from it
    // and the fitting below depends on the result.
    group.UpdateBoundsFromChildren();
    // A 2 x 1 inch group in 100 x 100 pixels: scale 100 / 192, centred vertically.
    const RECT rect{0, 0, 100, 100};
    group.DrawThumbnail(context, rect, 0, 0, 0);
    // The thumbnail draws with flags of its own. The caller passed 0, which in DrawFitted below
    // would draw nothing for want of flag 4.
    EXPECT_EQ(0x21007u, probe->flags);
    EXPECT_NEAR(0.0, probe->x, 1e-9);
    EXPECT_NEAR(25.0, probe->y, 1e-9);
    EXPECT_NEAR(100.0 / 192.0, context.GetScale(), 1e-12);
    EXPECT_EQ(0, context.GetSaveDepth());
    // A preview draws with the caller's flags, only with flag 4.
    probe->flags = 0;
    group.DrawFitted(context, rect, 0x2, 0, 0);
    EXPECT_EQ(0u, probe->flags);
    group.DrawFitted(context, rect, 0x6, 0, 0);
    EXPECT_EQ(0x6u, probe->flags);
}

TEST(NuboObjectContainers, ConvertToShapeKeepsTheNestingAndTheName)
{
    CZR_NuboObjectGroup group;
    group.SetName(WideStringBuffer(u"logo"));
    Add(group, Rectangle(0, 0, 1, 1));
    // A group within the group, so that a conversion which flattened the tree or stopped at the
    // first level would be noticed below.
    auto* inner = Add(group, std::make_unique<CZR_NuboObjectGroup>());
    Add(*inner, Rectangle(1, 1, 2, 2));
    std::unique_ptr<CZR_NuboObject> shapes = group.ConvertToShape(0);
    ASSERT_NE(nullptr, shapes);
    EXPECT_EQ(kObjectKindGroup, shapes->GetKind());
    EXPECT_EQ(std::u16string(u"logo"), shapes->GetName().ToWString());
    ASSERT_EQ(2u, shapes->GetChildCount());
    EXPECT_EQ(kObjectKindShape, shapes->GetChild(0)->GetKind());
    EXPECT_EQ(kObjectKindGroup, shapes->GetChild(1)->GetKind());
    EXPECT_EQ(1u, shapes->GetChild(0)->OwnPathList().Count());
    EXPECT_EQ(2u, group.GetChildCount()); // the source is unchanged
}

TEST(NuboObjectContainers, CollectingSkipsClippedGroupsButPrintsThemWhole)
{
    CZR_NuboObjectGroup group;
    Add(group, Rectangle(0, 0, 1, 1));
    // One clip child among the children is enough to make the whole group count as clipped.
    Add(group, std::make_unique<ClipChild>());
    NuboObjectList visible;
    group.CollectVisible(visible, 0);
    // Not even the plain rectangle is listed, because drawn on its own it would lose the clip.
    EXPECT_TRUE(visible.empty());
    NuboObjectList printable;
    group.CollectPrintable(printable);
    // For printing the group itself stands in the list as one entry, so that it can be drawn as a
    // whole with its clip in force.
    ASSERT_EQ(1u, printable.size());
    EXPECT_EQ(&group, printable[0]);
    NuboObjectList all;
    group.CollectVisibleAll(all);
    // This collection does not treat a clipped group specially and lists both children, the clip
    // child included.
    EXPECT_EQ(2u, all.size());
}

// ---- Records -----------------------------------------------------------------------------------------

namespace {

std::unique_ptr<CZR_BitReaderLittleEndian> ReaderOf(const CZR_BitStream& stream)
{
    auto reader = std::make_unique<CZR_BitReaderLittleEndian>();
    std::vector<uint8_t> bytes = stream.CopyContent();
    // The copy flag is needed because bytes ends with this function, while the reader that is
    // returned goes on reading.
    EXPECT_TRUE(reader->OpenBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), CZR_BitReader::FlagCopyBuffer));
    return reader;
}

} // namespace

TEST(NuboObjectContainerRecords, GroupRecordReadsBackItsChildren)
{
    CZR_NuboObjectGroup group;
    group.SetName(WideStringBuffer(u"outer"));
    Add(group, Rectangle(0, 0, 1, 1));
    auto* folder = Add(group, std::make_unique<CZR_NuboObjectGroupFolder>());
    Add(*folder, Rectangle(1, 1, 3, 2));
    CZR_BitStreamLittleEndian stream;
    // Writer and reader are given the same second argument here and in the tests below.
    ASSERT_TRUE(group.WriteRecord(stream, 5));
    auto reader = ReaderOf(stream);
    CZR_NuboObjectGroup read;
    ASSERT_TRUE(read.ReadRecord(*reader, 5));
    EXPECT_EQ(std::u16string(u"outer"), read.GetName().ToWString());
    ASSERT_EQ(2u, read.GetChildCount());
    EXPECT_EQ(kObjectKindShape, read.GetChild(0)->GetKind());
    EXPECT_EQ(kObjectKindLayerFolder, read.GetChild(1)->GetKind());
    ASSERT_EQ(1u, read.GetChild(1)->GetChildCount());
    // The rectangle in the folder runs from 1 to 3 inches, so a width of 2 shows that the outline
    // of a nested child came through in full.
    EXPECT_NEAR(2.0, read.GetChild(1)->GetChild(0)->GetWidth(), 1e-9);
}

TEST(NuboObjectContainerRecords, ReadGroupKeepsItsPlaceAfterTheNextEdit)
{
    CZR_NuboObjectGroup group;
    auto* inner = Add(group, std::make_unique<CZR_NuboObjectGroup>());
    Add(*inner, Rectangle(0.5, 1, 1.5, 2));
    // Three parts add up to the left edge: 0.5 from the outline, 0.5 from the inner group and 1.0
    // from the outer one make 2 inches.
    inner->Move(0.5, 0.0, kMatrixCommit);
    group.Move(1.0, 0.0, kMatrixCommit);
    ASSERT_DOUBLE_EQ(2.0, group.GetLeft());
    CZR_BitStreamLittleEndian stream;
    ASSERT_TRUE(group.WriteRecord(stream, 0));
    auto reader = ReaderOf(stream);
    CZR_NuboObjectGroup read;
    ASSERT_TRUE(read.ReadRecord(*reader, 0));
    EXPECT_DOUBLE_EQ(96.0, read.GetMatrix().E());
    EXPECT_NEAR(2.0, read.GetChild(0)->GetLeft(), 1e-9);
    // The stored outline already shows the group's transform: it must not come twice.
    read.Move(0.5, 0.0, kMatrixCommit);
    // A new edit displays the children again from what was read: 2.0 + 0.5 = 2.5. If the outer
    // inch were applied to outlines that already contain it, the edge would land at 3.5.
    EXPECT_NEAR(2.5, read.GetChild(0)->GetLeft(), 1e-9);
    EXPECT_NEAR(2.5, read.GetChild(0)->GetChild(0)->GetLeft(), 1e-9);
    EXPECT_NEAR(2.5, read.GetLeft(), 1e-9);
}

TEST(NuboObjectContainerRecords, DamagedCountsAndDepthAreRefused)
{
    { // A child count larger than the data left.
        CZR_BitStreamLittleEndian stream;
        CZR_NuboObjectGroup group;
        Add(group, Rectangle(0, 0, 1, 1));
        ASSERT_TRUE(group.WriteRecord(stream, 0));
        std::vector<uint8_t> bytes = stream.CopyContent();
        // Key 1, the empty name, key 2, kind, cut type, appearance (34), matrix (72): the count.
        const size_t at = 4 + 2 + 4 + 1 + 1 + 34 + 72;
        // The count is stored masked, and the mask depends on this first key, so the key has to be
        // read back from the bytes before the count can be replaced.
        const uint32_t key1 = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24;
        const uint32_t mask = CZR_NuboObject::RecordChildCountMask(key1, 0);
        const uint32_t stored = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
        // The group has one child, so getting 1 proves that the offset and the mask are right.
        // Otherwise the test would damage some other field and might pass for the wrong reason.
        ASSERT_EQ(1u, stored ^ mask);
        // The count is masked again, so the reader unmasks it to 0x7FFFFFFF, the largest signed
        // 32-bit value, and not to some number that happens to be small.
        const uint32_t huge = 0x7FFFFFFFu ^ mask;
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(huge >> (8 * i));
        CZR_BitReaderLittleEndian reader;
        ASSERT_TRUE(
            reader.OpenBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), CZR_BitReader::FlagCopyBuffer));
        CZR_NuboObjectGroup read;
        EXPECT_FALSE(read.ReadRecord(reader, 0));
        // A refused count must not leave children behind that were made before the failure.
        EXPECT_EQ(0u, read.GetChildCount());
    }
    { // Nesting deeper than any design needs.
        CZR_NuboObjectGroup top;
        // Walks down one level per turn, as Add returns the new inner group, so the chain ends up
        // five levels past the limit.
        CZR_NuboObject* at = &top;
        for (int i = 0; i < CZR_NuboObjectGroup::kMaxRecordDepth + 5; ++i)
            at = Add(*at, std::make_unique<CZR_NuboObjectGroup>());
        CZR_BitStreamLittleEndian stream;
        // Writing has no objection to the depth. The limit is kept by the reader, which gives up
        // instead of recursing as deep as the data asks.
        ASSERT_TRUE(top.WriteRecord(stream, 0));
        auto reader = ReaderOf(stream);
        CZR_NuboObjectGroup read;
        EXPECT_FALSE(read.ReadRecord(*reader, 0));
    }
    { // Truncated anywhere: a failure, never a crash.
        CZR_NuboObjectGroup group;
        auto* inner = Add(group, std::make_unique<CZR_NuboObjectGroup>());
        Add(*inner, Rectangle(0, 0, 1, 1));
        CZR_BitStreamLittleEndian stream;
        ASSERT_TRUE(group.WriteRecord(stream, 0));
        const std::vector<uint8_t> bytes = stream.CopyContent();
        // Steps of 7 sample cuts at many different fields, starting with no data at all. The full
        // length is left out, since that record would be read successfully.
        for (size_t length = 0; length < bytes.size(); length += 7) {
            CZR_BitReaderLittleEndian reader;
            // OpenBuffer takes a pointer that is not const. The copy flag makes the reader work on
            // its own copy, so the original bytes serve for the next length.
            ASSERT_TRUE(reader.OpenBuffer(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(length),
                                          CZR_BitReader::FlagCopyBuffer));
            CZR_NuboObjectGroup read;
            EXPECT_FALSE(read.ReadRecord(reader, 0)) << length;
        }
    }
}

TEST(NuboObjectContainerRecords, EarlierFormCountsItsShapes)
{
    // Keys 0 and flags 0 leave the count unmasked; no sub-paths.
    auto write = [](CZR_BitStreamLittleEndian& s, uint32_t children) {
        // One record is 34 bytes: 4 + 2 + 4 for the head, 4 for the count, 16 for the two doubles
        // and 4 for the number of sub-paths.
        s.WriteUInt32(0);
        s.WriteUInt16(0);
        s.WriteUInt32(0);
        s.WriteUInt32(children);
        s.WriteDouble(1.0);
        s.WriteDouble(1.0);
        s.WriteUInt32(0);
    };
    CZR_BitStreamLittleEndian good;
    // The parent announces two children, and their records follow it directly in the same stream.
    write(good, 2);
    write(good, 0);
    write(good, 0);
    auto reader = ReaderOf(good);
    CZR_NuboObjectGroup read;
    ASSERT_TRUE(read.ReadRecordV1(*reader, 0));
    ASSERT_EQ(2u, read.GetChildCount());
    // A record that has no children of its own becomes a shape, not an empty group.
    EXPECT_EQ(kObjectKindShape, read.GetChild(1)->GetKind());

    CZR_BitStreamLittleEndian bad;
    // A million children are announced and a single record follows. The count has to be refused
    // with no child left in the group.
    write(bad, 1000000);
    write(bad, 0);
    auto badReader = ReaderOf(bad);
    CZR_NuboObjectGroup refused;
    EXPECT_FALSE(refused.ReadRecordV1(*badReader, 0));
    EXPECT_EQ(0u, refused.GetChildCount());
}

} // namespace unity_NuboObjectGroupTest
