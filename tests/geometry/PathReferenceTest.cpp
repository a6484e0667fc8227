// The hit tests and the curve fitting against outside references on random input: nearest
// points against dense sampling in numpy, crossings against shapely, fitted curves against their
// points by shapely's Hausdorff distance, containment against cairo's fill test. The Python
// references skip, saying so, when python3-numpy or python3-shapely is not installed.

#include "geometry/math/CubicBezier.h"
#include "geometry/path/NuboCurveFitter.h"
#include "geometry/path/NuboPathHit.h"
#include "tests/geometry/PathTestSupport.h"
#include "tests/support/TestSandbox.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include "tests/support/TestPaths.h"

namespace unity_PathReferenceTest {

namespace {

// The first Python that has numpy and shapely (Debian's, else the one on PATH), or empty.
const std::string& ReferencePython()
{
    // The static runs the probe on the first call alone; later calls return the stored answer, so
    // the interpreter isn't started again for each test.
    static const std::string python = [] {
        // Exit code 0 means both imports worked, so a Python that lacks either module is passed
        // over and the next candidate is tried.
        for (const char* candidate : {"/usr/bin/python3", "python3"})
            if (RunProgram({candidate, "-c", "import numpy, shapely"}) == 0)
                return std::string(candidate);
        return std::string();
    }();
    return python;
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in: inside a
// helper it would leave the helper and the test would run on.
#define REQUIRE_REFERENCE()                                                                                            \
    if (ReferencePython().empty())                                                                                     \
    GTEST_SKIP() << "python3 with numpy and shapely (python3-numpy, python3-shapely) is not installed"

// Runs the reference script in mode over the input lines; its output lines, or none on failure.
std::optional<std::vector<std::string>> Reference(const std::string& mode, const std::vector<std::string>& lines)
{
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path input = folder / "input.txt";
    const std::filesystem::path output = folder / "output.txt";
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    WriteFileText(input, text);
    const std::string script = std::string(NUBO_TEST_DATA_DIR) + "/../geometry/path_reference.py";
    // ReferencePython() must not be empty here, so tests use REQUIRE_REFERENCE before they call
    // this.
    if (RunProgram({ReferencePython(), script, mode, input.string(), output.string()}) != 0)
        return std::nullopt;
    std::vector<std::string> result;
    // getline yields no extra empty line after a final newline, so the result's size is the number
    // of answers, which callers compare with their number of cases.
    std::istringstream in(ReadFileText(output));
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// Seventeen significant digits bring a double back exactly when it is parsed, so the reference
// works on the same values as the code under test. The longest text is sign, 17 digits, point, a
// five-character exponent, space and terminator: 26 of the 32 bytes.
std::string Format(std::initializer_list<double> values)
{
    std::string s;
    char buffer[32];
    for (double v : values) {
        std::snprintf(buffer, sizeof buffer, "%.17g ", v);
        s += buffer;
    }
    return s;
}

// Puts both polylines on one line, each as its point count and then its coordinates: (0,0),(1,2)
// and (5,5),(6,7) give "2 0 0 1 2 2 5 5 6 7 ". The counts tell the reader where the second one
// starts.
std::string PolylinePair(const std::vector<PointD>& a, const std::vector<PointD>& b)
{
    std::string s;
    for (const auto* points : {&a, &b}) {
        s += std::to_string(points->size()) + " ";
        for (const PointD& p : *points)
            s += Format({p.x, p.y});
    }
    return s;
}

std::vector<PointD> Flattened(const CZR_NuboSubPath& sp)
{
    NodeVector nodes;
    sp.FlattenToNodes(nodes, false, 1.0, 5.0);
    std::vector<PointD> points;
    for (const auto& node : nodes)
        points.push_back(Pos(node.get()));
    return points;
}

// Needs at least one point, as points[0] is read unchecked.
std::unique_ptr<CZR_NuboSubPath> FromPoints(const std::vector<PointD>& points)
{
    auto sp = std::make_unique<CZR_NuboSubPath>();
    sp->MoveTo(points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i)
        sp->LineTo(points[i].x, points[i].y);
    return sp;
}

// Tests 80 random cubics with three query points each, 240 cases in all. lines[i], cases[i] and
// the i-th answer belong together, so the two vectors must grow in step.
TEST(PathReferenceTest, NearestSegmentAgreesWithDenseSampling)
{
    REQUIRE_REFERENCE();
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> coordinate(-500.0, 500.0);
    struct Case {
        std::unique_ptr<CZR_NuboSubPath> curve;
        PointD query;
    };
    std::vector<Case> cases;
    std::vector<std::string> lines;
    for (int i = 0; i < 80; ++i) {
        double c[8];
        for (double& v : c)
            v = coordinate(random);
        for (int k = 0; k < 3; ++k) {
            // Each case owns its curve, so the same eight coordinates are built into a new
            // sub-path for every query.
            Case item{std::make_unique<CZR_NuboSubPath>(), {coordinate(random), coordinate(random)}};
            item.curve->MoveTo(c[0], c[1]);
            item.curve->CubicTo(c[2], c[3], c[4], c[5], c[6], c[7]);
            lines.push_back(Format({c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], item.query.x, item.query.y}));
            cases.push_back(std::move(item));
        }
    }
    const auto reference = Reference("nearest", lines);
    ASSERT_TRUE(reference.has_value());
    ASSERT_EQ(reference->size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        double distance = 0, x = 0, y = 0;
        ASSERT_EQ(std::sscanf((*reference)[i].c_str(), "%lf %lf %lf", &distance, &x, &y), 3);
        CZR_NuboPathHit hit;
        double found = 0;
        ASSERT_TRUE(cases[i].curve->NearestSegment(&hit, &found, cases[i].query.x, cases[i].query.y, 0.0));
        EXPECT_NEAR(found, distance, 1e-6);
        // The place is compared as well as the distance, so a right distance reported at a wrong
        // point still fails.
        EXPECT_NEAR(hit.x, x, 1e-6);
        EXPECT_NEAR(hit.y, y, 1e-6);
    }
}

TEST(PathReferenceTest, IntersectsAgreesWithShapely)
{
    REQUIRE_REFERENCE();
    std::mt19937 random(77);
    std::uniform_real_distribution<double> coordinate(0.0, 200.0);
    std::uniform_int_distribution<int> count(2, 6);
    std::uniform_int_distribution<int> grid(-20, 20);
    std::vector<std::pair<std::unique_ptr<CZR_NuboSubPath>, std::unique_ptr<CZR_NuboSubPath>>> pairs;
    auto randomLine = [&] {
        std::vector<PointD> points(static_cast<size_t>(count(random)));
        for (PointD& p : points)
            p = {coordinate(random), coordinate(random)};
        return FromPoints(points);
    };
    // The two calls may be evaluated in either order, so which line comes first can depend on the
    // compiler. The reference input is built from the stored pairs, so it matches either way.
    for (int i = 0; i < 300; ++i)
        pairs.emplace_back(randomLine(), randomLine());
    // Segments on one line, overlapping or apart (integer coordinates keep the arithmetic exact).
    for (int i = 0; i < 120; ++i) {
        const PointD direction{static_cast<double>(grid(random)), static_cast<double>(grid(random))};
        const PointD origin{static_cast<double>(grid(random)) * 3, static_cast<double>(grid(random)) * 3};
        // Steps k times the direction from the origin: with origin (3, 6) and direction (2, -1), k
        // = 4 gives (11, 2). The ranges [0, 4] and [3, 7] then overlap, while [0, 4] and [5, 7]
        // lie apart on the same line.
        auto along = [&](int k) { return PointD{origin.x + k * direction.x, origin.y + k * direction.y}; };
        int a0 = grid(random), a1 = grid(random), b0 = grid(random), b1 = grid(random);
        // A zero direction would collapse both segments to the origin, so up to 120 pairs come
        // from this loop, not always 120.
        if (direction.x == 0 && direction.y == 0)
            continue;
        // Equal ends would make a segment of no length; moving one end by a step avoids that, even
        // at the limit, where 20 and 20 become 20 and 21.
        if (a0 == a1)
            ++a1;
        if (b0 == b1)
            ++b1;
        pairs.emplace_back(FromPoints({along(a0), along(a1)}), FromPoints({along(b0), along(b1)}));
    }
    std::vector<std::string> lines;
    for (const auto& [a, b] : pairs)
        lines.push_back(PolylinePair(Flattened(*a), Flattened(*b)));
    const auto reference = Reference("intersects", lines);
    ASSERT_TRUE(reference.has_value());
    ASSERT_EQ(reference->size(), pairs.size());
    int crossing = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const bool expected = (*reference)[i] == "1";
        crossing += expected ? 1 : 0;
        EXPECT_EQ(pairs[i].first->Intersects(*pairs[i].second), expected) << lines[i];
    }
    // Both answers are well represented.
    EXPECT_GT(crossing, 60);
    EXPECT_LT(crossing, static_cast<int>(pairs.size()) - 60);
}

TEST(PathReferenceTest, FittedCurvesStayNearTheirPoints)
{
    REQUIRE_REFERENCE();
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<std::string> lines;
    std::vector<double> thresholds;
    for (int stroke = 0; stroke < 8; ++stroke) {
        // A hand-drawn looking stroke: a wandering direction, a point every 1 to 3 units.
        std::vector<PointD> points{{0, 0}};
        double angle = unit(random) * 6.28;
        double turn = 0;
        for (int i = 0; i < 300; ++i) {
            // Each step keeps nine tenths of the last turn and adds at most 0.04 radians either
            // way, so the turn stays within 0.04 / (1 - 0.9) = 0.4 radians and the stroke bends
            // smoothly.
            turn = 0.9 * turn + (unit(random) - 0.5) * 0.08;
            angle += turn;
            const double step = 1.0 + 2.0 * unit(random);
            points.push_back({points.back().x + step * std::cos(angle), points.back().y + step * std::sin(angle)});
        }
        for (double threshold : {20.0, 200.0}) {
            auto fitted = FitCurveToPoints(threshold, points);
            ASSERT_NE(fitted, nullptr);
            std::vector<PointD> curve{Pos(fitted->FirstNode())};
            const NodeVector& n = fitted->Nodes();
            // Nodes run anchor, control, control, anchor, and neighbouring cubics share an anchor:
            // seven nodes give i = 1 and i = 4, two cubics. Writing i + 2 < size avoids the
            // unsigned wrap that size - 2 would risk on a short vector.
            for (size_t i = 1; i + 2 < n.size(); i += 3) {
                CZR_CubicBezier cubic(Pos(n[i - 1].get()), Pos(n[i].get()), Pos(n[i + 1].get()), Pos(n[i + 2].get()));
                // Starts at 1 because the point at 0 is the end of the previous cubic, or the
                // first node, and is already in the list.
                for (int k = 1; k <= 100; ++k)
                    curve.push_back(cubic.PointAt(k / 100.0));
            }
            lines.push_back(PolylinePair(curve, points));
            thresholds.push_back(threshold);
        }
    }
    const auto reference = Reference("hausdorff", lines);
    ASSERT_TRUE(reference.has_value());
    ASSERT_EQ(reference->size(), thresholds.size());
    // The threshold is held to be a squared distance, so 20 allows about 4.47 units and 200 about
    // 14.14. Two thresholds per stroke make i / 2 the stroke's number.
    for (size_t i = 0; i < thresholds.size(); ++i)
        EXPECT_LE(std::stod((*reference)[i]), std::sqrt(thresholds[i])) << "stroke " << i / 2;
}

// A closed outline of lines and curves around a centre: a star of random radii.
std::unique_ptr<CZR_NuboSubPath> RandomOutline(std::mt19937& random, PointD centre, double radius)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // unit stays below 1, so this gives 5 to 12 corners.
    const int corners = 5 + static_cast<int>(unit(random) * 8);
    auto corner = [&](int k, double scale) {
        const double angle = 6.283185307179586 * k / corners;
        const double r = radius * scale;
        return PointD{centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)};
    };
    auto sp = std::make_unique<CZR_NuboSubPath>();
    const PointD start = corner(0, 0.3 + unit(random));
    sp->MoveTo(start.x, start.y);
    for (int k = 1; k <= corners; ++k) {
        // The last corner reuses start itself, so the outline ends exactly where it began; a new
        // draw would give another radius.
        const PointD end = k == corners ? start : corner(k, 0.3 + unit(random));
        if (unit(random) < 0.6) {
            // The first control lies towards the end corner and the second towards the start
            // corner, so the handles cross and a curve can fold over itself, which gives the fill
            // rule overlaps to decide.
            const PointD c1 = corner(k, 0.2 + 1.2 * unit(random));
            const PointD c2 = corner(k - 1, 0.2 + 1.2 * unit(random));
            sp->CubicTo(c1.x, c1.y, c2.x, c2.y, end.x, end.y);
        } else {
            sp->LineTo(end.x, end.y);
        }
    }
    sp->closed = 1;
    return sp;
}

