// Reading version-1 artwork: the element tree, attribute forms, defaults and what is dropped, and
// writing legacy objects back in the form that is read.

#include "tests/legacy/LegacyTestSupport.h"

#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

namespace unity_LegacyReaderTest {

namespace {

// Each test builds version-1 XML text with the shared helpers, reads it into a glyph, a group or a
// whole content reader, and checks the resulting objects against values worked out by hand. The
// last test goes further: it writes the groups it has read, reads that text with a second reader
// and compares the placed points one by one, so reading and writing must agree. This square is the
// plain outline for tests whose subject is something other than the outline's shape.
const std::string kSquare = OutlinesXml(SquarePathXml(0, 0, 1024, 1024));

// Takes the glyph's attributes first and the group's second, the reverse of the nesting, so that
// most callers can leave the group's out.
std::string OneGlyphGroup(const std::string& glyphAttributes, const std::string& groupAttributes = "")
{
    return GroupXml(groupAttributes, GlyphXml(glyphAttributes, kSquare));
}

} // namespace

TEST(LegacyReaderTest, FlipIsTrueOnlyForTheWordTrue)
{
    struct Case {
        const char* text;
        bool flipped;
    };
    // Letter case is ignored, but no other spelling counts as true: "1" and "yes" read as false,
    // and so does an attribute that is present with empty text.
    const Case cases[] = {{"1", false}, {"TRUE", true}, {"true", true}, {"True", true}, {"yes", false}, {"", false}};
    for (const Case& c : cases) {
        auto glyph = ReadGlyph(GlyphXml(std::string("flip=\"") + c.text + "\"", kSquare));
        ASSERT_TRUE(glyph) << c.text;
        EXPECT_EQ(glyph->IsFlipped(), c.flipped) << c.text;
    }
}

TEST(LegacyReaderTest, OnlyTheKnownMatSizesAreTaken)
{
    struct Case {
        const char* attributes;
        int32_t width;
        int32_t height;
    };
    // Width and height are accepted as a pair: 24 by 6 falls back to 12 by 6 although 24 and 6
    // each occur in an accepted size. Numbers may carry a base prefix: 0x18 is 16 + 8 = 24 and
    // octal 014 is 8 + 4 = 12.
    const Case cases[] = {
        {"", 12, 6},
        {"mat_size_x=\"24\" mat_size_y=\"6\"", 12, 6},
        {"mat_size_x=\"12\" mat_size_y=\"12\"", 12, 12},
        {"mat_size_x=\"24\" mat_size_y=\"12\"", 24, 12},
        {"mat_size_x=\"0x18\" mat_size_y=\"014\"", 24, 12},
        {"mat_size_x=\"24\"", 12, 6},
    };
    for (const Case& c : cases) {
        // A new reader for each case, so a size left by the case before cannot pass for the
        // default.
        CZR_CricutContentReader reader;
        ASSERT_TRUE(ReadContent(ContentXml("", c.attributes), reader));
        EXPECT_EQ(reader.GetMatWidth(), c.width) << c.attributes;
        EXPECT_EQ(reader.GetMatHeight(), c.height) << c.attributes;
    }
}

TEST(LegacyReaderTest, GroupsWithoutGlyphsOrShapesAreDropped)
{
    // Of the five groups at the top level only the second and the fifth hold a glyph directly. A
    // glyph nested inside another element does not count for its group, and a group_data under
    // other_data is not picked up. The fifth claims seven objects but holds one.
    const std::string groups = GroupXml("", "<font name=\"Arial\"/>") + OneGlyphGroup("") +
                               GroupXml("", "<text/><glyphs><glyph/></glyphs>") + GroupXml("", "") +
                               "<other_data><group_data/></other_data>" + OneGlyphGroup("", "total_obj=\"7\"");
    CZR_CricutContentReader reader;
    ASSERT_TRUE(ReadContent(ContentXml(groups), reader));
    ASSERT_EQ(reader.GetGroups().size(), 2u);
    for (const auto& group : reader.GetGroups())
        EXPECT_EQ(group->GetChildren().size(), 1u) << "total_obj has no effect";

    // A missing element reads as no groups, and a new read forgets the old ones.
    EXPECT_TRUE(reader.Read(XmlElement()));
    EXPECT_TRUE(reader.GetGroups().empty());
}

TEST(LegacyReaderTest, ShapeReadsLikeShapeSvg)
{
    // The outline is 300 by 100 and is placed at 3 by 1, so both directions scale alike. The first
    // two shapes share this outline and these attributes, leaving the element name as the only
    // difference that could move a point.
    const std::string outline = OutlinesXml(SquarePathXml(0, 0, 300, 100), "300", "100");
    const std::string attributes = "x=\"0.5\" w=\"3\" h=\"1\" angle=\"20\"";
    CZR_CricutContentReader reader;
    ASSERT_TRUE(ReadContent(
        ContentXml(GroupXml("", ShapeXml(attributes + " library=\"lib\" name=\"star\"", outline, "shape") +
                                    ShapeXml(attributes, outline, "shape_svg") + ShapeXml("", "", "shape"))),
        reader));
    ASSERT_EQ(reader.GetGroups().size(), 1u);
    const auto& children = reader.GetGroups()[0]->GetChildren();
    // The shape without outlines is kept as a third child.
    ASSERT_EQ(children.size(), 3u);
    for (const auto& child : children)
        EXPECT_EQ(child->GetKind(), CZR_CricutObject::kKindShapeSvg);
    const auto& a = children[0]->GetContours()[0]->points;
    const auto& b = children[1]->GetContours()[0]->points;
    // The loop indexes both lists by the length of the first, so the lengths must match before it
    // starts.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // Same outline and placement: the reader gives each child back its own x.
        EXPECT_FLOAT_EQ(a[i]->x, b[i]->x) << i;
        EXPECT_FLOAT_EQ(a[i]->y, b[i]->y) << i;
    }
    EXPECT_TRUE(children[0]->GetLibraryName().IsEmpty()) << "library and name are dropped";
    EXPECT_TRUE(children[0]->GetName().IsEmpty());
    EXPECT_TRUE(children[2]->GetContours().empty()) << "no outlines, no contour";
}

