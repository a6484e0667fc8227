/*
 * Checks how effects bend vector outlines, from single points up to edits of a whole page. A
 * mapper moves points relative to its box, so the box is set and ComputeCenter called before
 * MapPointSafe, while MapPathList takes the box itself and cuts outlines into short pieces that
 * can follow a bend. An effect gathers leaf shapes from a selection with AddObjects, Update fills
 * the sources' results, RefitResults smooths them and ApplyToDocument swaps the originals for
 * them. MakeResultGroup gives a preview in between. Node coordinates are in units of 1/96 inch and
 * boxes in inches, hence the factor 96 in many expected values.
 */
#include "EffectsTestSupport.h"

#include "core/WideStringBuffer.h"
#include "document/NuboSelection.h"
#include "geometry/path/NuboPathNode.h"
#include "operations/effects/NuboFxSimple.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

namespace unity_ShapeEffectsTest {

namespace {

// One sub-path from start to end, in node units. Closing is told by the flag given to EndSubPath,
// not by a line drawn back to the start.
std::unique_ptr<CZR_NuboPathList> LineList(double x0, double y0, double x1, double y1, bool closed)
{
    auto list = std::make_unique<CZR_NuboPathList>();
    list->BeginSubPath(x0, y0, 0);
    list->LineTo(x1, y1);
    list->EndSubPath(closed ? CZR_NuboPathList::kEndClose : 0);
    return list;
}

// Every coordinate of the list is finite.
bool AllFinite(const CZR_NuboPathList& list)
{
    // isfinite turns down infinities as well as NaN. An empty list passes, so a test that needs
    // content has to check the count too.
    for (const CZR_NuboSubPath* subPath : list.SubPaths())
        for (const auto& node : subPath->Nodes())
            if (!std::isfinite(node->x) || !std::isfinite(node->y))
                return false;
    return true;
}

// Takes two opposite corners and converts nothing: Inches(1, 1, 2, 2) covers 96 to 192 in node
// units.
FxBox Inches(double x1, double y1, double x2, double y2)
{
    return {x1, y1, x2, y2};
}

} // namespace

// ---- Framework ---------------------------------------------------------------------------------

TEST(ShapeEffectFramework, LinesAreHalvedUntilShorterThanTheStep)
{
    // The step is 2 units and a piece must be strictly shorter. A line of 1.999 stays whole with 2
    // anchors, 2.0 is halved once into two pieces of 1.0, and 3.9 gives two of 1.95. At 4.0 the
    // halves are still 2.0 long, so they are halved again into four pieces with 5 anchors.
    struct Case {
        double length;
        size_t anchors;
    } cases[] = {{1.999, 2}, {2.0, 3}, {3.9, 3}, {4.0, 5}};
    for (const Case& c : cases) {
        CZR_NuboTranslateCurve mapper;
        auto list = LineList(10, 10, 10 + c.length, 10, false);
        auto out = mapper.MapPathList(list.get(), Inches(0, 0, 1, 1));
        ASSERT_EQ(out->Count(), 1u) << c.length;
        EXPECT_EQ(AnchorsOf(*out->SubPathAt(0)).size(), c.anchors) << c.length;
    }
}

TEST(ShapeEffectFramework, ClosedAndOpenSubPathsStaySo)
{
    CZR_NuboTranslateCurve mapper;
    // The closed flag has to come from the source sub-path. Comparing the first and last points
    // would give the wrong answer for the open outline further down.
    auto closed = MakeRect(0, 0, 10, 10);
    auto out = mapper.MapPathList(&closed->OwnPathList(), Inches(0, 0, 1, 1));
    ASSERT_EQ(out->Count(), 1u);
    EXPECT_TRUE(out->SubPathAt(0)->closed);

    // Open although the ends meet.
    auto open = MakePolyline({0, 0, 10, 0, 10, 10, 0, 0}, false);
    out = mapper.MapPathList(&open->OwnPathList(), Inches(0, 0, 1, 1));
    ASSERT_EQ(out->Count(), 1u);
    EXPECT_FALSE(out->SubPathAt(0)->closed);
}

TEST(ShapeEffectFramework, ControlNodesAloneGiveNothingAndNullGivesNull)
{
    CZR_NuboTranslateCurve mapper;
    CZR_NuboPathList list;
    auto* subPath = new CZR_NuboSubPath;
    subPath->AppendNode(std::make_unique<CZR_NuboPathNode>(1, 1, CZR_NuboPathNode::kControl));
    subPath->AppendNode(std::make_unique<CZR_NuboPathNode>(2, 2, CZR_NuboPathNode::kControl));
    list.AddSubPath(subPath);
    // Two control nodes without an anchor describe no drawable outline, so the sub-path is
    // dropped. The caller still gets a list, though an empty one, which keeps this case apart from
    // null input, where null comes back.
    auto out = mapper.MapPathList(&list, Inches(0, 0, 1, 1));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->Count(), 0u);
    EXPECT_EQ(mapper.MapPathList(nullptr, Inches(0, 0, 1, 1)), nullptr);
    EXPECT_EQ(mapper.MapObject(nullptr, Inches(0, 0, 1, 1)), nullptr);
}

