// Hostile and broken artwork: every case reads and converts without a crash, a hang or a value
// that is not a number.

#include "tests/legacy/LegacyTestSupport.h"

#include "document/NuboObjectRoot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace unity_LegacyHostileTest {

namespace {

// Built during static initialisation, so SquarePathXml must not rely on globals of another source
// file, which may not be set up yet.
const std::string kSquare = SquarePathXml(0, 0, 1024, 1024);

// Reads and converts; every converted node must be finite.
void ReadAndConvert(const std::string& content, const std::string& name, size_t expectedGroups = 1)
{
    // Checks twice: first the placed points of the legacy objects, then the nodes after
    // conversion, so a bad value can be traced to one of the two stages. A failed assertion leaves
    // only this helper, and a test that loops over cases goes on with the next one.
    CZR_CricutContentReader reader;
    ASSERT_TRUE(ReadContent(content, reader)) << name;
    ASSERT_EQ(reader.GetGroups().size(), expectedGroups) << name;
    CZR_NuboObjectRoot root;
    for (const auto& group : reader.GetGroups()) {
        for (const auto& child : group->GetChildren())
            EXPECT_TRUE(AllPlacedFinite(*child)) << name;
        // The return value is not looked at; what counts here is the state of the nodes that were
        // produced.
        group->ConvertInto(root, 0);
    }
    for (const auto& group : root.GetChildren())
        for (const auto& shape : group->GetChildren())
            for (const CZR_NuboSubPath* subPath : shape->OwnPathList().SubPaths())
                for (const auto& node : subPath->Nodes())
                    ASSERT_TRUE(std::isfinite(node->x) && std::isfinite(node->y)) << name;
}

} // namespace

TEST(LegacyHostileTest, BrokenNumbersKeepTheirDefaults)
{
    struct Case {
        const char* name;
        std::string glyph;
    };
    // The single precision limit is about 3.4e38. 1e39 and 1e300 are beyond it and would turn
    // infinite when narrowed. 3e38 still fits, but the distance from -3e38 to 3e38 is 6e38 and
    // does not, so calculations on accepted points can overflow too.
    const Case cases[] = {
        {"emh 0", GlyphXml("", OutlinesXml(kSquare, "1024", "0"))},
        {"emw negative", GlyphXml("", OutlinesXml(kSquare, "-3", "nan"))},
        {"advance width missing", GlyphXml("w=\"2\"", OutlinesXml(kSquare, "512", "512"))},
        {"advance width 0", GlyphXml("advance_width=\"0\"", OutlinesXml(kSquare))},
        {"x nan", GlyphXml("x=\"nan\" y=\"-nan\" w=\"inf\" h=\"-inf\"", OutlinesXml(kSquare))},
        {"angle 1e300", GlyphXml("angle=\"1e300\" skew=\"-1e308\"", OutlinesXml(kSquare))},
        {"angle infinite", GlyphXml("angle=\"-inf\"", OutlinesXml(kSquare))},
        {"shadow 1e9", GlyphXml("style=\"shadow\" shadow_size=\"1e9\"", OutlinesXml(kSquare))},
        {"shadow nan", GlyphXml("style=\"shadow_blackout\" shadow_size=\"nan\"", OutlinesXml(kSquare))},
        {"point beyond single precision",
         GlyphXml("style=\"shadow\"", OutlinesXml(PathXml({{1e300, 0}, {0, 1e39}, {5, 5}})))},
        {"huge but finite point",
         GlyphXml("style=\"shadow\"", OutlinesXml(PathXml({{3e38, 0}, {-3e38, 1}, {5, -3e38}})))},
        {"huge size", GlyphXml("w=\"1e300\" h=\"1e300\" angle=\"45\"", OutlinesXml(kSquare))},
        {"svg emh 0", ShapeXml("style=\"shadow\"", OutlinesXml(kSquare, "0", "0"))},
        {"svg no box", ShapeXml("w=\"2\"", OutlinesXml(kSquare))},
        {"curve without points",
         GlyphXml("", OutlinesXml(PathXml({{0, 0, "c"}}) + PathXml({{0, 0, "co"}, {1, 1, "c"}})))},
    };
    // The group around each glyph has broken numbers of its own, so the group's position, size and
    // angle are put to the test in every case along with the glyph's.
    for (const Case& c : cases)
        ReadAndConvert(ContentXml(GroupXml("x=\"nan\" w=\"0\" h=\"-1\" angle=\"inf\"", c.glyph)), c.name);

    // The cases above ask just for finite results; here the defaults themselves are pinned down:
    // position 0, width 1 inch, angle 0 and an em box of 1024 by 1024.
    auto glyph = ReadGlyph(GlyphXml("x=\"nan\" w=\"inf\" angle=\"nan\"", OutlinesXml(kSquare, "0", "-1")));
    EXPECT_EQ(glyph->GetX(), 0.0);
    EXPECT_EQ(glyph->GetWidth(), 1.0);
    EXPECT_EQ(glyph->GetAngle(), 0.0);
    EXPECT_EQ(glyph->GetEmWidth(), 1024.0);
    EXPECT_EQ(glyph->GetEmHeight(), 1024.0);
    EXPECT_EQ(glyph->GetAdvanceWidth(), 1024.0) << "missing: the em width";
    auto shape = ReadShape(ShapeXml("", OutlinesXml(kSquare)));
    EXPECT_EQ(shape->GetEmHeight(), 1024.0);
    // One inch is 56 units and the default em height is 1024, so an outline unit becomes 56 /
    // 1024.
    EXPECT_DOUBLE_EQ(shape->GetScale(), 56.0 / 1024.0);
}

