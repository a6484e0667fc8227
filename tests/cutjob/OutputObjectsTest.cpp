/*
 * Checks how page objects are turned into the list that is really cut. Sources are added from a
 * page, Prepare replaces them where needed by crop pieces, weld unions or dashes and returns how
 * many were left out, and the result is then read as a whole or through filters. Prepare can be
 * called repeatedly, each time rebuilding the list and the off-media flags, so several tests
 * change options or objects between two calls. Page objects are compared by address, which tells
 * an object passed through from one made in its place.
 */
#include "cutjob/NuboOutputObjects.h"

#include "document/LineStyle.h"
#include "document/NuboObjectDash.h"
#include "document/NuboObjectGroup.h"

#include "tests/cutjob/CutJobTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace unity_OutputObjectsTest {

namespace {

// The default output area is 12 inches square: 1152 units.
constexpr double kEdge = 1152.0;

// Welding is on in default options, so tests that want each object on its own have to turn it off.
CZR_NuboOutputOptions NoWeld()
{
    CZR_NuboOutputOptions options;
    options.weld = 0;
    return options;
}

} // namespace

TEST(OutputObjects, CropsWhatCrossesTheAreaAndDropsWhatLiesOutside)
{
    PageFixture page;
    CZR_NuboObject* inside = page.Layer(MakeRect(10, 10, 100, 100));
    CZR_NuboObject* crossing = page.Layer(MakeRect(kEdge - 50, 10, kEdge + 50, 100));
    CZR_NuboObject* outside = page.Layer(MakeRect(kEdge + 100, 10, kEdge + 200, 100));
    CZR_NuboObject* negative = page.Layer(MakeRect(-300, -200, -100, -50));

    CZR_NuboOutputObjects output;
    output.AddSourceObjects(page.page);
    ASSERT_EQ(4u, output.SourceObjects().size());
    // The return value counts objects left out for bad coordinates; those dropped for lying
    // outside the area do not add to it.
    EXPECT_EQ(0, output.Prepare(CZR_NuboOutputOptions{}));
    const NuboObjectList& result = output.OutputObjects();
    ASSERT_EQ(2u, result.size());
    EXPECT_EQ(inside, result[0]);
    // A new piece takes the place of the crossing object, which stays on the page and is only
    // flagged.
    EXPECT_NE(crossing, result[1]);
    EXPECT_EQ(1u, output.CropResultCount());
    EXPECT_TRUE(crossing->IsOffMedia());
    EXPECT_TRUE(outside->IsOffMedia());
    EXPECT_FALSE(inside->IsOffMedia());
    // Below and left of the origin: the hull starts from the nodes themselves.
    EXPECT_TRUE(negative->IsOffMedia());
    EXPECT_DOUBLE_EQ(-100.0, negative->GetHullBox().maxX);
    EXPECT_DOUBLE_EQ(-50.0, negative->GetHullBox().maxY);
    // Each output object knows the page object it came from.
    EXPECT_EQ(inside, output.SourceOf(result[0]));
    EXPECT_EQ(crossing, output.SourceOf(result[1]));
    // The lookup goes from output to source. This object produced no output, so there is nothing
    // to find, and a null argument gives null as well.
    EXPECT_EQ(nullptr, output.SourceOf(outside));
    EXPECT_EQ(nullptr, output.SourceOf(nullptr));
    // The piece stays within the area.
    const PathBox& piece = result[1]->GetCurveBox();
    // The rectangle ran from 1102 to 1202 in x, so the piece covers 1102 to 1152. The small margin
    // allows for rounding.
    EXPECT_LE(piece.maxX, kEdge + 1e-9);
    EXPECT_GE(piece.minX, kEdge - 50 - 1e-9);

    // Without cropping every crossing flag from the last preparation is gone.
    CZR_NuboOutputOptions noCrop;
    // With cropping off all four objects pass, even those entirely outside the area.
    noCrop.cropToArea = 0;
    output.Prepare(noCrop);
    EXPECT_EQ(4u, output.OutputObjects().size());
    for (CZR_NuboObject* object : {inside, crossing, outside, negative})
        EXPECT_FALSE(object->IsOffMedia());
    EXPECT_EQ(0u, output.CropResultCount());

    // Preparing twice gives the same list.
    output.Prepare(CZR_NuboOutputOptions{});
    // A copy, because OutputObjects returns a reference to the list that the next Prepare
    // rebuilds. Only the first entry is compared by address: it is a page object, while the second
    // is a crop piece.
    const NuboObjectList first = output.OutputObjects();
    output.Prepare(CZR_NuboOutputOptions{});
    EXPECT_EQ(first.size(), output.OutputObjects().size());
    EXPECT_EQ(first[0], output.OutputObjects()[0]);
}