TEST(ShapeEffectFramework, CurvesAreSplitWhereTheMappingBends)
{
    // The identity keeps a short curve whole; a curve whose ends are far apart is split into
    // pieces whose mapped ends lie within the step.
    CZR_NuboTranslateCurve mapper;
    // A quarter of this circle runs 0.5 units across and 0.5 down, 1.0 in sum and below the step
    // of 2. The four quarters therefore stay whole and give 5 anchors, the start being counted
    // again at the end.
    auto circle = MakeCircle(50, 50, 0.5);
    auto out = mapper.MapPathList(&circle->OwnPathList(), Inches(0, 0, 1, 1));
    EXPECT_EQ(AnchorsOf(*out->SubPathAt(0)).size(), 5u);
    auto big = MakeCircle(50, 50, 40);
    out = mapper.MapPathList(&big->OwnPathList(), Inches(0, 0, 1, 1));
    const auto anchors = AnchorsOf(*out->SubPathAt(0));
    // Once round a circle of radius 40 adds up to 8 * 40 = 320 units of |dx| + |dy|, so pieces
    // below 2 need more than 160 of them. The 60 is a loose lower bound; the loop below is the
    // strict check.
    EXPECT_GT(anchors.size(), 60u);
    for (size_t i = 1; i < anchors.size(); ++i)
        EXPECT_LT(std::fabs(anchors[i].x - anchors[i - 1].x) + std::fabs(anchors[i].y - anchors[i - 1].y), 2.0);
}

TEST(ShapeEffectFramework, GroupGivesOneRecordPerLeafInSelectionOrder)
{
    PageFixture f;
    auto* group = f.Layer(std::make_unique<CZR_NuboObjectGroup>());
    // Borrowed pointers: AddTo moves the shapes into the group, and the addresses are kept to
    // recognise them among the sources.
    CZR_NuboObjectShape* shapes[3];
    for (int i = 0; i < 3; ++i)
        shapes[i] = AddTo(*group, RectInches(i, 0, i + 0.5, 1));
    group->Refresh(0);
    CZR_NuboSelection selection(f.page);
    selection.Select(group, false, true);

    CZR_NuboFxWave fx;
    fx.AddObjects(selection, kFxFlatten);
    ASSERT_EQ(fx.Sources().size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fx.Sources()[i].first, shapes[i]);
    // The bounds join the three rectangles, in inches: the last one starts at 2 and is 0.5 wide,
    // so x2 is 2.5.
    EXPECT_NEAR(fx.Bounds().x1, 0.0, 1e-9);
    EXPECT_NEAR(fx.Bounds().x2, 2.5, 1e-9);
    EXPECT_NEAR(fx.Bounds().y2, 1.0, 1e-9);

    // With no amplitude the wave leaves points where they are, so child i of the result group must
    // lie exactly over source i. This ties the order of the results to the order of the sources.
    fx.settings.amplitude = 0.0;
    ASSERT_TRUE(fx.Update());
    auto result = fx.MakeResultGroup();
    ASSERT_EQ(result->GetChildCount(), 3u);
    for (int i = 0; i < 3; ++i) {
        PathBox box = NodeBox(*result->GetChild(i));
        EXPECT_NEAR(box.minX, i * 96.0, 0.05);
        EXPECT_NEAR(box.maxX, (i + 0.5) * 96.0, 0.05);
    }
    // A second Update replaces the results; refitting twice refits the same ones.
    fx.settings.amplitude = 0.1;
    ASSERT_TRUE(fx.Update());
    EXPECT_TRUE(fx.RefitResults());
    EXPECT_TRUE(fx.RefitResults());
    for (const auto& entry : fx.Sources())
        ASSERT_NE(entry.second->result, nullptr);
    // The wave was fed flattened line pieces, so curves in the result show that RefitResults did
    // its work and that the preview is built from the refitted outlines.
    EXPECT_TRUE(HasCurves(*fx.MakeResultGroup()->GetChild(0)));

    // Objects picked one by one keep the order they were picked in, whatever their addresses.
    CZR_NuboObjectShape* loose[3];
    for (int i = 0; i < 3; ++i)
        loose[i] = f.Layer(RectInches(i, 2, i + 0.5, 3));
    CZR_NuboSelection picked(f.page);
    // The picking order 2, 0, 1 differs from both the order of creation and the stacking order, so
    // sorting by either would fail the checks below.
    for (int i : {2, 0, 1})
        picked.Select(loose[i], false, true);
    CZR_NuboFxWave again;
    again.AddObjects(picked, kFxFlatten);
    ASSERT_EQ(again.Sources().size(), 3u);
    EXPECT_EQ(again.Sources()[0].first, loose[2]);
    EXPECT_EQ(again.Sources()[1].first, loose[0]);
    EXPECT_EQ(again.Sources()[2].first, loose[1]);
}

