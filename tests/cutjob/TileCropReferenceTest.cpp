// Tile pieces against an outside reference: shapely intersects the source outlines with each
// tile and the areas must match the pieces the cut job made.

#include "cutjob/NuboCutJob.h"

#include "tests/cutjob/CutJobTestSupport.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <sstream>

namespace unity_TileCropReferenceTest {

namespace {

// Writes rings as nested JSON arrays of [x, y] pairs; an empty list becomes [], which is still
// valid JSON.
void WriteRings(std::ostringstream& out, const std::vector<std::vector<PointD>>& rings)
{
    out << '[';
    for (size_t i = 0; i < rings.size(); ++i) {
        out << (i ? "," : "") << '[';
        for (size_t j = 0; j < rings[i].size(); ++j)
            out << (j ? "," : "") << '[' << rings[i][j].x << ',' << rings[i][j].y << ']';
        out << ']';
    }
    out << ']';
}

} // namespace

TEST(TileCropReference, PieceAreasMatchShapely)
{
    PageFixture page;
    std::vector<CZR_NuboObject*> sources;
    // Crosses the tile border at x = 100 but stays in the upper row: the pieces measure 89.5 by
    // 70.25 = 6287.375 and 70.75 by 70.25 = 4970.1875, and the two lower tiles get nothing.
    sources.push_back(page.Layer(MakeRect(10.5, 20.25, 170.75, 90.5)));
    sources.push_back(page.Layer(
        MakePolyline({50, 100, 61, 135, 98, 135, 68, 157, 79, 191, 50, 170, 21, 191, 32, 157, 2, 135, 39, 135}, true)));
    auto ring = MakeRect(60, 110, 190, 230);
    ring->OwnPathList().AddRectangle(ShapeRect{90, 140, 160, 200});
    sources.push_back(page.Layer(std::move(ring)));
    // Lies wholly inside the upper right tile (x 101 to 199, y 5 to 99), so it checks that an
    // uncropped shape stays whole and appears nowhere else.
    sources.push_back(page.Layer(MakePolyline({120, 5, 199, 60, 101, 99}, true)));

    CZR_NuboTileLayout& layout = page.page->GetTileLayout();
    // Cleared first so that the four tiles below are the only ones; the count of four passes
    // depends on it.
    layout.ClearTiles();
    const TileRect tiles[] = {{0, 0, 100, 100}, {100, 0, 200, 100}, {0, 100, 100, 250}, {100, 100, 200, 250}};
    for (const TileRect& tile : tiles)
        layout.AddTile(tile);

    CZR_NuboCutJob job;
    job.CollectPageObjects(&page.document, page.page, CZR_NuboOutputOptions{});
    job.BuildPassesFromColourGroups(CutColourMode{0});
    // Set before PrepareForCutter, which then leaves one pass per tile.
    job.tiling = 1;
    PassThroughCutter cutter;
    job.PrepareForCutter(&cutter, page.page, false);
    ASSERT_EQ(4u, job.passes.size());

    std::ostringstream json;
    json.precision(17);
    json << '[';
    bool first = true;
    for (auto& pass : job.passes) {
        for (CZR_NuboObject* source : sources) {
            CZR_NuboObject* piece = pass->OutputFormOf(source);
            // A source outside a tile may be absent from the pass or have no output form; both
            // count as area 0, so each of the 4 x 4 pairs is still compared.
            const bool inPass = std::find(pass->objects.begin(), pass->objects.end(), source) != pass->objects.end();
            json << (first ? "" : ",") << "{\"name\":\"" << pass->name.ToUtf8String() << " object "
                 << (std::find(sources.begin(), sources.end(), source) - sources.begin()) << "\",\"rect\":["
                 << pass->tileLeft << ',' << pass->tileTop << ',' << pass->tileRight << ',' << pass->tileBottom
                 << "],\"ours\":" << (inPass && piece ? AreaOf(*piece) : 0.0) << ",\"rings\":";
            // The rings come from the whole source, not the piece, so the script works out the
            // crop independently.
            WriteRings(json, RingsOf(*source));
            json << '}';
            first = false;
        }
    }
    json << ']';
    const std::filesystem::path folder = TestFolder();
    WriteFileText(folder / "cases.json", json.str());
    // The system interpreter with the Debian package python3-shapely.
    const int status = RunProgram({"/usr/bin/python3", NUBO_CUTJOB_SCRIPTS "/tile_crop_areas.py",
                                   (folder / "cases.json").string(), (folder / "report.txt").string()});
    if (status == 2 || status < 0)
        GTEST_SKIP() << "python3 with shapely is not installed (python3-shapely)";
    EXPECT_EQ(0, status) << ReadFileText(folder / "report.txt");
}

} // namespace unity_TileCropReferenceTest
