// The shadow outline: the outline grown through livarot by (size / 100 + 0.001) em heights with
// bevelled corners, checked against its plain geometry and against the buffer shapely makes.

#include "tests/legacy/LegacyTestSupport.h"

#include "formats/legacy/CricutObjectLivarot.h"
#include "geometry/livarot/Path.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace unity_LegacyShadowTest {

namespace {

using Ring = std::vector<std::pair<double, double>>;

std::string SquareGlyph(const std::string& attributes, double side = 1024)
{
    return GlyphXml(attributes, OutlinesXml(SquarePathXml(0, 0, side, side)));
}

// The contour's outline points with cubics flattened finely.
Ring Flatten(const CZR_CricutContour& contour)
{
    Ring ring;
    const auto& p = contour.points;
    for (size_t i = 0; i < p.size();) {
        ring.push_back({p[i]->x0, p[i]->y0});
        if (p[i]->type != POINT_TYPE::LINE_POINT && i + 3 < p.size()) {
            for (int k = 1; k < 64; ++k) {
                const double t = k / 64.0;
                const double u = 1 - t;
                auto at = [&](auto member) {
                    return u * u * u * (*p[i]).*member + 3 * u * u * t * (*p[i + 1]).*member +
                           3 * u * t * t * (*p[i + 2]).*member + t * t * t * (*p[i + 3]).*member;
                };
                ring.push_back({at(&POINT_TYPE::x0), at(&POINT_TYPE::y0)});
            }
            i += 3;
        } else {
            ++i;
        }
    }
    return ring;
}

double SignedArea(const Ring& ring)
{
    double area = 0.0;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        area += ring[j].first * ring[i].second - ring[i].first * ring[j].second;
    return area / 2.0;
}

// Area of the shadow: even-odd over its contours is the sum of the outer areas less the holes,
// which is the absolute value of the signed sum when holes turn the other way.
double ShadowArea(const CZR_CricutObject& object)
{
    double area = 0.0;
    for (const auto& contour : object.WorkingContours())
        area += SignedArea(Flatten(*contour));
    return std::fabs(area);
}

// shapely's buffer of the polygon (first ring outer, the others holes) with bevel joins.
const char* kBufferScript = R"(import sys
from shapely.geometry import Polygon
rings = []
for line in open(sys.argv[1]):
    values = [float(v) for v in line.split()]
    if len(values) == 1:
        distance = values[0]
        continue
    rings.append(list(zip(values[0::2], values[1::2])))
polygon = Polygon(rings[0], rings[1:])
grown = polygon.buffer(distance, join_style=3, mitre_limit=160.0)
open(sys.argv[2], 'w').write('%.6f %.6f\n' % (grown.area, grown.length))
)";

// Area and perimeter of shapely's buffer, or a negative area when python3-shapely cannot run.
std::pair<double, double> ShapelyBuffer(const std::vector<Ring>& rings, double distance)
{
    const std::filesystem::path folder = TestFolder();
    WriteFileText(folder / "buffer.py", kBufferScript);
    std::ostringstream input;
    input.precision(17);
    input << distance << "\n";
    for (const Ring& ring : rings) {
        for (const auto& [x, y] : ring)
            input << x << " " << y << " ";
        input << "\n";
    }
    WriteFileText(folder / "polygon.txt", input.str());
    const int status = RunProgram({"/usr/bin/python3", (folder / "buffer.py").string(),
                                   (folder / "polygon.txt").string(), (folder / "area.txt").string()});
    if (status != 0)
        return {-1.0, 0.0};
    std::istringstream reply(ReadFileText(folder / "area.txt"));
    double area = -1.0, length = 0.0;
    reply >> area >> length;
    return {area, length};
}

} // namespace

TEST(LegacyShadowTest, GrowsTheBoxBySizePercentOfTheEmHeightPlusOneThousandth)
{
    struct Case {
        const char* attributes;
        double growth; // outline units on every side
    };
    const Case cases[] = {
        {"style=\"shadow\"", 31.744},
        {"style=\"shadow\" shadow_size=\"0\"", 1.024},
        {"style=\"shadow\" shadow_size=\"50\"", 0.501 * 1024}, // the reader does not clamp
        {"style=\"shadow\" shadow_size=\"-1\"", -0.009 * 1024},
        {"style=\"shadow_blackout\" shadow_size=\"10\"", 0.101 * 1024},
    };
    for (const Case& c : cases) {
        auto glyph = ReadGlyph(SquareGlyph(c.attributes));
        ASSERT_TRUE(glyph);
        ASSERT_NE(glyph->GetShadow(), nullptr) << c.attributes;
        const PlacedBox box = OutlineBounds(glyph->WorkingContours());
        // Within the sweep's grid of 1/32 unit.
        EXPECT_NEAR(box.xmin, -c.growth, 0.04) << c.attributes;
        EXPECT_NEAR(box.ymin, -c.growth, 0.04) << c.attributes;
        EXPECT_NEAR(box.xmax, 1024 + c.growth, 0.04) << c.attributes;
        EXPECT_NEAR(box.ymax, 1024 + c.growth, 0.04) << c.attributes;
        // The placed outline is the shadow's.
        const PlacedBox placed = PlacedBounds(*glyph);
        EXPECT_NEAR(placed.xmax - placed.xmin, (1024 + 2 * c.growth) * 56.0 / 1024.0, 0.01) << c.attributes;
    }
}