TEST(LegacyReaderTest, KeywordsAndNumbersFollowTheFileForms)
{
    // Numbers are read as far as they make sense: "4.5abc" gives 4.5, "12abc" gives 12 and "-.5e1"
    // gives -5. The code 0x10041 loses its seventeenth bit and becomes 0x0041.
    auto glyph = ReadGlyph(
        GlyphXml("style=\"Shadow\" shadow_size=\"4.5abc\" id=\"0x10041\" libname=\"Script\" lsb=\"12\" weld=\"TRUE\"",
                 OutlinesXml(PathXml({{0, 0, "q"}, {10, 0, "co"}, {10, 10, "c"}}, "x") +
                             "<path t=\"i\" xmin=\"-5\" xmax=\"1e60\"><pt x=\"12abc\" y=\"-.5e1\"/></path>")));
    ASSERT_TRUE(glyph);
    EXPECT_EQ(glyph->GetStyle(), CZR_CricutObject::kStyleNormal) << "keywords are compared exactly";
    EXPECT_EQ(glyph->GetShadowSize(), 4.5);
    EXPECT_EQ(glyph->GetCharacterCode(), 0x0041) << "kept to 16 bits";
    EXPECT_TRUE(glyph->GetLibraryName().EqualsAnsi("Script"));
    EXPECT_EQ(glyph->GetLeftBearing(), 12.0);
    EXPECT_TRUE(glyph->IsWelded());
    const auto& contours = glyph->GetContours();
    ASSERT_EQ(contours.size(), 2u);
    // An unknown path type such as "x" still yields a contour, with its role left open; likewise
    // the unknown point type "q" below becomes a line point.
    EXPECT_EQ(contours[0]->role, CZR_CricutContour::kRoleUndetermined);
    EXPECT_EQ(contours[0]->points[0]->type, POINT_TYPE::LINE_POINT);
    EXPECT_EQ(contours[0]->points[1]->type, POINT_TYPE::CURVE_CONTROL_POINT);
    EXPECT_EQ(contours[0]->points[2]->type, POINT_TYPE::CURVE_POINT);
    EXPECT_EQ(contours[1]->role, CZR_CricutContour::kRoleHole);
    EXPECT_EQ(contours[1]->points[0]->x0, 12.0f);
    EXPECT_EQ(contours[1]->points[0]->y0, -5.0f);
    // The file's bounds, widened by the points; a bound beyond single precision is left out.
    EXPECT_EQ(contours[1]->xmin, -5.0f);
    // 1e60 is far above the largest float, about 3.4e38, so only the point's x of 12 sets this
    // bound. The file's xmin of -5 holds because it lies below that point, and ymin comes from the
    // point's y alone.
    EXPECT_EQ(contours[1]->xmax, 12.0f);
    EXPECT_EQ(contours[1]->ymin, -5.0f);
}