TEST(ShapeEffectFramework, ApplyReplacesSourcesAndGlyphsByOneGroupWithTheTextsName)
{
    PageFixture f;
    auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroup>());
    auto* before = AddTo(*layer, RectInches(0, 0, 1, 1));
    auto* text = AddTo(*layer, std::make_unique<TestText>());
    text->SetName(WideStringBuffer("Hello"));
    // The rectangle is a temporary that dies at the end of this statement, so the glyph must
    // receive copies of its nodes and not references to them.
    AddTo(*text, std::make_unique<TestGlyph>())
        ->OwnPathList()
        .AppendCopies(&RectInches(2, 0, 2.5, 1)->OwnPathList(), 0);
    AddTo(*text, std::make_unique<TestGlyph>())
        ->OwnPathList()
        .AppendCopies(&RectInches(3, 0, 3.5, 1)->OwnPathList(), 0);
    layer->Refresh(0);
    CZR_NuboSelection selection(f.page);
    selection.Select(before, false, true);
    selection.Select(text, false, true);

    CZR_NuboFxWave fx;
    fx.AddObjects(selection, kFxFlatten);
    // The text does not count as a source itself: its two glyphs are the leaves, which together
    // with the rectangle makes three.
    ASSERT_EQ(fx.Sources().size(), 3u);
    fx.Update();
    fx.RefitResults();
    ASSERT_TRUE(fx.ApplyToDocument(nullptr));
    // Each original keeps its slot in the layer. The rectangle's result is still a shape at index
    // 0, and the two glyph results share one group at index 1 in place of the text, so a user
    // still finds them under the text's name.
    ASSERT_EQ(layer->GetChildCount(), 2u);
    EXPECT_EQ(layer->GetChild(0)->GetKind(), kObjectKindShape);
    CZR_NuboObject* replaced = layer->GetChild(1);
    EXPECT_EQ(replaced->GetKind(), kObjectKindGroup);
    EXPECT_EQ(NameOf(*replaced), "Hello");
    EXPECT_EQ(replaced->GetChildCount(), 2u);
    // The originals are no longer in the document, so the source pointers must be cleared. Code
    // that runs after applying can test them for null instead of following a stale address.
    for (const auto& entry : fx.Sources())
        EXPECT_EQ(entry.first, nullptr);
}

