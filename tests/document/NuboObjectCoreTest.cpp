/*
 * Checks the life of a drawing object: its id, its default values, clearing, cloning, its font
 * list and the way a change is reported up the tree. Ids, the default colour and the change
 * counter are global, so the tests either set them first or compare with a value sampled just
 * before the call. The tree tests keep raw pointers to children that their container owns.
 */
#include "document/NuboObject.h"

#include "core/Gradient.h"
#include "document/LineStyle.h"
#include "document/PenLibrary.h"
#include "tests/document/NuboObjectTestSupport.h"

#include <gtest/gtest.h>

namespace unity_NuboObjectCoreTest {

TEST(NuboObjectLifecycle, IdsAreConsecutiveAndClonesKeepThemOnlyWithFlag2)
{
    TestShape first;
    TestShape second;
    // Holds only because the two objects are built back to back, since any object built in between
    // would take the next id.
    EXPECT_EQ(second.GetObjectId(), first.GetObjectId() + 1);
    EXPECT_EQ(PeekNextObjectId(), second.GetObjectId() + 1);

    // The geometry flag appears with and without the id flag, to show that copying the outline has
    // no say in which id the copy gets.
    const struct {
        uint32_t flags;
        bool sameId;
    } cases[] = {{kCloneKeepId, true}, {kCloneKeepId | kCloneGeometry, true}, {0, false}, {kCloneGeometry, false}};
    for (const auto& c : cases) {
        // Has to be read before the clone is made, because a copy without the keep flag takes
        // exactly this id.
        const int32_t next = PeekNextObjectId();
        std::unique_ptr<CZR_NuboObject> copy = first.Clone(c.flags, 0);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetObjectId() == first.GetObjectId(), c.sameId) << "flags " << c.flags;
        if (!c.sameId) {
            EXPECT_EQ(copy->GetObjectId(), next);
        }
        EXPECT_EQ(copy->GetKind(), kObjectKindShape);
        EXPECT_EQ(copy->GetParent(), nullptr);
    }
}

TEST(NuboObjectLifecycle, NewObjectHasTheDefaultValues)
{
    // The default colour is global and has to be set before the object is built. Both the fill and
    // the stroke colour are then expected to start from it.
    SetDefaultObjectColor(0x888888);
    TestShape object;
    COLORREF color = 0;
    int32_t value = -1;
    double number = -1.0;
    // Starts as true, so the false expected from GetWeld must have been written by the call.
    bool flag = true;

    EXPECT_TRUE(object.IsVisible());
    EXPECT_FALSE(object.IsLocked());
    EXPECT_FALSE(object.IsSelected());
    EXPECT_EQ(object.GetFillType(value), kResultOne);
    EXPECT_EQ(value, kFillColor);
    EXPECT_EQ(object.GetStrokeType(value), kResultOne);
    EXPECT_EQ(value, kStrokeColor);
    object.GetFillColor(color);
    EXPECT_EQ(color, 0x888888u);
    object.GetStrokeColor(color);
    EXPECT_EQ(color, 0x888888u);
    object.GetFillAlpha(number);
    EXPECT_EQ(number, 1.0);
    object.GetStrokeAlpha(number);
    EXPECT_EQ(number, 1.0);
    object.GetStrokeWidth(number);
    EXPECT_EQ(number, 1.0);
    object.GetMiterLimit(number);
    EXPECT_EQ(number, 10.0);
    object.GetShadowType(value);
    EXPECT_EQ(value, kShadowRounded);
    object.GetShadowMiter(number);
    EXPECT_EQ(number, 1.0);
    object.GetShadowSize(number);
    EXPECT_EQ(number, 0.05);
    object.GetCutDrawType(value);
    EXPECT_EQ(value, kCutDrawCut);
    object.GetStyle(value);
    EXPECT_EQ(value, kStyleNormal);
    object.GetWeld(flag);
    EXPECT_FALSE(flag);
    EXPECT_TRUE(object.GetName().IsEmpty());
    EXPECT_TRUE(object.GetLibrary().IsEmpty());
    EXPECT_TRUE(object.IsThumbnailStale());
    EXPECT_EQ(object.GetLayerColor(), 0u);
    EXPECT_TRUE(CZR_NuboObject::IsBoxEmpty(object.GetCurveBox()));
    EXPECT_EQ(object.GetMatrix().m[0][0], 1.0);
    EXPECT_EQ(object.GetMatrix().m[2][0], 0.0);
}

TEST(NuboObjectLifecycle, SetModifiedMarksEveryAncestorAndCountsOncePerLevel)
{
    TestContainer root(kObjectKindPageRoot);
    auto* layer = AddTo(root, std::make_unique<TestContainer>());
    auto* group = AddTo(*layer, std::make_unique<TestContainer>());
    auto* shape = AddTo(*group, std::make_unique<TestShape>());
    for (CZR_NuboObject* object : {static_cast<CZR_NuboObject*>(&root), static_cast<CZR_NuboObject*>(layer),
                                   static_cast<CZR_NuboObject*>(group), static_cast<CZR_NuboObject*>(shape)})
        object->GetLayerThumbnail(); // drawing makes the thumbnails current
    // Without this check the stale flags tested below could be left over from construction, since
    // a new object starts with a stale thumbnail.
    ASSERT_FALSE(root.IsThumbnailStale());

    const uint32_t before = GetObjectChangeCounter();
    shape->SetModified();
    // One change climbs shape, group, layer and root, and each level adds one, which makes four.
    // The difference is used because the counter is global and need not start at zero.
    EXPECT_EQ(GetObjectChangeCounter() - before, 4u);
    EXPECT_TRUE(shape->IsThumbnailStale());
    EXPECT_TRUE(group->IsThumbnailStale());
    EXPECT_TRUE(layer->IsThumbnailStale());
    EXPECT_TRUE(root.IsThumbnailStale());
}