TEST(LegacyReaderTest, GlyphSizesComeFromTheAdvanceWidth)
{
    auto glyph = ReadGlyph(GlyphXml("advance_width=\"512\" w=\"2\" h=\"3\" x=\"1.5\" y=\"-2\"", kSquare));
    // The base width is the advance width over 1024: 512 / 1024 = 0.5.
    EXPECT_DOUBLE_EQ(glyph->GetBaseWidth(), 0.5);
    EXPECT_DOUBLE_EQ(glyph->GetWidth(), 2.0);
    EXPECT_DOUBLE_EQ(glyph->GetHeight(), 3.0);
    EXPECT_DOUBLE_EQ(glyph->GetX(), 1.5);
    EXPECT_DOUBLE_EQ(glyph->GetY(), -2.0) << "no parent: y is not clamped";
    // x: 1024 outline units are 2 advance widths, which are 2 inches: 224 beyond 56 * 1.5.
    const PlacedBox box = PlacedBounds(*glyph);
    EXPECT_NEAR(box.xmin, 84.0, 1e-3);
    EXPECT_NEAR(box.xmax, 84.0 + 224.0, 1e-3);
    // Height does not depend on the advance width: the 1024-unit square fills h once, 3 * 56 =
    // 168.
    EXPECT_NEAR(box.ymax - box.ymin, 168.0, 1e-3);

    // In a group, y is clamped to plus or minus the group's height.
    auto group = ReadGroup(OneGlyphGroup("y=\"5\"", "h=\"2\""));
    ASSERT_TRUE(group);
    EXPECT_DOUBLE_EQ(group->GetChildren()[0]->GetY(), 2.0);
}

namespace {

// Every placed point of every group's working contours, in order.
std::vector<std::pair<float, float>> PlacedPoints(const CZR_CricutContentReader& reader)
{
    // x and y are the placed coordinates, while x0 and y0 hold the outline as read. The fixed
    // walking order lets one index name the same point in two readers.
    std::vector<std::pair<float, float>> points;
    for (const auto& group : reader.GetGroups())
        for (const auto& child : group->GetChildren())
            for (const auto& contour : child->WorkingContours())
                for (const auto& p : contour->points)
                    points.push_back({p->x, p->y});
    return points;
}

} // namespace

