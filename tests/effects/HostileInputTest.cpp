// Damaged input to the outline effects ends each call with its failure, quickly and safely: nodes
// that are not numbers, a lattice pitch of 0, stones of size 0, a pierce spacing that is not a
// number, a handle on its anchor and a damaged stone file.

#include "core/FilePath.h"
#include "core/GraphicsContext.h"
#include "document/NuboObjectLivarot.h"
#include "document/NuboObjectPierce.h"
#include "document/NuboObjectRhinestone.h"
#include "document/NuboObjectShapeFreehand.h"
#include "document/NuboObjectWeedBox.h"
#include "document/NuboRhinestoneLibrary.h"
#include "document/services/EffectSettings.h"
#include "document/services/NodeSelection.h"
#include "formats/svg/NuboObjectImporterSvg.h"
#include "geometry/livarot/Shape.h"
#include "operations/simplify/NuboShapeSet.h"
#include "tests/effects/EffectsTestSupport.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace unity_HostileInputTest {

namespace {

// A square whose third corner is not a number (set after the nodes were added, as a damaged
// file or a broken transform could leave it).
std::unique_ptr<CZR_NuboObjectShape> DamagedSquare(double bad)
{
    auto shape = MakeRect(0, 0, 96, 96);
    CZR_NuboPathNode* node = shape->OwnPathList().SubPathAt(0)->NodeAt(2);
    node->x = node->baseX = bad;
    return shape;
}

} // namespace

TEST(EffectsHostileInput, OutlinesThatAreNotNumbers)
{
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300}) {
        SCOPED_TRACE(bad);
        auto square = DamagedSquare(bad);
        CZR_NuboObjectLivarot livarot;
        livarot.SetFromObject(square.get(), 0);
        livarot.Simplify(0.1, square.get());
        livarot.Offset(5.0, 1);
        for (const CZR_NuboSubPath* subPath : livarot.OwnPathList().SubPaths())
            for (const auto& node : subPath->Nodes())
                EXPECT_TRUE(std::isfinite(node->x) && std::isfinite(node->y));
        CZR_NuboShapeSet set;
        set.Build({square.get()}, nullptr, 0.1);

        CZR_NuboLatticeSettings lattice;
        lattice.BuildLattice(*square);
        CZR_NuboPierceSettings pierce;
        pierce.BuildPierce(*square);
        CZR_NuboRhinestoneSettings stones;
        square->SetRhinestoneSettings(&stones, true);
        stones.fill = true;
        square->SetRhinestoneSettings(&stones, true);

        NuboObjectList designs = {square.get()};
        CZR_NuboObjectWeedBox box;
        if (box.Create(0.5, 0.5, designs)) {
            box.AddHorizontalLine(3, 0.5, 0.5);
            box.AddVerticalLine(0, 0.5, 0.5);
            box.BuildShape();
        }
    }
}

TEST(EffectsHostileInput, SettingsThatCannotBeBuilt)
{
    auto square = MakeRect(0, 0, 96, 96);
    square->Refresh(0);
    CZR_NuboLatticeSettings lattice;
    lattice.width = 0.0;
    lattice.gap = 0.0;
    EXPECT_EQ(nullptr, lattice.BuildLattice(*square));
    EXPECT_TRUE(square->SetLatticeSettings(&lattice, true));
    EXPECT_EQ(nullptr, square->GetLatticeObject());

    CZR_NuboRhinestoneSettings stones;
    stones.stoneSize = 0.0;
    CZR_NuboObjectRhinestone rhinestone;
    EXPECT_FALSE(rhinestone.SetFromSource(square.get(), &stones));
    EXPECT_FALSE(rhinestone.SetRhinestoneSettings(&stones, true));

    CZR_NuboPierceSettings pierce;
    pierce.value = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(nullptr, pierce.BuildPierce(*square));
    EXPECT_TRUE(square->SetPierceSettings(&pierce, true));
    EXPECT_EQ(nullptr, square->GetPierceObject());

    // Brush and pointer positions that are not numbers add nothing.
    CZR_NuboObjectShapeFreehandBrush brush;
    EXPECT_FALSE(brush.SetBrush(std::numeric_limits<double>::quiet_NaN(), 0));
    brush.AddPoint(std::numeric_limits<double>::quiet_NaN(), 1.0);
    EXPECT_TRUE(brush.GetPoints().empty());
    brush.AddPoint(0, 0);
    brush.AddPoint(1e12, 0); // a jump too far to stamp: the stroke gives no shape
    CZR_NuboGraphicsContext none;
    brush.PaintPendingStamps(none);
    EXPECT_EQ(nullptr, brush.BuildShape());
}

TEST(EffectsHostileInput, HandleOnItsAnchor)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    subPath->MoveTo(0, 0);
    subPath->CubicTo(10, 0, 30, 10, 30, 10); // the second handle lies on the anchor
    subPath->CubicTo(40, 10, 50, 0, 60, 0);
    CZR_NuboSubPath* path = subPath.get();
    ASSERT_TRUE(shape->OwnPathList().AddSubPath(subPath.release()));
    path->NodeAt(3)->nodeType = CZR_NuboPathNode::kSymmetric;
    CZR_NuboNodeSelection nodes;
    ASSERT_NE(nullptr, nodes.Select(shape.get(), path->NodeAt(2), path, 0));
    nodes.MoveSelectedNodes(0.0, 0.0);
    MoveNodeBy(path->NodeAt(2), 0.0, 0.0);
    EXPECT_DOUBLE_EQ(40.0, path->NodeAt(4)->x);
    EXPECT_DOUBLE_EQ(10.0, path->NodeAt(4)->y);
    nodes.MoveSelectedNodes(std::numeric_limits<double>::quiet_NaN(), 0.0);
    for (const auto& node : path->Nodes())
        EXPECT_TRUE(std::isfinite(node->x) && std::isfinite(node->y));
}

TEST(EffectsHostileInput, DamagedStoneFiles)
{
    CZR_NuboRhinestoneLibrary::FreeRhinestoneSets();
    const auto folder = TestFolder();
    WriteFileText(folder / "cut.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0 L10");
    WriteFileText(folder / "empty.svg", "");
    WriteFileText(folder / "nan.svg",
                  "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0 Lnan 1e999 Z\"/></svg>");
    std::string deep = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    for (int i = 0; i < 5000; ++i)
        deep += "<g>";
    WriteFileText(folder / "deep.svg", deep);
    CZR_NuboRhinestoneSet* set = CZR_NuboRhinestoneLibrary::CreateUserRhinestoneSet();
    ASSERT_NE(nullptr, set);
    auto import = [](const FilePath& file) { return CZR_NuboObjectImporterSvg().Import(file, 0); };
    EXPECT_TRUE(CZR_NuboRhinestoneLibrary::LoadRhinestoneSet(set, PathOf(folder), import));
    // Whatever came in can be used as a stone without harm.
    auto line = MakePolyline({0, 0, 60, 0}, false);
    for (const auto& stone : set->stones) {
        CZR_NuboRhinestoneSettings settings;
        settings.stone = stone.get();
        CZR_NuboObjectRhinestone stones;
        stones.SetFromSource(line.get(), &settings);
    }
    CZR_NuboRhinestoneLibrary::FreeRhinestoneSets();
}

} // namespace unity_HostileInputTest