// Appends to cairo's current path without clearing it, so several outlines can form one shape; the
// caller starts the new path. A control node must be followed by another control and an anchor,
// which are read together and skipped as three.
void AddToCairo(cairo_t* cr, const CZR_NuboSubPath& sp)
{
    const NodeVector& n = sp.Nodes();
    cairo_move_to(cr, n[0]->x, n[0]->y);
    for (size_t i = 1; i < n.size();) {
        if (n[i]->IsControl()) {
            cairo_curve_to(cr, n[i]->x, n[i]->y, n[i + 1]->x, n[i + 1]->y, n[i + 2]->x, n[i + 2]->y);
            i += 3;
        } else {
            cairo_line_to(cr, n[i]->x, n[i]->y);
            ++i;
        }
    }
    cairo_close_path(cr);
}

// Compares Contains with cairo on shapes of one to three overlapping outlines. It needs no Python,
// so it has no skip.
TEST(PathReferenceTest, ContainsAgreesWithCairoFill)
{
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // One pixel is enough: nothing is drawn, and cairo_in_fill ignores the size of the surface.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    // Cairo's default is the winding rule, under which areas covered twice could count as inside;
    // Contains is checked against even-odd.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_tolerance(cr, 0.001);
    int compared = 0;
    int inside = 0;
    for (int shape = 0; shape < 40; ++shape) {
        CZR_NuboPathList list;
        cairo_new_path(cr);
        const int parts = 1 + shape % 3;
        for (int k = 0; k < parts; ++k) {
            auto outline = RandomOutline(random, {200 + 60 * unit(random), 200 + 60 * unit(random)}, 150);
            // Must come before release(), which leaves outline null.
            AddToCairo(cr, *outline);
            ASSERT_EQ(list.AddSubPath(outline.release()), 1);
        }
        for (int i = 0; i < 300; ++i) {
            const double x = 20 + 400 * unit(random);
            const double y = 20 + 400 * unit(random);
            CZR_NuboPathHit hit;
            double distance = 0;
            if (list.NearestSegment(hit, 0, &distance, x, y, 0.0) && distance < 0.5)
                continue; // too close to the outline for cairo's flattening
            const bool expected = cairo_in_fill(cr, x, y) != 0;
            ASSERT_EQ(list.Contains(0, x, y), expected) << "shape " << shape << " at " << x << ", " << y;
            ++compared;
            inside += expected ? 1 : 0;
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    // At most 40 * 300 = 12000 points are compared, so this fails if 2000 or more were skipped as
    // too close to an outline.
    EXPECT_GT(compared, 10000);
    // Inside points must make up between a fifth and four fifths, so a constant answer could not
    // agree: of 11000 compared, more than 2200 and fewer than 8800.
    EXPECT_GT(inside, compared / 5);
    EXPECT_LT(inside, compared * 4 / 5);
}

} // namespace

} // namespace unity_PathReferenceTest