TEST(ShapeEffectFramework, RemoveEmptyParentsStopsAtTheFirstNonEmptyContainerOrThePageRoot)
{
    PageFixture f;
    auto* outer = f.Layer(std::make_unique<CZR_NuboObjectGroup>());
    auto* keep = AddTo(*outer, RectInches(0, 0, 1, 1));
    auto* inner = AddTo(*outer, std::make_unique<CZR_NuboObjectGroup>());
    CZR_NuboFx fx;
    // The climb starts at the container passed in, not at its parent. After this call inner must
    // not be used again.
    fx.RemoveEmptyParents(inner); // empty: goes; outer still holds a shape
    EXPECT_EQ(outer->GetChildCount(), 1u);
    EXPECT_EQ(outer->GetChild(0), keep);
    // Detach hands over ownership. Holding the shape in a local empties outer while the shape
    // itself lives on to the end of the test.
    std::unique_ptr<CZR_NuboObject> gone = keep->Detach();
    const size_t layers = f.root.GetChildCount();
    // Now outer is empty and goes as well, and the climb reaches the root. The root has to stay in
    // place as the page's root, whatever it still holds.
    fx.RemoveEmptyParents(outer);
    EXPECT_EQ(f.root.GetChildCount(), layers - 1);
    EXPECT_EQ(f.page->GetRoot(), &f.root);
}

TEST(ShapeEffectFramework, HostileNodesAndHugeLinesEndInBoundedTimeWithoutNaN)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto shape = MakePolyline({0, 0, 96000, 0, 96000, 50}, false); // a 1,000-inch sweep
    auto list = std::make_unique<CZR_NuboPathList>();
    list->AppendCopies(&shape->OwnPathList(), 0);
    // Node 2 is the last corner, so the second segment runs to a point without a position while
    // the first one remains valid. The NaN is put into the copied list, after the polyline has
    // been built.
    list->SubPathAt(0)->NodeAt(2)->x = nan;
    CZR_NuboTranslateCurve_Wave wave;
    auto out = wave.MapPathList(list.get(), Inches(0, 0, 1000, 1));
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(AllFinite(*out));
    // Getting 96,000 units below the step of 2 takes 16 halvings (96,000 / 65,536 = 1.46), which
    // is 65,537 anchors for a straight line. The limit leaves little room above that, so splitting
    // must not run on where the wave keeps mapped ends apart.
    EXPECT_LE(out->CountNodes(), 70000u);
}

// ---- Point formulas ----------------------------------------------------------------------------

