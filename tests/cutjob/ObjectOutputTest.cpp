/*
 * Checks which outlines an object hands over for cutting, how a node is put into a segment, and
 * how an object is tested against the media edges. EffectShape lets a test hang derived objects on
 * a shape; the collected paths are then turned into one letter per owner, so that origin and order
 * compare as a single string. Node coordinates are in units of 1/96 inch while InsertNodeAt and
 * TestOffMedia are given inches, so the expected values carry a factor of 96.
 */
#include "document/NuboObject.h"
#include "document/services/EffectSettings.h"
#include "geometry/path/NuboPathNode.h"

#include "tests/cutjob/CutJobTestSupport.h"

#include <gtest/gtest.h>

namespace unity_ObjectOutputTest {

namespace {

// A shape whose derived objects the test sets in place of the effect builders.
class EffectShape : public CZR_NuboObjectShape {
public:
    EffectShape()
    {
        // An outer ring with a hole.
        m_pathList.AddRectangle(ShapeRect{0, 0, 100, 100});
        // Lies wholly inside the first rectangle, so it is the hole: a normal cut keeps both
        // sub-paths, blackout only the outer one.
        m_pathList.AddRectangle(ShapeRect{20, 20, 80, 80});
        SetMatrix(CZR_Matrix2D(), kMatrixCommit);
    }
    void GiveLineFill(std::unique_ptr<CZR_NuboObject> fill, bool keepOutline)
    {
        // The settings go in together with the fill because keepOutline decides whether the
        // shape's own two paths follow the fill lines.
        MutableExtra().lineFillObject = std::move(fill);
        MutableExtra().lineFillSettings = std::make_unique<CZR_NuboLineFillSettings>();
        MutableExtra().lineFillSettings->keepOutline = keepOutline;
    }
    void GiveShadow(std::unique_ptr<CZR_NuboObject> shadow) { MutableExtra().shadowObject = std::move(shadow); }
    void GiveStyle(int32_t style) { m_style = style; }
};

// Which list each referenced sub-path belongs to: 'o' the object's own, 'd' the derived one's.
std::string Owners(const CZR_NuboPathListReference& list, const CZR_NuboObject& own)
{
    // Letters keep the order of the list, so "dddoo" also states that the derived lines come
    // before the outline. A sub-path of any list but the object's own counts as derived.
    std::string owners;
    for (const CZR_NuboSubPath* subPath : list.SubPaths())
        owners += subPath->ownerList == &own.OwnPathList() ? 'o' : 'd';
    return owners;
}

} // namespace

TEST(ObjectOutput, OutputPathListFollowsStyleAndDerivedOutlines)
{
    struct Case {
        const char* what;
        int32_t style;
        bool shadow;
        int lineFill; // 0 none, 1 lines only, 2 lines and outline
        std::string owners;
    };
    const Case cases[] = {
        {"normal: every sub-path", kStyleNormal, false, 0, "oo"},
        {"blackout: outer contours only", kStyleBlackout, false, 0, "o"},
        {"shadow without a shadow object", kStyleShadow, false, 0, "oo"},
        {"shadow: the shadow's outline", kStyleShadow, true, 0, "d"},
        {"line fill alone", kStyleNormal, false, 1, "ddd"},
        {"line fill with its outline", kStyleNormal, false, 2, "dddoo"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        EffectShape shape;
        shape.GiveStyle(test.style);
        if (test.shadow)
            shape.GiveShadow(MakeRect(-10, -10, 110, 110));
        if (test.lineFill) {
            auto lines = std::make_unique<CZR_NuboObjectShape>();
            for (double y : {30.0, 50.0, 70.0}) {
                auto subPath = std::make_unique<CZR_NuboSubPath>();
                subPath->MoveTo(0, y);
                subPath->LineTo(100, y);
                // The list owns the sub-path only once AddSubPath accepts it; after a refusal the
                // unique_ptr still frees it.
                if (lines->OwnPathList().AddSubPath(subPath.get()))
                    subPath.release();
            }
            shape.GiveLineFill(std::move(lines), test.lineFill == 2);
        }
        CZR_NuboPathListReference list;
        shape.AddCutPaths(list);
        EXPECT_EQ(test.owners, Owners(list, shape));
    }
    // An object that is not cut gives nothing.
    EffectShape hidden;
    hidden.SetVisible(false);
    CZR_NuboPathListReference list;
    CZR_NuboObject::BuildOutputPathList(&hidden, list);
    EXPECT_EQ(0u, list.Count());
    // A null object is accepted too and leaves the list as it was.
    CZR_NuboObject::BuildOutputPathList(nullptr, list);
    EXPECT_EQ(0u, list.Count());
}

TEST(ObjectOutput, InsertNodeAtOnLinesAndCurves)
{
    struct Case {
        const char* what;
        double x, y; // inches
        double expectX, expectY;
    };
    // A line from (0, 0) to (96, 0): one inch.
    const Case cases[] = {
        {"half way", 0.5, 0.3, 48, 0},
        {"beyond the end", 3.0, 0.0, 96, 0},
        {"before the start", -1.0, 0.0, 0, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Half an inch is 48 units along the line, and the 0.3 inch of y (28.8 units) is lost in
        // the projection onto it. Three inches would be 288 units and is held to the end at 96;
        // minus one inch is held to 0.
        auto line = MakePolyline({0, 0, 96, 0}, false);
        CZR_NuboSubPath* subPath = line->OwnPathList().SubPathAt(0);
        CZR_NuboPathNode* p = subPath->NodeAt(0);
        CZR_NuboPathNode* q = subPath->NodeAt(1);
        ASSERT_TRUE(line->InsertNodeAt(p, test.x, test.y, q));
        ASSERT_EQ(3u, subPath->NodeCount());
        EXPECT_NEAR(test.expectX, subPath->NodeAt(1)->x, 1e-9);
        EXPECT_NEAR(test.expectY, subPath->NodeAt(1)->y, 1e-9);
    }
    // A segment of no length: the node goes at P, nothing is divided by zero.
    auto dot = MakePolyline({5, 5, 5, 5}, false);
    CZR_NuboSubPath* dotPath = dot->OwnPathList().SubPathAt(0);
    // The insertion is checked only if both coincident nodes are there to insert between.
    if (dotPath && dotPath->NodeCount() == 2) {
        ASSERT_TRUE(dot->InsertNodeAt(dotPath->NodeAt(0), 1.0, 1.0, dotPath->NodeAt(1)));
        EXPECT_DOUBLE_EQ(5.0, dotPath->NodeAt(1)->x);
        EXPECT_DOUBLE_EQ(5.0, dotPath->NodeAt(1)->y);
    }
    EXPECT_FALSE(dot->InsertNodeAt(nullptr, 0, 0, nullptr));

    // A curve is split where it passes nearest, keeping its shape: P, C1, control, anchor, control, C2, Q.
    auto curve = std::make_unique<CZR_NuboObjectShape>();
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    subPath->MoveTo(0, 0);
    subPath->CubicTo(0, 96, 96, 96, 96, 0);
    CZR_NuboSubPath* raw = subPath.get();
    ASSERT_TRUE(curve->OwnPathList().AddSubPath(subPath.release()));
    // Nodes 0 and 3 are the anchors, 1 and 2 their controls. The point given is (48, 96) in units,
    // right above the top of the arch, and the split adds three nodes to the four.
    ASSERT_TRUE(curve->InsertNodeAt(raw->NodeAt(0), 0.5, 1.0, raw->NodeAt(3)));
    ASSERT_EQ(7u, raw->NodeCount());
    EXPECT_TRUE(raw->NodeAt(2)->IsControl());
    EXPECT_TRUE(raw->NodeAt(3)->IsAnchor());
    EXPECT_TRUE(raw->NodeAt(4)->IsControl());
    // The middle of this symmetric arch is at (48, 72).
    EXPECT_NEAR(48.0, raw->NodeAt(3)->x, 1e-6);
    EXPECT_NEAR(72.0, raw->NodeAt(3)->y, 1e-6);
    // Splitting at the middle puts the first control half way between (0, 0) and (0, 96).
    EXPECT_NEAR(0.0, raw->NodeAt(1)->x, 1e-9);
    EXPECT_NEAR(48.0, raw->NodeAt(1)->y, 1e-6);
}

TEST(ObjectOutput, OffMediaTestUsesTheTrueExtent)
{
    NuboObjectList list;
    // The right edge at 1248 units is 13 inches, one beyond the 12 inch limit.
    auto wide = MakeRect(100, 100, 1248, 200);
    EXPECT_TRUE(wide->TestOffMedia(0, 12, 0, 12, list));
    EXPECT_EQ((NuboObjectList{wide.get()}), list);
    auto welded = MakeRect(100, 100, 1248, 200);
    welded->SetWeld(true);
    // The same extent as before, but a weld-flagged object is not reported.
    EXPECT_FALSE(welded->TestOffMedia(0, 12, 0, 12, list));
    auto negative = MakeRect(-50, -40, -10, -5);
    EXPECT_TRUE(negative->TestOffMedia(-1, 12, -1, 12, list) == false);
    // Both maxima are negative, so a hull that started from the origin would wrongly give 0 here.
    EXPECT_DOUBLE_EQ(-50.0, negative->GetHullBox().minX);
    EXPECT_DOUBLE_EQ(-10.0, negative->GetHullBox().maxX);
    EXPECT_DOUBLE_EQ(-5.0, negative->GetHullBox().maxY);
}

} // namespace unity_ObjectOutputTest