TEST(NuboObjectLifecycle, ClearDerivedKeepsLineStyleAndNamesButDropsPenGradientAndSelection)
{
    auto shape = MakeRectangle(0, 0, 1, 1);
    CZR_NuboLineStyle style;
    style.lengths[0] = 6;
    style.lengths[1] = 6;
    style.count = 2;
    shape->SetLineStyle(&style, false);
    CZR_NuboPen pen;
    pen.color = 0x0000FF;
    shape->SetPen(&pen);
    CZR_NuboGradient gradient;
    shape->SetGradient(&gradient, nullptr);
    shape->SetSelected(true, false);
    shape->SetName(WideStringBuffer(u"kept"));
    shape->AddFont(7, true);

    shape->ClearDerived();
    // Both out-pointers start as valid addresses, so the nulls below show that the getters wrote
    // them and that nothing is left of either.
    CZR_NuboPen* penOut = &pen;
    CZR_NuboGradient* gradientOut = &gradient;
    shape->GetPen(penOut);
    shape->GetGradient(gradientOut);
    EXPECT_EQ(penOut, nullptr);
    EXPECT_EQ(gradientOut, nullptr);
    EXPECT_FALSE(shape->IsSelected());
    // The same address comes back, so the object refers to the caller's style and holds no copy.
    // The style has to outlive its use by the object.
    EXPECT_EQ(shape->GetLineStyle(), &style);
    EXPECT_TRUE(shape->GetName().Equals(u"kept", true));
    EXPECT_TRUE(shape->GetFonts().empty());
    EXPECT_EQ(shape->OwnPathList().Count(), 0u);
}

TEST(NuboObjectLifecycle, CloneWithGeometryCopiesOutlineMatrixAndAppearance)
{
    auto shape = MakeRectangle(1, 1, 2, 3);
    shape->Move(1.0, 0.0, kMatrixCommit);
    shape->SetFillColor(0x123456);
    shape->SetName(WideStringBuffer(u"source"));

    // The first argument says how to clone and the second which parts of the appearance go along.
    // The fill and name checks below depend on the second one.
    std::unique_ptr<CZR_NuboObject> copy = shape->Clone(kCloneGeometry, kCopyFill | kCopyNames);
    // A move is given in inches and the matrix holds units of 1/96 inch, so one inch reads 96. The
    // left edge, again in inches, goes from 1 to 2.
    EXPECT_EQ(copy->GetMatrix().m[2][0], 96.0);
    EXPECT_EQ(copy->GetCurveBox(), shape->GetCurveBox());
    EXPECT_DOUBLE_EQ(copy->GetLeft(), 2.0);
    COLORREF color = 0;
    copy->GetFillColor(color);
    EXPECT_EQ(color, 0x123456u);
    EXPECT_TRUE(copy->GetName().Equals(u"source", true));

    // The copy's outline is its own: moving it leaves the source where it was.
    copy->Move(1.0, 0.0, kMatrixCommit);
    EXPECT_DOUBLE_EQ(copy->GetLeft(), 3.0);
    EXPECT_DOUBLE_EQ(shape->GetLeft(), 2.0);
}

TEST(NuboObjectLifecycle, FontListAddRemoveAndMerge)
{
    TestShape object;
    // Id 0 stands for no font and is ignored.
    object.AddFont(0, true);
    EXPECT_TRUE(object.GetFonts().empty());
    object.AddFont(5, true);
    object.AddFont(5, true);
    object.AddFont(3, true);
    // Single adds keep the order in which they came, and the repeated 5 is skipped.
    EXPECT_EQ(object.GetFonts(), (std::vector<uint32_t>{5, 3}));
    object.AddFont(9, false); // without skip-if-present the list holds only the new id
    EXPECT_EQ(object.GetFonts(), (std::vector<uint32_t>{9}));
    // The merge sorts and removes duplicates, unlike the single add: {9} with {4, 9, 1, 4} becomes
    // {1, 4, 9}, and the answer 3 matches that length.
    EXPECT_EQ(object.AddFonts({4, 9, 1, 4}), 3);
    EXPECT_EQ(object.GetFonts(), (std::vector<uint32_t>{1, 4, 9}));
    object.RemoveFont(4);
    EXPECT_EQ(object.GetFonts(), (std::vector<uint32_t>{1, 9}));
    EXPECT_TRUE(object.HasFonts());
}

TEST(NuboObjectLifecycle, HidePiecesMatchesOnlyTheExactNames)
{
    TestContainer group;
    // The first four names must match. The others miss by letter case, a trailing space, a suffix
    // or altogether, so neither a prefix match nor a trimmed one would pass.
    const char16_t* names[] = {u"Piece", u"Pieces", u"Embellishment", u"Embellishments",
                               u"piece", u"Piece ", u"Pieces2",       u"Other"};
    const bool hidden[] = {true, true, true, true, false, false, false, false};
    std::vector<TestShape*> children;
    for (const char16_t* name : names) {
        auto child = std::make_unique<TestShape>();
        child->SetName(WideStringBuffer(name));
        children.push_back(AddTo(group, std::move(child)));
    }
    group.HidePiecesAndEmbellishments();
    for (size_t i = 0; i < children.size(); ++i)
        EXPECT_EQ(children[i]->IsVisible(), !hidden[i]) << i;
}

} // namespace unity_NuboObjectCoreTest
