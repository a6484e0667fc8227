// The cut order against an outside reference: shapely decides which of many random nested
// outlines contain which, and every outline must have been sent before each one around it.

#include "cutjob/NuboCutObjectSorter.h"

#include "tests/cutjob/CutJobTestSupport.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <sstream>

namespace unity_SorterReferenceTest {

namespace {

// Places the corners evenly on a circle of radius r, the first at angle turn, so for any turn the
// outline lies between that circle and one of radius r * cos(pi / sides); the nesting in the test
// below rests on this.
std::unique_ptr<CZR_NuboObjectShape> Polygon(double cx, double cy, double r, int sides, double turn)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    for (int k = 0; k < sides; ++k) {
        const double a = turn + 2.0 * std::numbers::pi * k / sides;
        const double x = cx + r * std::cos(a);
        const double y = cy + r * std::sin(a);
        if (k == 0)
            subPath->MoveTo(x, y);
        else
            subPath->LineTo(x, y);
    }
    subPath->Close();
    // The list takes ownership only when AddSubPath returns true; release() then keeps the
    // unique_ptr from freeing the sub-path a second time. On false the unique_ptr still owns it
    // and frees it.
    if (shape->OwnPathList().AddSubPath(subPath.get()))
        subPath.release();
    shape->SetMatrix(CZR_Matrix2D(), kMatrixCommit);
    return shape;
}

// The closed paths as the builder received them, each as its points.
std::vector<std::vector<std::pair<double, double>>> SentRings(const RecordingBuilder& builder)
{
    std::vector<std::vector<std::pair<double, double>>> rings;
    for (const std::string& call : builder.calls) {
        std::istringstream in(call);
        std::string word;
        in >> word;
        double x = 0, y = 0;
        if (word == "move") {
            in >> x >> y;
            rings.push_back({{x, y}});
        } else if (word == "line" && !rings.empty()) {
            double x1 = 0, y1 = 0;
            in >> x1 >> y1 >> x >> y;
            rings.back().push_back({x, y});
        }
    }
    return rings;
}

} // namespace

TEST(SorterReference, NestedOutlinesAreCutBeforeWhatContainsThem)
{
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    NuboOwnedObjectList objects;
    // Cells of a grid, each holding a small tree of outlines that nest or stand apart, never cross.
    for (int cell = 0; cell < 24; ++cell) {
        // Centres are 300 apart and no radius exceeds 120, so outlines of neighbouring cells stay
        // at least 60 apart.
        const double cx = 300.0 * (cell % 6) + 150.0;
        const double cy = 300.0 * (cell / 6) + 150.0;
        double r = 120.0;
        const int depth = 1 + static_cast<int>(unit(random) * 3);
        for (int level = 0; level < depth; ++level) {
            const int sides = 6 + static_cast<int>(unit(random) * 5);
            objects.push_back(Polygon(cx, cy, r, sides, unit(random)));
            // With six or more sides an outline's inner radius is at least 0.866 r, so the next
            // one at 0.75 r fits inside at any turn: 90 against 103.9 for r = 120.
            r *= 0.75;
        }
        // r has already shrunk past the innermost outline. At depth 1 it is 90: the pair sits 45
        // left and right with radius 30, reaching 75 from the centre, well within 103.9, and
        // leaving 30 between them.
        if (unit(random) < 0.5) {
            // Two apart inside the innermost.
            objects.push_back(Polygon(cx - r / 2, cy, r / 3, 6, unit(random)));
            objects.push_back(Polygon(cx + r / 2, cy, r / 3, 8, unit(random)));
        }
    }
    std::shuffle(objects.begin(), objects.end(), random);
    NuboObjectList input;
    for (auto& object : objects)
        input.push_back(object.get());

    for (int32_t mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        PassThroughCutter cutter;
        CZR_NuboCutObjectSorter sorter(nullptr, &cutter);
        sorter.input = input;
        sorter.Sort(mode, 1);
        RecordingBuilder builder;
        sorter.SendAll(&builder);
        const auto rings = SentRings(builder);
        // Each object holds one sub-path, so a lost or doubled outline shows up here as a wrong
        // count, before the order is looked at.
        ASSERT_EQ(objects.size(), rings.size());
        std::ostringstream json;
        json.precision(17);
        json << '[';
        for (size_t i = 0; i < rings.size(); ++i) {
            json << (i ? "," : "") << '[';
            for (size_t j = 0; j < rings[i].size(); ++j)
                json << (j ? "," : "") << '[' << rings[i][j].first << ',' << rings[i][j].second << ']';
            json << ']';
        }
        json << ']';
        const std::filesystem::path folder = TestFolder();
        WriteFileText(folder / "rings.json", json.str());
        // The system interpreter with the Debian package python3-shapely.
        const int status = RunProgram({"/usr/bin/python3", NUBO_CUTJOB_SCRIPTS "/containment_order.py",
                                       (folder / "rings.json").string(), (folder / "report.txt").string()});
        // Skipping returns from the test, so the remaining modes are not run either.
        if (status == 2 || status < 0)
            GTEST_SKIP() << "python3 with shapely is not installed (python3-shapely)";
        EXPECT_EQ(0, status) << ReadFileText(folder / "report.txt");
    }
}

} // namespace unity_SorterReferenceTest