// The contour is a ring with 97 waves whose radius runs between 340 and 460 about (512, 512), so
// it stays inside the em box. It is read twice, once with a shadow and once without, since
// building a shadow over this many points is work of its own.
TEST(LegacyHostileTest, AContourOfAHundredThousandPoints)
{
    std::ostringstream path;
    path << "<path>";
    const int count = 100000;
    for (int i = 0; i < count; ++i) {
        // i stops short of count, so the last point lies one step before the first and the contour
        // is left open.
        const double a = 2 * M_PI * i / count;
        const double r = 400 + 60 * std::sin(a * 97);
        path << "<pt x=\"" << 512 + r * std::cos(a) << "\" y=\"" << 512 + r * std::sin(a) << "\"/>";
    }
    path << "</path>";
    ReadAndConvert(ContentXml(GroupXml("", GlyphXml("style=\"shadow\"", OutlinesXml(path.str())) +
                                               GlyphXml("", OutlinesXml(path.str())))),
                   "many points");
}

TEST(LegacyHostileTest, DeepUnknownElementsAreSkippedWhole)
{
    std::string deep;
    for (int i = 0; i < 200; ++i)
        deep += "<junk a=\"" + std::to_string(i) + "\">";
    // A complete group sits at the bottom of the unknown elements. If the reader looked inside
    // them, it would find this group and the count of 1 would be wrong.
    deep += GroupXml("", GlyphXml("", OutlinesXml(kSquare)));
    for (int i = 0; i < 200; ++i)
        deep += "</junk>";
    // The unknown elements appear inside the outlines, after them in the glyph, in front of the
    // glyph in the group, and in front of the group itself, so each reading level has to skip them
    // and then go on with the real element that follows.
    const std::string glyph = GlyphXml("", OutlinesXml(deep + kSquare) + deep);
    ReadAndConvert(ContentXml(deep + GroupXml("", deep + glyph)), "deep");

    // Deeper than the parser allows: the document is refused, nothing is read.
    std::string tooDeep;
    for (int i = 0; i < 5000; ++i)
        tooDeep += "<junk>";
    CZR_CricutContentReader reader;
    EXPECT_FALSE(ReadContent(ContentXml(tooDeep), reader));
    // A refused document must not leave groups behind from before the error.
    EXPECT_TRUE(reader.GetGroups().empty());
}

} // namespace unity_LegacyHostileTest