TEST(LegacyReaderTest, WrittenObjectsReadBackToTheSamePlacedPoints)
{
    // This outline is symmetric about x = 500. With an advance width of 1000, a lost flip would
    // leave the same shape but swap its points, for example 0 with 1000, which only a comparison
    // point by point notices.
    const std::string curve = PathXml({{0, 0, "c"}, {300, -200, "co"}, {700, -200, "co"}, {1000, 0}, {500, 800}});
    const std::string glyphs =
        GlyphXml("x=\"0\" w=\"1.5\" h=\"0.75\" angle=\"30\" flip=\"true\" advance_width=\"1000\" libname=\"Script\"",
                 OutlinesXml(curve)) +
        GlyphXml("x=\"1.5\" w=\"1\" style=\"shadow_blackout\" shadow_size=\"2\"",
                 OutlinesXml(SquarePathXml(0, 0, 1024, 1024) + SquarePathXml(256, 256, 768, 768, "i"))) +
        ShapeXml("x=\"2.5\" w=\"2\" h=\"1\" flip=\"true\" style=\"blackout\"",
                 OutlinesXml(SquarePathXml(0, 0, 200, 100) + SquarePathXml(50, 25, 100, 75), "200", "100"));
    const std::string content =
        ContentXml(GroupXml("x=\"1\" y=\"0.5\" h=\"1.5\" angle=\"15\"", glyphs) +
                       GroupXml("x=\"4\" weld=\"true\" keep_aspect_ratio=\"true\"", GlyphXml("w=\"2\"", kSquare)),
                   "mat_size_x=\"12\" mat_size_y=\"12\"");
    CZR_CricutContentReader first;
    ASSERT_TRUE(ReadContent(content, first));
    ASSERT_EQ(first.GetGroups().size(), 2u);

    CZR_XmlWriterMemory writer;
    ASSERT_TRUE(writer.Open(XmlWriterOptions{}));
    // A group writes only its own element, so the test supplies the root element and the mat size
    // around it.
    writer.WriteNarrow("<cricut_data mat_size_x=\"12\" mat_size_y=\"12\" >\n");
    for (const auto& group : first.GetGroups())
        ASSERT_TRUE(group->WriteXml(writer));
    writer.WriteNarrow("</cricut_data>\n");
    ASSERT_TRUE(writer.Close());
    const std::string written(reinterpret_cast<const char*>(writer.GetBuffer()), writer.GetLength());
    // The source glyph gave no id, y, slant, skew or shadow_size; they are written all the same,
    // with the values the object holds.
    EXPECT_NE(written.find("<glyph id=\"0\" x=\"0\" y=\"0\" w=\"1.5\" h=\"0.75\" slant=\"0\" angle=\"30\" skew=\"30\" "
                           "flip=\"true\" weld=\"false\" keep_aspect_ratio=\"false\" style=\"normal\" "
                           "shadow_size=\"3\" libname=\"Script\" "),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("<font name=\"\" bold=\"false\" italic=\"false\" >\n</font>\n"), std::string::npos);
    // The flipped glyph's outline is written as it was read (mirrored, its first point would be 1000).
    EXPECT_NE(written.find("<pt x=\"0\" y=\"0\" t=\"c\" />\n"), std::string::npos);
    // The count is 3 because the first group holds two glyphs and a shape.
    EXPECT_NE(written.find("<group_data total_obj=\"3\" x=\"1\" "), std::string::npos);

    const std::filesystem::path file = TestFolder() / "content.xml";
    WriteFileText(file, written);
    const int lint = RunXmllint(file);
    // A result of -1 leaves this check out, and the test goes on with the second read.
    if (lint != -1) {
        EXPECT_EQ(lint, 0) << written;
    }

    CZR_CricutContentReader second;
    ASSERT_TRUE(ReadContent(written, second));
    // 12 is not the default height of 6, so the mat size really came through the written text.
    EXPECT_EQ(second.GetMatHeight(), 12);
    const auto before = PlacedPoints(first);
    const auto after = PlacedPoints(second);
    ASSERT_EQ(before.size(), after.size());
    // Keeps two empty or nearly empty lists from passing as equal.
    ASSERT_GT(before.size(), 20u);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(before[i].first, after[i].first, 1e-3) << i;
        EXPECT_NEAR(before[i].second, after[i].second, 1e-3) << i;
    }
    EXPECT_TRUE(second.GetGroups()[0]->GetChildren()[0]->GetLibraryName().EqualsAnsi("Script"));
    EXPECT_TRUE(second.GetGroups()[1]->IsWelded());
}

} // namespace unity_LegacyReaderTest