TEST(ShapeEffectMappers, FormulasMoveTheTestPointsAsExpected)
{
    // These settings reach the mappers by pointer and the factories by reference, so they are
    // declared ahead of the table and outlive the mappers built from it.
    CZR_NuboFxBarrelDistortionSettings barrel0, barrel100, barrelMinus50;
    barrel0.strength = 0;
    barrel100.strength = 100;
    barrelMinus50.strength = -50;
    CZR_NuboFxTunaCanSettings can;

    struct Case {
        const char* name;
        std::function<std::unique_ptr<CZR_NuboTranslateCurve>()> make;
        FxBox box;
        double x, y, ex, ey;
    };
    auto rotate = [](double ax, double ay, double az, double p) {
        // The inner lambda copies the parameters because it is called long after rotate has
        // returned; capturing them by reference would leave it reading dead variables. The wave
        // factory does the same.
        return [=] {
            auto m = std::make_unique<CZR_NuboTranslateCurve_3dRotate>();
            m->angleX = ax;
            m->angleY = ay;
            m->angleZ = az;
            m->perspective = p;
            return std::unique_ptr<CZR_NuboTranslateCurve>(std::move(m));
        };
    };
    auto wave = [](double f, double a) {
        return [=] {
            auto m = std::make_unique<CZR_NuboTranslateCurve_Wave>();
            m->frequency = f;
            m->amplitude = a;
            return std::unique_ptr<CZR_NuboTranslateCurve>(std::move(m));
        };
    };
    // Box: 1 inch square at (1, 1) inches; its centre is (144, 144). The 100-unit box for the
    // barrel: (0, 0) to (100/96, 100/96) inches.
    const FxBox inch = Inches(1, 1, 2, 2);
    const FxBox hundred = Inches(0, 0, 100.0 / 96.0, 100.0 / 96.0);
    // The width of the box back in units, 100, worked out through inches like the box, so that s /
    // 2 falls on its centre.
    const double s = 100.0 / 96.0 * 96.0;
    // 3D rotation, perspective 100 at a 96-unit box: d = 48; a point rotated to Z = 0 stays.
    const Case cases[] = {
        {"rotate identity", rotate(0, 0, 0, 0), inch, 100, 120, 100, 120},
        {"rotate y 180 mirrors", rotate(0, 180, 0, 0), inch, 100, 120, 188, 120},
        {"rotate z 90", rotate(0, 0, 90, 0), inch, 154, 144, 144, 154},
        {"perspective 150 acts as 100", rotate(0, 0, 0, 150), inch, 100, 120, 100, 120},
        {"barrel 0",
         [&] { return std::unique_ptr<CZR_NuboTranslateCurve>(new CZR_NuboTranslateCurve_BarrelDistortion(&barrel0)); },
         hundred, 30, 0, 30, 0},
        {"barrel 100 top middle",
         [&] {
             // Full strength pushes the top middle from y = 0 to 49, one unit short of the centre
             // at 50, while the corner in the next case does not move.
             return std::unique_ptr<CZR_NuboTranslateCurve>(new CZR_NuboTranslateCurve_BarrelDistortion(&barrel100));
         },
         hundred, s / 2, 0, s / 2, 49},
        {"barrel 100 corner stays",
         [&] {
             return std::unique_ptr<CZR_NuboTranslateCurve>(new CZR_NuboTranslateCurve_BarrelDistortion(&barrel100));
         },
         hundred, 0, 0, 0, 0},
        {"barrel -50 top middle stays",
         [&] {
             return std::unique_ptr<CZR_NuboTranslateCurve>(
                 new CZR_NuboTranslateCurve_BarrelDistortion(&barrelMinus50));
         },
         hundred, s / 2, 0, s / 2, 0},
        {"barrel -50 corner",
         [&] {
             // Negative strength swaps the roles: the edge middle stays and the corner moves in.
             // At -50 it moves 24.5 units along both axes, half of the 49 seen at strength 100.
             return std::unique_ptr<CZR_NuboTranslateCurve>(
                 new CZR_NuboTranslateCurve_BarrelDistortion(&barrelMinus50));
         },
         hundred, 0, 0, 24.5, 24.5},
        {"wave amplitude 0", wave(0.1, 0), inch, 100, 120, 100, 120},
        {"wave frequency 1 at half an inch", wave(1, 0.2), inch, 48, 120, 48, 120},
        {"wave frequency 1 at a quarter", wave(1, 0.2), inch, 24, 120, 24, 120 + 0.2 * 96},
        {"title crawl centre line",
         [] { return std::unique_ptr<CZR_NuboTranslateCurve>(new CZR_NuboTranslateCurve_StarWars); }, inch, 100, 144,
         100, 144},
        {"tuna can centre",
         [&] { return std::unique_ptr<CZR_NuboTranslateCurve>(new CZR_NuboTranslateCurve_TunaCan(&can)); }, inch, 144,
         144, 144, 144 + 25.0},
    };
    for (const Case& c : cases) {
        auto mapper = c.make();
        mapper->box = c.box;
        // The centre is derived from the box, so it has to be computed after the box is set.
        // Leaving it out would turn and mirror points about the wrong place: the 180 degree case
        // needs 2 * 144 - 100 = 188.
        mapper->ComputeCenter();
        double x = 0, y = 0;
        mapper->MapPointSafe(c.x, c.y, x, y);
        EXPECT_NEAR(x, c.ex, 0.01) << c.name;
        EXPECT_NEAR(y, c.ey, 0.01) << c.name;
    }
}