TEST(LegacyShadowTest, AreaAgreesWithShapelysBevelledBuffer)
{
    struct Case {
        const char* name;
        std::vector<Ring> rings;
        const char* size;
    };
    const Case cases[] = {
        {"square", {{{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}}}, "3"},
        {"L shape", {{{0, 0}, {300, 0}, {300, 700}, {900, 700}, {900, 1000}, {0, 1000}}}, "5"},
        {"ring", {{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, {{300, 300}, {300, 700}, {700, 700}, {700, 300}}}, "3"},
        {"triangle", {{{0, 0}, {1000, 100}, {200, 900}}}, "8"},
    };
    for (const Case& c : cases) {
        std::string paths;
        for (const Ring& ring : c.rings) {
            std::vector<OutlinePoint> points;
            for (const auto& [x, y] : ring)
                points.push_back({x, y});
            paths += PathXml(points);
        }
        auto glyph =
            ReadGlyph(GlyphXml(std::string("style=\"shadow\" shadow_size=\"") + c.size + "\"", OutlinesXml(paths)));
        ASSERT_TRUE(glyph);
        const double distance = static_cast<float>((std::stod(c.size) / 100.0 + 0.001) * 1024.0);
        const auto [area, perimeter] = ShapelyBuffer(c.rings, distance);
        if (area < 0)
            GTEST_SKIP() << "python3-shapely cannot run";
        // Each point of the outline may move by up to the sweep's grid step.
        EXPECT_NEAR(ShadowArea(*glyph), area, perimeter / 32.0) << c.name;
        EXPECT_EQ(glyph->WorkingContours().size(), c.rings.size()) << c.name;
    }
}

TEST(LegacyShadowTest, ShadowBlackoutLeavesTheHolesOutOfTheShadow)
{
    const std::string ring = SquarePathXml(0, 0, 1000, 1000) + SquarePathXml(300, 300, 700, 700, "i");
    auto shadow = ReadGlyph(GlyphXml("style=\"shadow\"", OutlinesXml(ring)));
    auto blackout = ReadGlyph(GlyphXml("style=\"shadow_blackout\"", OutlinesXml(ring)));
    EXPECT_EQ(shadow->WorkingContours().size(), 2u);
    ASSERT_EQ(blackout->WorkingContours().size(), 1u);
    EXPECT_EQ(blackout->WorkingContours()[0]->role, CZR_CricutContour::kRoleExterior);
    // A flip mirrors the shadow with the outline.
    const PlacedBox before = OutlineBounds(shadow->WorkingContours());
    shadow->SetFlip(true);
    const PlacedBox after = OutlineBounds(shadow->WorkingContours());
    EXPECT_NEAR(after.xmin, 1024 - before.xmax, 1e-3);
}

TEST(LegacyShadowTest, PathCommandsBecomeContours)
{
    Path path;
    path.MoveTo({0, 0});
    path.Close(); // a move and a close: an empty contour
    path.MoveTo({10, 10});
    path.LineTo({20, 10});
    path.CubicTo({20, 20}, {0, 15}, {-15, 0});
    path.MoveTo({50, 50}); // the open contour before is finished as a closed one
    path.LineTo({60, 50});
    path.LineTo({50, 50});
    CZR_CricutObjectLivarot object;
    object.LoadPath(path);
    const CricutContourList& contours = object.GetContours();
    ASSERT_EQ(contours.size(), 3u);
    EXPECT_TRUE(contours[0]->points.empty());

    const auto& second = contours[1]->points;
    ASSERT_EQ(second.size(), 6u);
    const int32_t types[] = {POINT_TYPE::LINE_POINT,          POINT_TYPE::CURVE_POINT, POINT_TYPE::CURVE_CONTROL_POINT,
                             POINT_TYPE::CURVE_CONTROL_POINT, POINT_TYPE::LINE_POINT,  POINT_TYPE::LINE_POINT};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(second[i]->type, types[i]) << i;
    EXPECT_EQ(second[2]->x0, 20.0f); // current point plus the start tangent / 3
    EXPECT_EQ(second[2]->y0, 15.0f);
    EXPECT_EQ(second[3]->x0, 25.0f); // end minus the end tangent / 3
    EXPECT_EQ(second[5]->x0, 10.0f) << "closed back to the start";
    EXPECT_EQ(contours[1]->xmax, 25.0f);

    EXPECT_EQ(contours[2]->points.size(), 3u) << "ends on its start: no closing line";
}

} // namespace unity_LegacyShadowTest
