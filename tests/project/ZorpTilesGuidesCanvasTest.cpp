// The page elements of tiles, guides and the canvas.

#include "core/XmlReader.h"
#include "document/NuboObjectCanvas.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboTileLayout.h"
#include "project/NuboZorpV3.h"
#include "project/NuboZorpV4.h"
#include "project/NuboZorpV5.h"
#include "tests/project/ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace unity_ZorpTilesGuidesCanvasTest {

namespace {

// Checks how the version readers turn the tiles, guides and canvas elements into the state of a
// page. Each test makes a document, parses a short XML string, calls ReadTiles, ReadGuides or
// ReadCanvas on the page and then inspects what it holds. IsPartlyRead is the second result to
// watch: the calls succeed even when values were replaced or elements left out, and this flag
// tells the difference. The canvas tests mostly go through CanvasReader, which replaces the
// reading of objects, while TileText turns a tile list into a string the tables can compare.
std::string TileText(const CZR_NuboTileLayout& layout)
{
    std::string text;
    for (const auto& tile : layout.GetTiles())
        text += "(" + std::to_string(tile->left) + "," + std::to_string(tile->top) + "," + std::to_string(tile->right) +
                "," + std::to_string(tile->bottom) + (tile->active ? ")" : " out)");
    return text;
}

TEST(ZorpTiles, ReadingTheTilesElement)
{
    // One row of the table: the element to read, then the layout expected afterwards. An attribute
    // that is absent leads to the plain values, 1 for the counts and 1.0 for the sizes.
    struct Case {
        const char* element;
        // A mode is 0 for "even", 1 for "fixed" and 2 for anything else. The words are matched
        // with their case, so "Even" gives 2. A count above 1000 is cut to 1000 and marks the read
        // as partial, whereas -5 passes unchanged.
        int32_t columnMode, rowMode, columnCount, rowCount;
        // A size must be finite: "nan" and "1e400", which is too large for a double, both leave
        // 1.0 and mark the read as partial.
        double columnSize, rowSize;
        // Edges are read the way C reads integers with a free base: "-0x10" is -16, "012" is octal
        // 10, "7px" stops at 7, and 99999999999 is held at 2147483647. A tile counts as active
        // unless told otherwise, and "TRUE" is accepted in capitals.
        const char* tiles;
        bool partly;
    } cases[] = {
        {"<tiles col_type=\"fixed\" row_type=\"even\" col_even=\"3\" />", 1, 0, 3, 1, 1.0, 1.0, "", false},
        {"<tiles col_type=\"Even\" row_type=\"\" />", 2, 2, 1, 1, 1.0, 1.0, "", false},
        {"<tiles><tile /></tiles>", 2, 2, 1, 1, 1.0, 1.0, "(0,0,0,0)", false},
        {"<tiles><tile l=\"1\" t=\"2\" r=\"3\" b=\"4\" active=\"false\" /><other /><tile active=\"TRUE\" /></tiles>", 2,
         2, 1, 1, 1.0, 1.0, "(1,2,3,4 out)(0,0,0,0)", false},
        {"<tiles><tile l=\"99999999999\" t=\"-0x10\" r=\"012\" b=\"7px\" /></tiles>", 2, 2, 1, 1, 1.0, 1.0,
         "(2147483647,-16,10,7)", false},
        {"<tiles col_even=\"2000000000\" row_even=\"-5\" />", 2, 2, 1000, -5, 1.0, 1.0, "", true},
        {"<tiles col_fixed=\"nan\" row_fixed=\"1e400\" />", 2, 2, 1, 1, 1.0, 1.0, "", true},
        {"<tiles col_fixed=\"2.5\" row_fixed=\"0.004\" />", 2, 2, 1, 1, 2.5, 0.004, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        auto document = MakeDocument(1);
        CZR_NuboPage& page = *document->GetPage(0);
        CZR_NuboTileLayout& layout = page.GetTileLayout();
        // The layout starts with a mode and a tile of its own, so a row that expects no tiles
        // proves that the old one was removed and not just that none was added.
        layout.columnMode = layout.rowMode = kTileModeCustom;
        layout.SetSingleTile({0, 0, 960, 960});
        CZR_XmlReader xml;
        CZR_NuboZorpV4 zorp;
        // Succeeds for each row, including those with unusable values; only the partial flag sets
        // them apart.
        EXPECT_TRUE(zorp.ReadTiles(page, ParseElement(xml, c.element)));
        EXPECT_EQ(layout.columnMode, c.columnMode);
        EXPECT_EQ(layout.rowMode, c.rowMode);
        EXPECT_EQ(layout.columnCount, c.columnCount);
        EXPECT_EQ(layout.rowCount, c.rowCount);
        EXPECT_EQ(layout.columnSize, c.columnSize);
        EXPECT_EQ(layout.rowSize, c.rowSize);
        EXPECT_EQ(TileText(layout), c.tiles) << "the stored tiles replace every tile";
        EXPECT_EQ(zorp.IsPartlyRead(), c.partly);
        // Each tile points back to its layout, and the tiles made by the reader must have that
        // pointer set too.
        for (const auto& tile : layout.GetTiles())
            EXPECT_EQ(tile->owner, &layout);
    }
}

// Reads through version three. "yes" does not count as true, so the row overlap stays off, and the
// infinite overlap width becomes 0.0 and marks the read as partial.
TEST(ZorpTiles, OverlapsAndVersions)
{
    auto document = MakeDocument(1);
    CZR_NuboPage& page = *document->GetPage(0);
    CZR_XmlReader xml;
    CZR_NuboZorpV3 zorp;
    EXPECT_TRUE(zorp.ReadTiles(
        page, ParseElement(xml, "<tiles col_overlap=\"true\" col_overlap_inch=\"0.5\" row_overlap=\"yes\" "
                                "row_overlap_inch=\"inf\" />")));
    const CZR_NuboTileLayout& layout = page.GetTileLayout();
    EXPECT_EQ(layout.columnOverlapOn, 1);
    EXPECT_EQ(layout.columnOverlap, 0.5);
    EXPECT_EQ(layout.rowOverlapOn, 0);
    EXPECT_EQ(layout.rowOverlap, 0.0);
    EXPECT_TRUE(zorp.IsPartlyRead());
    EXPECT_EQ(layout.margin, 0.1) << "the margin is not stored";
}

TEST(ZorpTiles, TheNumberOfTilesReadIsBounded)
{
    std::string element = "<tiles>";
    // The loop includes its upper bound, so the element holds exactly one tile more than the
    // limit.
    for (size_t i = 0; i <= CZR_NuboZorp::kMostTiles; ++i)
        element += "<tile/>";
    element += "</tiles>";
    auto document = MakeDocument(1);
    CZR_XmlReader xml;
    CZR_NuboZorpV4 zorp;
    EXPECT_TRUE(zorp.ReadTiles(*document->GetPage(0), ParseElement(xml, element)));
    // The surplus tile is left out while those within the limit are kept, so the element is not
    // refused as a whole.
    EXPECT_EQ(document->GetPage(0)->GetTileLayout().GetTileCount(), CZR_NuboZorp::kMostTiles);
    EXPECT_TRUE(zorp.IsPartlyRead());
}

TEST(ZorpGuides, DirectionsAndValues)
{
    auto document = MakeDocument(1);
    CZR_NuboPage& page = *document->GetPage(0);
    // A guide that is there before the read, to show that the reader appends. It stays at index 0,
    // so the horizontal guides of the file begin at index 1.
    page.GetSnapGuides()->guides.horizontal.push_back(std::make_unique<CZR_NuboGuideline>());
    CZR_XmlReader xml;
    CZR_NuboZorpV5 zorp;
    EXPECT_TRUE(
        zorp.ReadGuides(page, ParseElement(xml, "<guides>"
                                                "<guide d=\"v\" x=\"1.5\" y=\"nan\" a=\"30\" l=\"true\" v=\"false\"/>"
                                                "<guide d=\"x\" n=\"Fold\" c=\"cmyk;0;1;0;0\"/>"
                                                "<guide d=\"\"/>"
                                                "<guide d=\"H\"/>"
                                                "<guide/>"
                                                "<guide d=\"h\" c=\"rgb;1;0\"/>"
                                                "<line d=\"h\"/>"
                                                "</guides>")));
    const GuidelineLists& guides = page.GetSnapGuides()->guides;
    // The six guide elements give four vertical and two horizontal guides, and the line element is
    // ignored. With the guide added beforehand that makes three horizontal ones.
    ASSERT_EQ(guides.vertical.size(), 4u);
    ASSERT_EQ(guides.horizontal.size(), 3u) << "the lists are not emptied first";
    const CZR_NuboGuideline& first = *guides.vertical[0];
    EXPECT_EQ(first.direction, kGuideVertical);
    EXPECT_EQ(first.x, 1.5);
    // The "nan" in the file is replaced with 0, while the other values of the same guide are kept.
    EXPECT_EQ(first.y, 0.0);
    EXPECT_EQ(first.angle, 30.0);
    EXPECT_TRUE(first.locked);
    EXPECT_FALSE(first.visible);
    // This is the guide with the direction "x", so an unknown letter makes a vertical guide and
    // does not discard the element.
    EXPECT_EQ(guides.vertical[1]->name.ToUtf8String(), "Fold");
    EXPECT_EQ(guides.vertical[1]->color.kind, ColorValue::KindCmyk);
    EXPECT_EQ(guides.horizontal[1]->direction, kGuideHorizontal);
    // "rgb;1;0" lacks its third part. The colour is then not taken over in pieces: blue still has
    // the 1.0 of the default.
    EXPECT_EQ(guides.horizontal[2]->color.blue, 1.0) << "an incomplete colour leaves the default";
    EXPECT_TRUE(zorp.IsPartlyRead());
}

TEST(ZorpGuides, TheNumberOfGuidesIsBounded)
{
    std::string element = "<guides>";
    // Goes five beyond the limit and alternates two forms of the element, one with a direction and
    // one without.
    for (size_t i = 0; i < CZR_NuboZorp::kMostGuides + 5; ++i)
        element += i % 2 ? "<guide d=\"v\"/>" : "<guide/>";
    element += "</guides>";
    auto document = MakeDocument(1);
    CZR_XmlReader xml;
    CZR_NuboZorpV5 zorp;
    EXPECT_TRUE(zorp.ReadGuides(*document->GetPage(0), ParseElement(xml, element)));
    const GuidelineLists& guides = document->GetPage(0)->GetSnapGuides()->guides;
    // The limit applies to both lists together, not to each of them.
    EXPECT_EQ(guides.horizontal.size() + guides.vertical.size(), CZR_NuboZorp::kMostGuides);
    EXPECT_TRUE(zorp.IsPartlyRead());
}

// A version-5 reader whose object lists hold a canvas object for <group_canvas/> and a group for
// <group/>, standing in for the object elements.
class CanvasReader : public CZR_NuboZorpV5 {
public:
    // ReadCanvas reaches this override through the virtual call, so the canvas tests depend on the
    // order of the children and not on how real objects are read. Elements with other names are
    // passed over, and the result is true even if nothing was added.
    bool ReadObjects(CZR_NuboObject& parent, const XmlValue& element) override
    {
        XmlChildList children;
        children.Attach(element.node);
        for (int32_t i = 0; i < children.count; ++i) {
            XmlValue child;
            WideStringBuffer name;
            if (!children.GetChild(i, child) || !child.GetName(name))
                continue;
            if (name.Equals(u"group_canvas", true))
                parent.AddChild(std::make_unique<CZR_NuboObjectCanvas>());
            else if (name.Equals(u"group", true))
                parent.AddChild(std::make_unique<CZR_NuboObjectGroup>());
        }
        return true;
    }
};

TEST(ZorpCanvas, TheDescriptionIsReadAndApplied)
{
    // One row: the attributes of the canvas element and the description expected from them. Width
    // and height are 1.0 and the angle is 0 where nothing usable is given.
    struct Case {
        const char* attributes;
        // A width of 0.05 is too small and leaves 1.0 without marking the read as partial, unlike
        // "inf". Angles are brought into one turn: -90 becomes 270 and 720 becomes 0.
        double width, height, angle;
        int32_t style;
        // Counts the values that differ from their defaults after reading. An angle of 720 ends at
        // 0 and adds nothing, nor does a fill colour of 0.9 in each part, but red adds one. The
        // two names are set in every row and never count.
        int32_t changes;
        bool partly;
    } cases[] = {
        {"w=\"0.05\" h=\"3\"", 1.0, 3.0, 0.0, 0, 1, false},
        {"a=\"-90\"", 1.0, 1.0, 270.0, 0, 1, false},
        {"a=\"720\"", 1.0, 1.0, 0.0, 0, 0, false},
        {"a=\"-0.0000001\"", 1.0, 1.0, 359.9999999, 0, 1, false},
        {"a=\"nan\" w=\"inf\"", 1.0, 1.0, 0.0, 0, 0, true},
        {"st=\"f\" x=\"2\" y=\"1e-3\"", 1.0, 1.0, 0.0, 1, 3, false},
        {"st=\"q\" kr=\"true\" fh=\"true\" fv=\"false\" ufc=\"false\"", 1.0, 1.0, 0.0, 0, 3, false},
        {"fc=\"rgb;0.9;0.9;0.9\"", 1.0, 1.0, 0.0, 0, 0, false},
        {"fc=\"rgb;1;0;0\" id=\"7\" nm=\"x\" lib=\"y\"", 1.0, 1.0, 0.0, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto document = MakeDocument(1);
        CZR_NuboPage& page = *document->GetPage(0);
        CZR_XmlReader xml;
        CanvasReader zorp;
        // The canvas object comes first among the children, which is the condition for the page to
        // take it over.
        EXPECT_TRUE(zorp.ReadCanvas(
            page, ParseElement(xml, std::string("<canvas ") + c.attributes + " vn=\"Mat\" sn=\"12x12\">" +
                                        "<objects><group_canvas/><group/></objects></canvas>")));
        ASSERT_TRUE(page.GetCanvas());
        const CZR_NuboCanvasInfo& info = page.GetCanvas()->GetCanvasInfo();
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        // Compared with a tolerance because bringing an angle into range can round; the two checks
        // after it hold the range exactly, with 360 itself excluded.
        EXPECT_NEAR(info.angle, c.angle, 1e-9);
        EXPECT_GE(info.angle, 0.0);
        EXPECT_LT(info.angle, 360.0);
        EXPECT_EQ(info.style, c.style);
        EXPECT_EQ(info.changeCount, c.changes);
        EXPECT_EQ(info.id, 0) << "the id is not read";
        EXPECT_EQ(info.firstName.ToUtf8String(), "Mat");
        EXPECT_EQ(info.secondName.ToUtf8String(), "12x12");
        EXPECT_EQ(zorp.IsPartlyRead(), c.partly);
    }
}

TEST(ZorpCanvas, HugeAnglesAreBroughtIntoOneTurnAtOnce)
{
    // Values this large rule out taking off one turn at a time: in a double, 1e300 minus 360 is
    // 1e300 again, so such a loop would never end. The negative value has to come up into the
    // range as well.
    for (const char* angle : {"1e300", "-1e300", "1.7976931348623157e308", "3600000000000000000000"}) {
        SCOPED_TRACE(angle);
        auto document = MakeDocument(1);
        CZR_XmlReader xml;
        CanvasReader zorp;
        zorp.ReadCanvas(*document->GetPage(0), ParseElement(xml, std::string("<canvas a=\"") + angle +
                                                                     "\"><objects><group_canvas/></objects></canvas>"));
        ASSERT_TRUE(document->GetPage(0)->GetCanvas());
        const double read = document->GetPage(0)->GetCanvas()->GetCanvasInfo().angle;
        EXPECT_GE(read, 0.0);
        EXPECT_LT(read, 360.0);
    }
}

TEST(ZorpCanvas, OnlyACanvasObjectFirstBecomesThePagesCanvas)
{
    auto document = MakeDocument(1);
    CZR_NuboPage& page = *document->GetPage(0);
    page.SetCanvas(std::make_unique<CZR_NuboObjectCanvas>());
    // Remembered so that the loop can tell an untouched canvas from a new one with equal contents.
    CZR_NuboObjectCanvas* old = page.GetCanvas();
    CZR_XmlReader xml;
    // Four ways of having no canvas object in first place: another object before it, an empty
    // list, no list, and a list under a different element name.
    for (const char* objects :
         {"<objects><group/><group_canvas/></objects>", "<objects/>", "", "<other><group_canvas/></other>"}) {
        SCOPED_TRACE(objects);
        CanvasReader zorp;
        EXPECT_TRUE(zorp.ReadCanvas(page, ParseElement(xml, std::string("<canvas w=\"5\">") + objects + "</canvas>")));
        EXPECT_EQ(page.GetCanvas(), old);
        // The width of 5 must not reach the old canvas either; a description without its object is
        // dropped completely.
        EXPECT_EQ(old->GetCanvasInfo().width, 1.0);
    }
    // The version's own reader takes a canvas object in the first place, with the description.
    CZR_NuboZorpV5 plain;
    // From here on the canvas is fetched from the page again and not through old, since a
    // successful read may replace the object.
    EXPECT_TRUE(plain.ReadCanvas(
        page, ParseElement(xml, "<canvas w=\"5\"><objects><group_canvas srcpath=\"mat.svg\"/></objects></canvas>")));
    ASSERT_NE(page.GetCanvas(), nullptr);
    EXPECT_EQ(page.GetCanvas()->GetCanvasInfo().width, 5.0);
    // The source path comes from the group_canvas element and the width from the canvas element
    // around it, so both parts have to end up in the same object.
    EXPECT_EQ(page.GetCanvas()->GetSourcePath().GetString(), u"mat.svg");
    EXPECT_FALSE(plain.IsPartlyRead());
}

} // namespace

} // namespace unity_ZorpTilesGuidesCanvasTest