TEST(ShapeEffectMappers, UndefinedFormulasLeaveThePointInPlace)
{
    CZR_NuboFxBarrelDistortionSettings barrel;
    CZR_NuboFxSphericalMapSettings sphere;
    CZR_NuboFxTunaCanSettings can;
    can.diameter = 0.0;
    CZR_NuboTranslateCurve_BarrelDistortion b(&barrel);
    CZR_NuboTranslateCurve_SphericalMap sm(&sphere);
    CZR_NuboTranslateCurve_TunaCan t(&can);
    CZR_NuboTranslateCurve_Random r;
    r.amount = 0.5;
    CZR_NuboTranslateCurve_StarWars crawl; // d = -288: the line y = cy + 288 is singular
    CZR_NuboTranslateCurve_3dRotate persp;
    persp.angleY = 90;
    persp.perspective = 100; // d = 48 at a 96-unit box; Z = -48 at x = cx + 48
    // Each row puts a point where its formula has no usable answer, such as a box without width or
    // a point level with the viewer.
    struct Case {
        const char* name;
        CZR_NuboTranslateCurve* mapper;
        FxBox box;
        double x, y;
    } cases[] = {
        {"barrel zero width", &b, Inches(1, 1, 1, 2), 96, 120},
        {"barrel zero height", &b, Inches(1, 1, 2, 1), 120, 96},
        {"spherical zero box", &sm, Inches(1, 1, 1, 1), 96, 96},
        {"tuna can diameter 0", &t, Inches(1, 1, 2, 2), 100, 100},
        {"random below 1", &r, Inches(1, 1, 2, 2), 100, 100},
        {"title crawl singular line", &crawl, Inches(1, 1, 2, 2), 120, 144 + 288},
        {"perspective d + Z = 0", &persp, Inches(1, 1, 2, 2), 144 + 48, 144},
    };
    for (const Case& c : cases) {
        c.mapper->box = c.box;
        c.mapper->ComputeCenter();
        double x = 0, y = 0;
        c.mapper->MapPointSafe(c.x, c.y, x, y);
        // Compared exactly, not within a tolerance: the fallback must hand back the input itself.
        // Starting x and y at 0 exposes a mapper that returns without writing them.
        EXPECT_EQ(x, c.x) << c.name;
        EXPECT_EQ(y, c.y) << c.name;
    }
}

TEST(ShapeEffectMappers, AngleSettersWrapIntoPlusMinus360)
{
    CZR_NuboFx3dRotateSettings settings;
    // Values beyond a full turn are wrapped and accepted, not refused. The ends count as in range,
    // so 720 comes out as 360 and not 0, while 725 loses two turns and gives 5. The sign is kept:
    // -725 becomes -5.
    const double cases[][2] = {{720, 360}, {725, 5}, {-725, -5}, {-360, -360}, {360, 360}, {90, 90}};
    for (const auto& c : cases) {
        EXPECT_TRUE(settings.SetAngleY(c[0]));
        EXPECT_NEAR(settings.angleY, c[1], 1e-9) << c[0];
        EXPECT_TRUE(settings.SetAngleZ(c[0]));
        EXPECT_NEAR(settings.angleZ, c[1], 1e-9) << c[0];
    }
}

TEST(ShapeEffectMappers, RandomEdgeOffsetsAreWholeUnitsInRangeAndRepeatWithTheSeed)
{
    CZR_NuboTranslateCurve_Random r;
    r.amount = 10.0;
    // The offsets come from the global rand sequence, so the first point must be drawn right after
    // seeding. An extra rand call on either side would shift the sequence and break the comparison
    // at the end.
    std::srand(7);
    double first[2];
    r.MapPointSafe(100, 100, first[0], first[1]);
    for (int i = 0; i < 200; ++i) {
        double x = 0, y = 0;
        r.MapPointSafe(100, 100, x, y);
        EXPECT_EQ(x, std::floor(x));
        // An amount of 10 gives ten possible whole offsets, -3 to 6. The range is not centred on
        // zero.
        EXPECT_GE(x - 100, -3);
        EXPECT_LE(x - 100, 6);
        EXPECT_GE(y - 100, -3);
        EXPECT_LE(y - 100, 6);
    }
    std::srand(7);
    double again[2];
    r.MapPointSafe(100, 100, again[0], again[1]);
    EXPECT_EQ(first[0], again[0]);
    EXPECT_EQ(first[1], again[1]);
}

// ---- Effects -----------------------------------------------------------------------------------