TEST(OutputObjects, OverlappingWeldFlaggedObjectsBecomeOneShape)
{
    PageFixture page;
    CZR_NuboObject* a = page.Layer(MakeRect(10, 10, 100, 100));
    // Overlaps the first rectangle between 50 and 100, so the union spans 10 to 150 on both axes.
    CZR_NuboObject* b = page.Layer(MakeRect(50, 50, 150, 150));
    // Flagged for welding but touching nothing, so there is nothing to unite it with.
    CZR_NuboObject* alone = page.Layer(MakeRect(500, 500, 600, 600));
    CZR_NuboObject* plain = page.Layer(MakeRect(700, 700, 800, 800));
    for (CZR_NuboObject* object : {a, b, alone})
        object->SetWeld(true);

    CZR_NuboOutputObjects output;
    output.AddSourceObjects(page.page);
    EXPECT_EQ(0, output.Prepare(CZR_NuboOutputOptions{}));
    const NuboObjectList& result = output.OutputObjects();
    ASSERT_EQ(3u, result.size());
    EXPECT_EQ(1u, output.WeldResultCount());
    // The union stands in the first member's place; the lone flagged object is itself.
    EXPECT_NE(a, result[0]);
    // One sub-path shows that the outlines were really merged and not just collected in one
    // object.
    EXPECT_EQ(1u, result[0]->OwnPathList().Count());
    EXPECT_DOUBLE_EQ(10.0, result[0]->GetCurveBox().minX);
    EXPECT_DOUBLE_EQ(150.0, result[0]->GetCurveBox().maxY);
    EXPECT_EQ(alone, result[1]);
    EXPECT_EQ(plain, result[2]);
    EXPECT_EQ(a, output.SourceOf(result[0])) << "the member that stands for the union";
    EXPECT_EQ(plain, output.SourceOf(result[2]));
    // Flags are as the user left them.
    for (CZR_NuboObject* object : {a, b, alone}) {
        bool weld = false;
        object->GetWeld(weld);
        EXPECT_TRUE(weld);
    }

    // Without the weld step each object is its own output.
    output.Prepare(NoWeld());
    EXPECT_EQ(0u, output.WeldResultCount());
    // Unwelded objects come out in page order.
    EXPECT_EQ((NuboObjectList{a, b, alone, plain}), output.OutputObjects());
}

TEST(OutputObjects, DashedObjectIsOutputAsItsDashAndReleasedNextTime)
{
    PageFixture page;
    CZR_NuboObject* dashed = page.Layer(MakeRect(10, 10, 200, 200));
    CZR_NuboLineStyle style;
    style.lengths[0] = 10.0;
    style.lengths[1] = 5.0;
    style.Normalize();
    dashed->SetLineStyle(&style, false);

    CZR_NuboOutputObjects output;
    output.AddSourceObjects(page.page);
    output.Prepare(NoWeld());
    ASSERT_EQ(1u, output.OutputObjects().size());
    CZR_NuboObject* dash = output.OutputObjects()[0];
    EXPECT_EQ(kObjectKindDash, dash->GetKind());
    // The outline is 4 * 190 = 760 units long and one dash with its gap takes 15, so there are
    // about 50 dashes. More than four proves that the sides were broken up.
    EXPECT_GT(dash->OwnPathList().Count(), 4u);
    // Handed over: the object holds no dash now, the output objects do.
    EXPECT_EQ(nullptr, dashed->GetDash(false));
    // The first preparation took the dash away from the object, so this one has to make a new one.
    output.Prepare(NoWeld());
    ASSERT_EQ(1u, output.OutputObjects().size());
    EXPECT_EQ(kObjectKindDash, output.OutputObjects()[0]->GetKind());
    // The style is a local declared after the page and so is destroyed before it; clearing it here
    // leaves the object without a style by then.
    dashed->SetLineStyle(nullptr, false);
}

TEST(OutputObjects, FiltersSkipKindsButNeverClipGroupsAndNeverInvisibleObjects)
{
    PageFixture page;
    CZR_NuboObject* cut = page.Layer(MakeRect(10, 10, 20, 20));
    CZR_NuboObject* printCut = page.Layer(MakeRect(30, 10, 40, 20));
    printCut->SetCutDrawType(kCutDrawPrintCutCut);
    CZR_NuboObject* hidden = page.Layer(MakeRect(50, 10, 60, 20));
    CZR_NuboObject* selected = page.Layer(MakeRect(70, 10, 80, 20));
    selected->SetSelected(true, false);

    CZR_NuboOutputObjects output;
    output.AddSourceObjects(page.page);
    output.Prepare(NoWeld());
    // Hidden only after Prepare, so it is still in the output list: visibility has to be checked
    // when the objects are asked for.
    hidden->SetVisible(false);

    struct Case {
        uint32_t filter;
        NuboObjectList expected;
    };
    // The hidden object is missing from every row, also with no filter at all. In the last row the
    // print-and-cut object stays, because its type is the cut kind and not the print kind that is
    // skipped.
    const Case cases[] = {
        {0, {cut, printCut, selected}},
        {kOutputSkipPrintCutCut, {cut, selected}},
        {kOutputSelectedOnly, {selected}},
        {kOutputSkipImages | kOutputSkipPrintCutPrint, {cut, printCut, selected}},
    };
    for (const Case& test : cases) {
        NuboObjectList got;
        output.GetObjects(got, test.filter);
        EXPECT_EQ(test.expected, got) << test.filter;
    }
    NuboObjectList withImages;
    output.GetObjectsWithImages(withImages);
    EXPECT_EQ((NuboObjectList{cut, printCut, selected}), withImages);
}