TEST(ShapeEffects, BarrelAppliesOneCentredTopGroupAndDeletesEmptiedContainers)
{
    PageFixture f;
    auto* group = f.Layer(std::make_unique<CZR_NuboObjectGroup>());
    AddTo(*group, RectInches(1, 1, 3, 2));
    group->Refresh(0);
    const size_t before = f.root.GetChildCount();
    CZR_NuboSelection selection(f.page);
    selection.Select(group, false, true);
    CZR_NuboFxBarrelDistortion fx;
    fx.settings.strength = 100;
    fx.AddObjects(selection, kFxFlatten);
    fx.Update();
    // Building the preview must leave the results usable, since RefitResults and ApplyToDocument
    // still work on them afterwards.
    auto preview = fx.MakeResultGroup();
    ASSERT_EQ(preview->GetChildCount(), 1u);
    fx.RefitResults();
    ASSERT_TRUE(fx.ApplyToDocument(nullptr));
    ASSERT_EQ(f.root.GetChildCount(), before); // the emptied group went, the new group came
    // New objects go on top, which is the last child. The count is cast before subtracting because
    // GetChild takes a signed index.
    CZR_NuboObject* applied = f.root.GetChild(static_cast<long>(f.root.GetChildCount()) - 1);
    EXPECT_EQ(NameOf(*applied), "<barreldistort>");
    PathBox box = NodeBox(*applied);
    EXPECT_NEAR((box.minX + box.maxX) / 2, 2.0 * 96, 1.0);
    EXPECT_NEAR((box.minY + box.maxY) / 2, 1.5 * 96, 1.0);
}

TEST(ShapeEffects, TunaCanGuideShowsOnceAfterEachUpdate)
{
    PageFixture f;
    auto* shape = f.Layer(RectInches(1, 1, 2, 2));
    CZR_NuboSelection selection(f.page);
    selection.Select(shape, false, true);
    CZR_NuboFxTunaCan fx;
    fx.AddObjects(selection, kFxFlatten);
    fx.Update();
    ASSERT_NE(fx.Guide(), nullptr);
    EXPECT_EQ(fx.Guide()->Count(), 4u);
    EXPECT_TRUE(AllFinite(*fx.Guide()));
    // The first group after Update holds the bent shape and the guide, the second only the shape.
    // Asking for a group uses up the guide, so these two lines cannot be swapped or merged.
    EXPECT_EQ(fx.MakeResultGroup()->GetChildCount(), 2u);
    EXPECT_EQ(fx.MakeResultGroup()->GetChildCount(), 1u);
}

TEST(ShapeEffects, EveryEffectSurvivesAZeroBoxAndHugeAmounts)
{
    PageFixture f;
    // Both ends lie on the same point, so the bounds have neither width nor height, and formulas
    // that divide by the box size are put to the test.
    auto* line = f.Layer(MakePolyline({96, 96, 96, 96}, false));
    line->Refresh(0);
    CZR_NuboSelection selection(f.page);
    selection.Select(line, false, true);
    CZR_NuboFx3dRotate rotate;
    rotate.settings.angleY = 89.9999;
    rotate.settings.perspective = 100;
    CZR_NuboFxPerspective perspective;
    CZR_NuboFxBarrelDistortion barrel;
    barrel.settings.strength = 1000000;
    CZR_NuboFxSphericalMap sphere;
    CZR_NuboFxRandomEdge random;
    random.settings.amount = 0.0;
    CZR_NuboFxTitleCrawl crawl;
    crawl.settings.depth = 0;
    CZR_NuboFxTunaCan can;
    can.settings.diameter = 0;
    CZR_NuboFxWave wave;
    // Still a finite double, but its square would overflow to infinity, so the results show
    // whether such values are kept out of the outlines.
    wave.settings.amplitude = 1e300;
    CZR_NuboFx* effects[] = {&rotate, &perspective, &barrel, &sphere, &random, &crawl, &can, &wave};
    for (CZR_NuboFx* fx : effects) {
        // The effects can share one source because none of them is applied: the line stays in the
        // document throughout.
        fx->AddObjects(selection, kFxFlatten);
        EXPECT_TRUE(fx->Update());
        for (const auto& entry : fx->Sources()) {
            // An effect may end up without a result for this input. That is accepted as long as
            // Update succeeds and a group can still be made.
            if (entry.second->result) {
                EXPECT_TRUE(AllFinite(*entry.second->result));
            }
        }
        EXPECT_NE(fx->MakeResultGroup(), nullptr);
    }
}

} // namespace unity_ShapeEffectsTest