TEST(OutputObjects, ClipGroupPassesFilterFive)
{
    PageFixture page;
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    group->AddChild(MakeRect(0, 0, 10, 10));
    group->AddChild(MakeRect(5, 5, 20, 20));
    group->SetClipMode(2);
    // This type alone would be skipped by the filter used below; being a clip group is what lets
    // the object through.
    group->SetCutDrawType(kCutDrawPrintCutPrint);
    CZR_NuboObject* clip = page.Layer(std::move(group));
    CZR_NuboOutputObjects output;
    // Adds the group itself as a source, so that it comes out whole and not as its two children.
    output.AddSourceGroups(page.page);
    output.Prepare(NoWeld());
    NuboObjectList got;
    output.GetObjects(got, kOutputSkipImages | kOutputSkipPrintCutPrint);
    EXPECT_EQ((NuboObjectList{clip}), got);
}

TEST(OutputObjects, NonFiniteObjectsAreLeftOutAndCounted)
{
    PageFixture page;
    CZR_NuboObject* good = page.Layer(MakeRect(10, 10, 20, 20));
    CZR_NuboObject* bad = page.Layer(MakeRect(30, 30, 40, 40));
    // A transform can overflow where building never lets a bad number in.
    bad->OwnPathList().SubPathAt(0)->FirstNode()->x = std::numeric_limits<double>::quiet_NaN();
    // The corners are finite doubles although their products overflow, so this object does not
    // count as bad and the total stays at 1.
    CZR_NuboObject* huge = page.Layer(MakeRect(1e300, 1e300, 1.5e300, 1.5e300));
    (void)huge;

    CZR_NuboOutputObjects output;
    output.AddSourceObjects(page.page);
    const int32_t leftOut = output.Prepare(CZR_NuboOutputOptions{});
    EXPECT_EQ(1, leftOut);
    ASSERT_FALSE(output.OutputObjects().empty());
    EXPECT_EQ(good, output.OutputObjects()[0]);
    for (CZR_NuboObject* object : output.OutputObjects())
        EXPECT_NE(bad, object);
    // The bad neighbours must not cause the good object to be listed twice.
    EXPECT_EQ(1u, std::count(output.OutputObjects().begin(), output.OutputObjects().end(), good));
}

TEST(OutputObjects, NullPagesAndRepeatedSourcesAreHarmless)
{
    PageFixture page;
    page.Layer(MakeRect(10, 10, 20, 20));
    CZR_NuboOutputObjects output;
    output.AddSourceObjects(nullptr);
    EXPECT_TRUE(output.SourceObjects().empty());
    output.AddSourceObjects(page.page);
    // Adding the same page again brings no second entry, so the object would not be cut twice.
    output.AddSourceObjects(page.page);
    EXPECT_EQ(1u, output.SourceObjects().size());
    output.Clear();
    EXPECT_TRUE(output.SourceObjects().empty());
    // Preparing with no sources is allowed and leaves nothing out.
    EXPECT_EQ(0, output.Prepare(CZR_NuboOutputOptions{}));
}

TEST(OutputObjects, WeldGroupWithoutUnionIsOutputMemberByMember)
{
    PageFixture page;
    // Two crossing closed outlines of no area: their union has no outline.
    CZR_NuboObject* first = page.Layer(MakePolyline({10, 10, 100, 100, 10, 10}, true));
    CZR_NuboObject* second = page.Layer(MakePolyline({10, 100, 100, 10, 10, 100}, true));
    first->SetWeld(true);
    second->SetWeld(true);
    CZR_NuboOutputObjects output;
    output.AddSourceObjects(page.page);
    output.Prepare(CZR_NuboOutputOptions{});
    EXPECT_EQ(0u, output.WeldResultCount());
    // When the union comes out empty the members themselves are output, so that the cuts are not
    // lost.
    EXPECT_EQ((NuboObjectList{first, second}), output.OutputObjects());
}

} // namespace unity_OutputObjectsTest
