// The SVG importer: the objects, sizes, names and appearance an import gives.

#include "core/FilePath.h"
#include "core/Gradient.h"
#include "document/LineStyle.h"
#include "document/NuboObjectDash.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectShape.h"
#include "formats/svg/SvgParser.h"
#include "tests/formats/FormatsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <sys/stat.h>

namespace unity_SvgImporterTest {

namespace {

class SvgImporter : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearLineStyleGroups();
        CZR_NuboLineStyleGroup* group = CreateUserLineStyleGroup();
        ASSERT_NE(group, nullptr);
        group->ResetToDefaults();
        m_savedResolution = SvgImportResolution;
        SvgImportResolution = 72.0;
    }
    void TearDown() override
    {
        SvgImportResolution = m_savedResolution;
        ClearLineStyleGroups();
    }

    // The import of a document around content, which must be a single shape.
    std::unique_ptr<CZR_NuboObject> ImportOne(const std::string& content, const std::string& rootAttributes = "",
                                              uint32_t flags = 0)
    {
        std::unique_ptr<CZR_NuboObject> result = ImportSvgText(SvgDocumentText(content, rootAttributes), flags);
        EXPECT_NE(result, nullptr) << content;
        if (result) {
            EXPECT_EQ(result->GetKind(), kObjectKindShape) << content;
        }
        return result;
    }

    double m_savedResolution = 72.0;
};

int32_t FillType(const CZR_NuboObject& object)
{
    int32_t type = -1;
    object.GetFillType(type);
    return type;
}

COLORREF FillColor(const CZR_NuboObject& object)
{
    COLORREF color = 0x12345678;
    object.GetFillColor(color);
    return color;
}

int32_t CutDrawType(const CZR_NuboObject& object)
{
    int32_t type = -1;
    object.GetCutDrawType(type);
    return type;
}

std::vector<double> DashLengths(const CZR_NuboObject& object)
{
    const CZR_NuboLineStyle* style = object.GetLineStyle();
    if (!style)
        return {};
    return std::vector<double>(style->lengths, style->lengths + style->count);
}

TEST_F(SvgImporter, ARectangleFileGivesOneShapeNamedAfterTheFileAtTheOrigin)
{
    const std::filesystem::path path = TestFolder() / "box.svg";
    WriteFileText(path, SvgDocumentText("<rect x='30' y='40' width='72' height='36'/>"));
    CZR_NuboObjectImporterSvg importer;
    std::unique_ptr<CZR_NuboObject> result = importer.Import(PathOf(path), 0);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetKind(), kObjectKindShape);
    EXPECT_EQ(NameOf(*result), "box.svg");
    EXPECT_EQ(result->GetLibrary().ToUtf8String(), "box.svg");
    EXPECT_DOUBLE_EQ(result->GetCurveBox().minX, 0.0);
    EXPECT_DOUBLE_EQ(result->GetCurveBox().minY, 0.0);
    EXPECT_DOUBLE_EQ(BoxWidth(*result), 96.0);
    EXPECT_DOUBLE_EQ(BoxHeight(*result), 48.0);
    // Rounded corners are not carried over: four corners and the closing anchor.
    EXPECT_EQ(result->OwnPathList().Count(), 1u);
    EXPECT_EQ(result->OwnPathList().SubPathAt(0)->NodeCount(), 5u);
}

TEST_F(SvgImporter, CompressedFilesImportAsTheirPlainText)
{
    const std::string svg =
        SvgDocumentText("<g><circle cx='10' cy='10' r='5'/><rect x='20' width='5' height='5'/></g>");
    const std::filesystem::path folder = TestFolder();
    WriteFileText(folder / "plain.svg", svg);
    WriteGzipFile(folder / "packed.svgz", svg);
    CZR_NuboObjectImporterSvg importer;
    std::unique_ptr<CZR_NuboObject> plain = importer.Import(PathOf(folder / "plain.svg"), 0);
    std::unique_ptr<CZR_NuboObject> packed = CZR_NuboObjectImporterSvg().Import(PathOf(folder / "packed.svgz"), 0);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(plain->GetChildCount(), packed->GetChildCount());
    EXPECT_EQ(plain->GetCurveBox(), packed->GetCurveBox());
    EXPECT_EQ(NameOf(*packed), "packed.svgz");
}

TEST_F(SvgImporter, UserUnitSizes)
{
    const struct {
        const char* rootAttributes;
        uint32_t flags;
        double resolution;
        double width; // of a rect 72 user units (or 10 in the viewBox cases) wide
        const char* rect;
    } cases[] = {
        {"", 0, 72.0, 96.0, "<rect width='72' height='1'/>"},
        {"", kImportUserUnits96, 72.0, 72.0, "<rect width='72' height='1'/>"},
        {"", kImportUserUnits72 | kImportUserUnits96, 90.0, 96.0, "<rect width='72' height='1'/>"},
        {"", 0, 90.0, 72.0 * 96.0 / 90.0, "<rect width='72' height='1'/>"},
        {"width='100mm' height='100mm' viewBox='0 0 100 100'", 0, 72.0, 37.795275590551,
         "<rect width='10' height='1'/>"},
        {"width='8.5in' height='11in' viewBox='0 0 612 792'", kImportUserUnits96, 96.0, 96.0,
         "<rect width='72' height='1'/>"},
        {"width='200' height='100' viewBox='0 0 100 50'", 0, 72.0, 20.0 * 96.0 / 72.0, "<rect width='10' height='1'/>"},
        {"width='5cm' height='5cm' viewBox='0 0 50 50'", 0, 96.0, 10.0 * 96.0 / 25.4, "<rect width='10' height='1'/>"},
    };
    for (const auto& c : cases) {
        SvgImportResolution = c.resolution;
        std::unique_ptr<CZR_NuboObject> result = ImportOne(c.rect, c.rootAttributes, c.flags);
        ASSERT_NE(result, nullptr);
        EXPECT_NEAR(BoxWidth(*result), c.width, 1e-6) << c.rootAttributes << " flags " << c.flags;
        // The program-wide resolution is the same after the import.
        EXPECT_DOUBLE_EQ(SvgImportResolution, c.resolution);
    }
}

TEST_F(SvgImporter, NonzeroFillsKeepTheSizeOfWhatTheyKeep)
{
    // Each outline reaches from 10 to 82 user units (96 document units at 72 to the inch, or twice
    // that through the viewBox), whatever the nonzero fill leaves out, keeps or unites.
    const struct {
        const char* name;
        const char* rootAttributes;
        const char* d;
        size_t subPaths;
        double width;
    } cases[] = {
        {"inner square of the outer's direction", "", "M10 10 H82 V40 H10 Z M20 20 H40 V30 H20 Z", 1, 96.0},
        {"inner square of the other direction", "", "M10 10 H82 V40 H10 Z M20 20 V30 H40 V20 Z", 2, 96.0},
        {"overlapping squares", "", "M10 10 H60 V40 H10 Z M40 20 H82 V30 H40 Z", 1, 96.0},
        {"curved outline with a triangle inside", "", "M10 30 C20 0 72 0 82 30 L82 40 L10 40 Z M30 32 L60 32 L60 38 Z",
         1, 96.0},
        {"through a viewBox", "width='200' height='100' viewBox='0 0 100 50'",
         "M10 10 H82 V40 H10 Z M20 20 H40 V30 H20 Z", 1, 192.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CZR_NuboObject> result = ImportOne(std::string("<path d='") + c.d + "'/>", c.rootAttributes);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->OwnPathList().Count(), c.subPaths);
        EXPECT_NEAR(BoxWidth(*result), c.width, 0.05);
    }
}

TEST_F(SvgImporter, PositionsAndTransforms)
{
    std::unique_ptr<CZR_NuboObject> kept = ImportOne(
        "<rect x='72' y='36' width='72' height='72' transform='translate(72 0) scale(0.5)'/>", "", kImportKeepPosition);
    ASSERT_NE(kept, nullptr);
    // (72, 36) scaled by 0.5 then moved by 72: (108, 18) user units, 4/3 document units each.
    EXPECT_DOUBLE_EQ(kept->GetCurveBox().minX, 144.0);
    EXPECT_DOUBLE_EQ(kept->GetCurveBox().minY, 24.0);
    EXPECT_DOUBLE_EQ(BoxWidth(*kept), 48.0);

    std::unique_ptr<CZR_NuboObject> nested = ImportSvgText(
        SvgDocumentText(
            "<g transform='translate(10 20)'><g transform='scale(2)'><rect x='1' y='1' width='3' height='3'/>"
            "<rect x='10' y='10' width='1' height='1'/></g></g>"),
        kImportKeepPosition | kImportUserUnits96);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->GetKind(), kObjectKindGroup);
    ASSERT_EQ(nested->GetChildCount(), 2u);
    const CZR_NuboObject& first = *nested->GetChild(0);
    EXPECT_DOUBLE_EQ(first.GetCurveBox().minX, 12.0);
    EXPECT_DOUBLE_EQ(first.GetCurveBox().minY, 22.0);
    EXPECT_DOUBLE_EQ(BoxWidth(first), 6.0);
    // The objects keep their place through a later refresh of the tree.
    nested->Refresh(0);
    EXPECT_DOUBLE_EQ(nested->GetChild(0)->GetCurveBox().minX, 12.0);
    EXPECT_DOUBLE_EQ(nested->GetChild(1)->GetCurveBox().minY, 40.0);
}

TEST_F(SvgImporter, RoleSuffixesOfIds)
{
    const struct {
        const char* id;
        const char* name;
        int32_t cutDraw;
        std::vector<double> dashes;
    } cases[] = {
        {"cut1.DRAW", "cut1", kCutDrawDraw, {}},
        {"a.P2CP.x", "a", kCutDrawPrintCutPrint, {}},
        {"b.P2CC", "b", kCutDrawPrintCutCut, {}},
        {"s.SCORE", "s", kCutDrawCut, {4, 4}},
        {"p.PERF.3.6", "p", kCutDrawCut, {4, 8}},
        {"q.PERF", "q", kCutDrawCut, {4, 4}},
        {"z.PERF.0.6", "z", kCutDrawCut, {4, 4}},
        // More than 31 digits count as no number.
        {"long.PERF.12345678901234567890123456789012.3", "long", kCutDrawCut, {4, 4}},
        // The first suffix of the table found anywhere counts; the name runs up to it.
        {"x.DRAW.SCORE", "x.DRAW", kCutDrawCut, {4, 4}},
        {"plain", "plain", kCutDrawCut, {}},
        // Names of any length and of any script come through whole.
        {"a23456789b123456789c123456789d123456789e123456789f123456789g123",
         "a23456789b123456789c123456789d123456789e123456789f123456789g123", kCutDrawCut, {}},
        {"a23456789b123456789c123456789d123456789e123456789f123456789g123456789.DRAW",
         "a23456789b123456789c123456789d123456789e123456789f123456789g123456789", kCutDrawDraw, {}},
        {"caf\xc3\xa9", "caf\xc3\xa9", kCutDrawCut, {}},
        {"\xe6\x9c\xa8.P2CC", "\xe6\x9c\xa8", kCutDrawPrintCutCut, {}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CZR_NuboObject> result = ImportSvgText(SvgDocumentText(
            std::string("<g><rect id='") + c.id + "' width='5' height='5'/><rect x='9' width='1' height='1'/></g>"));
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(result->GetChildCount(), 2u) << c.id;
        const CZR_NuboObject& shape = *result->GetChild(0);
        EXPECT_EQ(NameOf(shape), c.name) << c.id;
        EXPECT_EQ(CutDrawType(shape), c.cutDraw) << c.id;
        EXPECT_EQ(DashLengths(shape), c.dashes) << c.id;
    }
    std::unique_ptr<CZR_NuboObject> wide = ImportOne("<rect id='w.PERF.72.144' width='5' height='5'/>");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(DashLengths(*wide), (std::vector<double>{96, 192}));
    // A 31-digit number is still read.
    std::unique_ptr<CZR_NuboObject> most =
        ImportOne("<rect id='m.PERF.1234567890123456789012345678901.3' width='5' height='5'/>");
    ASSERT_NE(most, nullptr);
    EXPECT_GT(DashLengths(*most).at(0), 1e30);
    // Equal line styles are shared through the user's group.
    std::unique_ptr<CZR_NuboObject> two = ImportSvgText(
        SvgDocumentText("<rect id='a.SCORE' width='5' height='5'/><rect id='b.SCORE' x='9' width='5' height='5'/>"));
    ASSERT_EQ(two->GetChildCount(), 2u);
    EXPECT_EQ(two->GetChild(0)->GetLineStyle(), two->GetChild(1)->GetLineStyle());
}

TEST_F(SvgImporter, RegistrationMarksAreLeftOut)
{
    std::unique_ptr<CZR_NuboObject> result = ImportSvgText(
        SvgDocumentText("<rect id='m.REGMARKS' width='500' height='500'/><rect x='10' y='10' width='5' height='5'/>"
                        "<rect x='30' y='10' width='5' height='5'/>"));
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->GetChildCount(), 2u);
    for (const auto& child : result->GetChildren())
        EXPECT_EQ(NameOf(*child), "");
    // Alone, the marks leave nothing.
    EXPECT_EQ(ImportSvgText(SvgDocumentText("<rect id='only.REGMARKS' width='5' height='5'/>")), nullptr);
    // Marks that draw nothing are forgotten safely.
    std::unique_ptr<CZR_NuboObject> undrawn = ImportSvgText(SvgDocumentText(
        "<path id='e.REGMARKS' d='M0 0'/><rect width='5' height='5'/><rect x='9' width='1' height='1'/>"));
    ASSERT_NE(undrawn, nullptr);
    EXPECT_EQ(undrawn->GetChildCount(), 2u);
}

TEST_F(SvgImporter, GroupsWithOneChildDissolve)
{
    std::unique_ptr<CZR_NuboObject> result = ImportSvgText(SvgDocumentText(
        "<g id='outer'><g id='solo'><rect id='r' width='5' height='5'/></g><rect x='9' width='1' height='1'/></g>"
        "<g id='empty'><text>t</text></g>"));
    ASSERT_NE(result, nullptr);
    // The root folder had one child (outer), which takes the root's place.
    EXPECT_EQ(result->GetKind(), kObjectKindGroup);
    ASSERT_EQ(result->GetChildCount(), 2u);
    EXPECT_EQ(result->GetChild(0)->GetKind(), kObjectKindShape);
    EXPECT_EQ(NameOf(*result->GetChild(0)), "solo");
}

TEST_F(SvgImporter, TextAndOtherUndrawnElementsGiveNothing)
{
    for (const char* content :
         {"<text x='1' y='1'>Hello</text>", "<path d='M10 10'/>", "<path d='M0 0 Z'/>",
          "<rect width='5' height='5' visibility='hidden'/>", "<rect width='5' height='5' display='none'/>",
          "<defs><rect width='5'/></defs>", "<linearGradient/>",
          "<image width='5' height='5' xlink:href='data:image/svg+xml;base64,PHN2Zy8+'/>"})
        EXPECT_EQ(ImportSvgText(SvgDocumentText(content)), nullptr) << content;
    EXPECT_EQ(ImportSvgText("not xml at all"), nullptr);
    EXPECT_EQ(ImportSvgText(""), nullptr);
}

TEST_F(SvgImporter, FillStrokeAndDashes)
{
    std::unique_ptr<CZR_NuboObject> red =
        ImportOne("<rect width='5' height='5' fill='#ff0000' fill-opacity='0.5' stroke='blue' stroke-width='5'/>");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(FillType(*red), kFillColor);
    EXPECT_EQ(FillColor(*red), 0x0000FFu);
    double alpha = 0.0;
    red->GetFillAlpha(alpha);
    EXPECT_DOUBLE_EQ(alpha, 0.5);
    COLORREF stroke = 0;
    red->GetStrokeColor(stroke);
    EXPECT_EQ(stroke, 0xFF0000u);
    double width = 0.0;
    red->GetStrokeWidth(width);
    EXPECT_DOUBLE_EQ(width, 5.0 * 96.0 / 72.0); // five user units of 1/72 inch

    std::unique_ptr<CZR_NuboObject> none = ImportOne("<rect width='5' height='5' fill='none'/>");
    EXPECT_EQ(FillType(*none), kFillNone);
    EXPECT_EQ(FillColor(*none), 0xFFFFFFu);
    int32_t strokeType = -1;
    none->GetStrokeType(strokeType);
    EXPECT_EQ(strokeType, kStrokeNone);

    // Inherited from the group; currentColor fills black.
    std::unique_ptr<CZR_NuboObject> inherited = ImportSvgText(SvgDocumentText(
        "<g fill='lime'><rect width='5' height='5'/><rect x='9' width='5' height='5' fill='currentColor'/></g>"));
    ASSERT_EQ(inherited->GetChildCount(), 2u);
    EXPECT_EQ(FillColor(*inherited->GetChild(0)), 0x00FF00u);
    EXPECT_EQ(FillColor(*inherited->GetChild(1)), 0u);

    std::unique_ptr<CZR_NuboObject> dashed =
        ImportOne("<rect width='5' height='5' stroke-dasharray='0.5 3 2'/>", "", kImportUserUnits96);
    const CZR_NuboLineStyle* style = dashed->GetLineStyle();
    ASSERT_NE(style, nullptr);
    EXPECT_TRUE(style->custom);
    EXPECT_EQ(DashLengths(*dashed), (std::vector<double>{1, 3, 2, 1, 3, 2}));

    std::string many;
    for (int i = 1; i <= 40; ++i)
        many += std::to_string(i) + " ";
    std::unique_ptr<CZR_NuboObject> long_ =
        ImportOne("<rect width='5' height='5' stroke-dasharray='" + many + "'/>", "", kImportUserUnits96);
    const std::vector<double> kept = DashLengths(*long_);
    ASSERT_EQ(kept.size(), 32u);
    EXPECT_DOUBLE_EQ(kept.front(), 1.0);
    EXPECT_DOUBLE_EQ(kept.back(), 32.0);
}

// A stroke comes in as wide as other programs draw it on the page: its user units under the
// transforms around it (a non-uniform scale widens a line by the scale across it), with its cap,
// join and miter limit; dashes scale with it.
TEST_F(SvgImporter, StrokesComeInAsWideAsTheyAreDrawn)
{
    const struct {
        const char* content;
        const char* rootAttributes;
        double width;
        int32_t cap;
        int32_t join;
        double miter;
    } cases[] = {
        {"<path d='M0 0 H10' stroke='black' stroke-width='3'/>", "", 3.0, 0, 0, 4.0},
        {"<path d='M0 0 H10' stroke='black' stroke-width='3' transform='scale(2)'/>", "", 6.0, 0, 0, 4.0},
        {"<g transform='scale(1.8)'><path d='M0 0 H10' stroke='black'/></g>", "", 1.8, 0, 0, 4.0},
        {"<path d='M0 0 H10' stroke='black' stroke-width='2' transform='scale(4 1)'/>", "", 2.0, 0, 0, 4.0},
        {"<path d='M0 0 V10' stroke='black' stroke-width='2' transform='scale(4 1)'/>", "", 8.0, 0, 0, 4.0},
        {"<path d='M0 0 H10' stroke='black' stroke-width='2'/>", "width='200' height='100' viewBox='0 0 100 50'",
         4.0, 0, 0, 4.0},
        {"<path d='M0 0 H10' stroke='black' stroke-width='1mm'/>", "", 96.0 / 25.4, 0, 0, 4.0},
        {"<g stroke='black' stroke-width='4' stroke-linecap='round'><path d='M0 0 H10' stroke-linejoin='bevel' "
         "stroke-miterlimit='7'/></g>",
         "", 4.0, 1, 2, 7.0},
        {"<path d='M0 0 H10' stroke='url(#none) red' stroke-linecap='square' stroke-linejoin='round' "
         "stroke-miterlimit='0.5'/>",
         "", 1.0, 2, 1, 4.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        std::unique_ptr<CZR_NuboObject> shape = ImportOne(c.content, c.rootAttributes, kImportUserUnits96);
        ASSERT_NE(shape, nullptr);
        double width = 0.0;
        int32_t cap = -1;
        int32_t join = -1;
        double miter = 0.0;
        shape->GetStrokeWidth(width);
        shape->GetLineCap(cap);
        shape->GetLineJoin(join);
        shape->GetMiterLimit(miter);
        EXPECT_NEAR(width, c.width, 1e-9);
        EXPECT_EQ(cap, c.cap);
        EXPECT_EQ(join, c.join);
        EXPECT_DOUBLE_EQ(miter, c.miter);
    }
    // A line of no width is drawn by no program: no stroke, the outline kept.
    std::unique_ptr<CZR_NuboObject> none =
        ImportOne("<rect width='5' height='5' fill='red' stroke='black' stroke-width='0'/>", "", kImportUserUnits96);
    ASSERT_NE(none, nullptr);
    int32_t strokeType = -1;
    none->GetStrokeType(strokeType);
    EXPECT_EQ(strokeType, kStrokeNone);
    std::unique_ptr<CZR_NuboObject> dashed = ImportOne(
        "<path d='M0 0 H50' stroke='black' stroke-dasharray='2 3' transform='scale(2)'/>", "", kImportUserUnits96);
    ASSERT_NE(dashed, nullptr);
    EXPECT_EQ(DashLengths(*dashed), (std::vector<double>{4, 6}));
    // An offset turns the pattern to where it lands. Within a dash, the dash's rest comes first
    // and its first piece last, joined to the rest across a gap too short to see; at a gap's
    // start, the dash before it ends with a piece of that length first. Within a gap, such a
    // piece, the gap's rest, and the gap's first part last.
    const struct {
        const char* offset;
        std::vector<double> lengths;
    } offsets[] = {
        {"5", {8, 3, 2, 3}},
        {"-11", {8, 3, 2, 3}},
        {"16", {2, 3, 8, 3}},
        {"9", {4, 3, 2, 3, 3.999, 0.001}},
        {"2", {0.001, 3, 8, 3, 1.998, 0.001}},
        {"4", {0.001, 0.999, 8, 3, 2, 2}},
        {"3", {0.001, 1.999, 8, 3, 2, 1}},
        {"5.5", {8, 3, 2, 3}}, // half a length into a dash is too short a piece to stand alone
    };
    for (const auto& o : offsets) {
        std::unique_ptr<CZR_NuboObject> shifted =
            ImportOne(std::string("<path d='M0 0 H50' stroke='black' stroke-dasharray='2 3 8 3' stroke-dashoffset='") +
                          o.offset + "'/>",
                      "", kImportUserUnits96);
        ASSERT_NE(shifted, nullptr);
        const std::vector<double> lengths = DashLengths(*shifted);
        ASSERT_EQ(lengths.size(), o.lengths.size()) << o.offset;
        for (size_t i = 0; i < lengths.size(); ++i)
            EXPECT_NEAR(lengths[i], o.lengths[i], 1e-9) << o.offset << " at " << i;
    }
}

// What the cut makes of an offset dash pattern: the pieces along a straight line are the dashes
// SVG draws there, a dash parted by the pattern's join counted whole.
TEST_F(SvgImporter, AnOffsetDashPatternCutsTheDashesTheFileDraws)
{
    const struct {
        const char* pattern;
        std::vector<double> lengths;
        double offset;
    } cases[] = {
        {"10 5", {10, 5}, 0},       {"10 5", {10, 5}, 4},      {"10 5", {10, 5}, -7},     {"10 5", {10, 5}, 10},
        {"10 10", {10, 10}, 5},     {"2 3 8 3", {2, 3, 8, 3}, 9}, {"2 3 8 3", {2, 3, 8, 3}, 2},
        {"6 2 1 2", {6, 2, 1, 2}, 37.5}, {"10 20", {10, 20}, 15}, {"2 3 8 3", {2, 3, 8, 3}, 4},
        {"2 3 8 3", {2, 3, 8, 3}, -12.5},
    };
    for (const auto& c : cases) {
        const std::string text = std::string(c.pattern) + " offset " + std::to_string(c.offset);
        std::unique_ptr<CZR_NuboObject> line = ImportOne(
            "<path d='M0 0 H100' stroke='black' stroke-dasharray='" + std::string(c.pattern) +
                "' stroke-dashoffset='" + std::to_string(c.offset) + "'/>",
            "", kImportUserUnits96);
        ASSERT_NE(line, nullptr) << text;
        CZR_NuboObjectDash dash;
        ASSERT_TRUE(dash.SetFromObject(line.get())) << text;
        // The pieces as spans of x, touching ones put together; a piece of no visible length is
        // the end of a dash that began before the line.
        std::vector<std::pair<double, double>> cut;
        for (const CZR_NuboSubPath* piece : dash.GetPathList(0)->SubPaths()) {
            double from = piece->FirstNode()->x, to = from;
            for (const auto& node : piece->Nodes()) {
                from = std::min(from, node->x);
                to = std::max(to, node->x);
            }
            if (!cut.empty() && from - cut.back().second < 0.01)
                cut.back().second = to;
            else if (to - from >= 0.01)
                cut.emplace_back(from, to);
        }
        // The dashes SVG draws: the pattern begun offset before the line's start.
        double period = 0.0;
        for (double length : c.lengths)
            period += length;
        std::vector<std::pair<double, double>> drawn;
        double at = -(std::fmod(c.offset, period) + (c.offset < 0 ? period : 0.0));
        for (size_t i = 0; at < 100.0; at += c.lengths[i], i = (i + 1) % c.lengths.size()) {
            if (i % 2 == 1 || at + c.lengths[i] <= 0.0)
                continue;
            drawn.emplace_back(std::max(at, 0.0), std::min(at + c.lengths[i], 100.0));
        }
        ASSERT_EQ(cut.size(), drawn.size()) << text;
        for (size_t i = 0; i < cut.size(); ++i) {
            EXPECT_NEAR(cut[i].first, drawn[i].first, 0.01) << text << " dash " << i;
            EXPECT_NEAR(cut[i].second, drawn[i].second, 0.01) << text << " dash " << i;
        }
    }
}

// transform-origin moves the point the transform turns and scales about (rsvg-convert of Debian 12
// reads no transform-origin, so the spelled-out transform is the reference).
TEST_F(SvgImporter, TransformOriginIsThePointTheTransformTurnsAbout)
{
    const struct {
        const char* withOrigin;
        const char* spelledOut;
    } cases[] = {
        {"transform='rotate(45)' transform-origin='70 55'", "transform='translate(70 55) rotate(45) translate(-70 -55)'"},
        {"transform='scale(1.5 2)' transform-origin='150px,60px'",
         "transform='translate(150 60) scale(1.5 2) translate(-150 -60)'"},
        {"transform='scale(2)' transform-origin='bad'", "transform='scale(2)'"},
        // Percentages and keywords measure on the viewport (300 by 200), in either order.
        {"transform='rotate(30)' transform-origin='50% 50%'", "transform='rotate(30 150 100)'"},
        {"transform='scale(2 3)' transform-origin='bottom 25%'",
         "transform='translate(75 200) scale(2 3) translate(-75 -200)'"},
        {"transform='rotate(90)' transform-origin='right'", "transform='rotate(90 300 100)'"},
        {"transform='rotate(90)' transform-origin='top'", "transform='rotate(90 150 0)'"},
        {"transform='rotate(90)' transform-origin='10% 20px 5px'", "transform='rotate(90 30 20)'"},
    };
    for (const auto& c : cases) {
        const std::string rect = "<rect x='40' y='40' width='60' height='30' ";
        std::unique_ptr<CZR_NuboObject> a =
            ImportOne(rect + c.withOrigin + "/>", "width='300' height='200'", kImportKeepPosition | kImportUserUnits96);
        std::unique_ptr<CZR_NuboObject> b =
            ImportOne(rect + c.spelledOut + "/>", "width='300' height='200'", kImportKeepPosition | kImportUserUnits96);
        ASSERT_TRUE(a && b) << c.withOrigin;
        EXPECT_NEAR(a->GetCurveBox().minX, b->GetCurveBox().minX, 1e-6) << c.withOrigin;
        EXPECT_NEAR(a->GetCurveBox().minY, b->GetCurveBox().minY, 1e-6) << c.withOrigin;
        EXPECT_NEAR(a->GetCurveBox().maxX, b->GetCurveBox().maxX, 1e-6) << c.withOrigin;
        EXPECT_NEAR(a->GetCurveBox().maxY, b->GetCurveBox().maxY, 1e-6) << c.withOrigin;
    }
}

// A gradient in bounding-box units (the default) spans the shape it fills; one in user units
// stays where the file puts it, percentages of the viewport.
TEST_F(SvgImporter, GradientUnitsPlaceTheGradient)
{
    const struct {
        const char* gradient;
        double x1, x2;
    } cases[] = {
        {"<linearGradient id='g'/>", 20.0, 120.0},
        {"<linearGradient id='g' x1='25%' x2='0.75'/>", 45.0, 95.0},
        {"<linearGradient id='g' gradientUnits='userSpaceOnUse' x1='5' x2='50%'/>", 5.0, 100.0},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CZR_NuboObject> result =
            ImportOne(std::string("<defs>") + c.gradient + "</defs><rect x='20' y='10' width='100' height='40' "
                                                           "fill='url(#g)'/>",
                      "width='200' height='100'", kImportKeepPosition | kImportUserUnits96);
        ASSERT_NE(result, nullptr);
        CZR_NuboGradient* gradient = nullptr;
        result->GetGradient(gradient);
        ASSERT_NE(gradient, nullptr) << c.gradient;
        EXPECT_NEAR(gradient->applied.start.x, c.x1, 1e-6) << c.gradient;
        EXPECT_NEAR(gradient->applied.end.x, c.x2, 1e-6) << c.gradient;
    }
}

TEST_F(SvgImporter, GradientFills)
{
    std::unique_ptr<CZR_NuboObject> result =
        ImportOne("<defs><linearGradient id='g' x1='0' y1='0' x2='10' y2='0' gradientTransform='scale(2)'>"
                  "<stop offset='0' stop-color='red'/><stop offset='1' stop-color='#0000ff' stop-opacity='0.5'/>"
                  "</linearGradient></defs><rect width='10' height='10' fill='url(#g)'/>");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(FillType(*result), kFillGradient);
    CZR_NuboGradient* gradient = nullptr;
    result->GetGradient(gradient);
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->type, kGradientLinear);
    ASSERT_EQ(gradient->GetStopCount(), 2u);
    EXPECT_EQ(gradient->GetStop(0)->color, 0x0000FFu);
    EXPECT_EQ(gradient->GetStop(1)->color, 0xFF0000u);
    EXPECT_FLOAT_EQ(gradient->GetStop(1)->opacity, 0.5f);

    std::unique_ptr<CZR_NuboObject> radial =
        ImportOne("<radialGradient id='r' cx='5' cy='5' r='5'><stop offset='0.3'/></radialGradient>"
                  "<circle cx='5' cy='5' r='5' fill='url(#r)'/>");
    ASSERT_NE(radial, nullptr);
    CZR_NuboGradient* round = nullptr;
    radial->GetGradient(round);
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->type, kGradientRadial);
    EXPECT_EQ(round->GetStopCount(), 1u);
}

TEST_F(SvgImporter, PatternFillsBecomeAGroupAndLeaveTheStacksBalanced)
{
    std::unique_ptr<CZR_NuboObject> result = ImportSvgText(SvgDocumentText(
        "<defs><pattern id='dots' patternUnits='userSpaceOnUse' width='10' height='20'><circle cx='2' cy='2' r='1' "
        "fill='green'/><circle cx='6' cy='2' r='1'/></pattern>"
        "</defs><g fill='red'><rect id='filled' width='20' height='20' fill='url(#dots)'/>"
        "<rect id='after' x='30' width='5' height='5'/></g>"));
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->GetChildCount(), 2u);
    CZR_NuboObject* wrapper = result->GetChild(0);
    EXPECT_EQ(wrapper->GetKind(), kObjectKindGroup);
    ASSERT_EQ(wrapper->GetChildCount(), 2u);
    EXPECT_EQ(NameOf(*wrapper->GetChild(0)), "filled");
    EXPECT_EQ(FillType(*wrapper->GetChild(0)), kFillNone);
    // The pattern's content group, tiled twice across the shape and clipped to it.
    const CZR_NuboObject* tiles = wrapper->GetChild(1);
    EXPECT_EQ(NameOf(*tiles), "<Pattern>");
    ASSERT_EQ(tiles->GetChildCount(), 2u);
    ASSERT_EQ(tiles->GetChild(0)->GetChildCount(), 2u);
    const CZR_NuboObject* content = tiles->GetChild(0)->GetChild(0);
    EXPECT_EQ(NameOf(*content), "dots");
    ASSERT_EQ(content->GetChildCount(), 1u);
    EXPECT_EQ(content->GetChild(0)->GetChildCount(), 2u);
    // The sibling after the pattern-filled element inherits the group's fill, not the pattern's.
    const CZR_NuboObject* after = result->GetChild(1);
    EXPECT_EQ(NameOf(*after), "after");
    EXPECT_EQ(FillType(*after), kFillColor);
    EXPECT_EQ(FillColor(*after), 0x0000FFu);
}

// The walk lets go of each shape of a large tree once it is drawn: a class rule applied
// afterwards that names one finds nothing (as it finds no paint in a shape), while gradients
// and pattern content stay for every element that uses them, in the page and in a pattern.
TEST_F(SvgImporter, ShapesLetGoDuringTheWalkLeavePaintsAndPatternsToLaterElements)
{
    // Rectangles without area make the tree large enough and give nothing.
    std::string filler = "<g>";
    for (size_t i = 0; i < zrsvgparser::CZR_SvgParser::kReleaseFromElements; ++i)
        filler += "<rect/>";
    filler += "</g>";
    std::unique_ptr<CZR_NuboObject> result = ImportSvgText(SvgDocumentText(
        filler + "<style>.named{fill:url(#first)} .graded{fill:url(#fade)}</style>"
        "<defs><linearGradient id='fade'><stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/>"
        "</linearGradient><pattern id='dots' width='1' height='1'><circle cx='2' cy='2' r='1'/><rect class='graded' width='1' "
        "height='1'/></pattern></defs><g fill='lime'><rect id='first' width='5' height='5'/>"
        "<rect id='named' class='named' x='10' width='5' height='5'/><rect class='graded' x='20' width='5' "
        "height='5'/><rect id='a' x='30' width='5' height='5' fill='url(#dots)'/><rect id='b' x='40' width='5' "
        "height='5' fill='url(#dots)'/></g>"));
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->GetChildCount(), 5u);
    EXPECT_EQ(FillColor(*result->GetChild(0)), 0x00FF00u);
    EXPECT_EQ(NameOf(*result->GetChild(1)), "named");
    // A shape is no paint server: the fill naming it paints nothing, as other readers draw it.
    EXPECT_EQ(FillType(*result->GetChild(1)), kFillNone);
    EXPECT_EQ(FillType(*result->GetChild(2)), kFillGradient);
    for (size_t i = 3; i < 5; ++i) {
        const CZR_NuboObject* wrapper = result->GetChild(i);
        ASSERT_EQ(wrapper->GetChildCount(), 2u) << i;
        // One tile covers the shape: the tiles' group holds the content once.
        const CZR_NuboObject* tiles = wrapper->GetChild(1);
        ASSERT_EQ(tiles->GetChildCount(), 2u) << i;
        ASSERT_EQ(tiles->GetChild(0)->GetChildCount(), 1u) << i;
        const CZR_NuboObject* content = tiles->GetChild(0)->GetChild(0);
        ASSERT_EQ(content->GetChildCount(), 1u) << i;
        ASSERT_EQ(content->GetChild(0)->GetChildCount(), 2u) << i;
        EXPECT_EQ(FillType(*content->GetChild(0)->GetChild(1)), kFillGradient) << i;
    }
}

TEST_F(SvgImporter, PatternsThatReferToThemselvesEnd)
{
    // The content inherits the element's paint, which is the pattern itself.
    std::unique_ptr<CZR_NuboObject> result = ImportSvgText(SvgDocumentText(
        "<pattern id='p'><rect width='2' height='2'/><rect x='3' width='2' height='2' fill='url(#q)'/></pattern>"
        "<pattern id='q'><rect width='1' height='1' fill='url(#p)'/></pattern>"
        "<rect width='20' height='20' fill='url(#p)' transform='translate(100 100)'/>"
        "<rect width='20' height='20' fill='url(#q)' transform='translate(200 100)'/>"));
    ASSERT_NE(result, nullptr);
}

TEST_F(SvgImporter, Arcs)
{
    // A half circle of radius 10 from (0, 10) to (20, 10) over the top.
    std::unique_ptr<CZR_NuboObject> half =
        ImportOne("<path d='M0 10 A10 10 0 0 1 20 10'/>", "", kImportKeepPosition | kImportUserUnits96);
    ASSERT_NE(half, nullptr);
    EXPECT_NEAR(half->GetCurveBox().minY, 0.0, 1e-6);
    EXPECT_NEAR(BoxWidth(*half), 20.0, 1e-9);
    // The radii grow to reach the end point.
    std::unique_ptr<CZR_NuboObject> small = ImportOne("<path d='M0 0 A1 1 0 0 1 20 0'/>", "", kImportUserUnits96);
    EXPECT_NEAR(BoxHeight(*small), 10.0, 1e-6);
    // A zero radius is a straight line; an arc ending where it starts is left out.
    std::unique_ptr<CZR_NuboObject> line = ImportOne("<path d='M0 0 A0 5 0 0 1 20 10'/>", "", kImportUserUnits96);
    ASSERT_EQ(line->OwnPathList().SubPathAt(0)->NodeCount(), 2u);
    EXPECT_EQ(ImportSvgText(SvgDocumentText("<path d='M5 5 A3 3 0 1 1 5 5'/>")), nullptr);
    // A full circle in two arcs.
    std::unique_ptr<CZR_NuboObject> circle =
        ImportOne("<path d='M0 10 A10 10 0 1 0 20 10 A10 10 0 1 0 0 10 Z'/>", "", kImportUserUnits96);
    EXPECT_NEAR(BoxWidth(*circle), 20.0, 1e-9);
    EXPECT_NEAR(BoxHeight(*circle), 20.0, 1e-6);
}

TEST_F(SvgImporter, NumbersThatAreNotFiniteLeaveTheirElementUndrawn)
{
    for (const std::string content : {"<rect width='1e999' height='5'/>", "<path d='M0 0 L1e999 5 L5 5'/>",
                                      "<rect width='5' height='5' transform='scale(1e300) scale(1e300)'/>",
                                      "<rect width='5' height='5' transform='matrix(1 0 0 1 1e999 0)'/>",
                                      "<path d='M0 0 A1e308 1e308 0 0 1 1e308 1e308'/>"})
        EXPECT_EQ(ImportSvgText(SvgDocumentText(content)), nullptr) << content;
    // A huge size over a tiny viewBox: the root draws nothing.
    EXPECT_EQ(ImportSvgText(SvgDocumentText("<rect width='5' height='5'/>", "width='1e300' viewBox='0 0 1e-300 1'")),
              nullptr);
    // Inside a group, only that group goes.
    std::unique_ptr<CZR_NuboObject> kept = ImportSvgText(SvgDocumentText(
        "<svg width='1e300mm' viewBox='0 0 1e-300 1'><rect width='5' height='5'/></svg><rect width='5' height='5'/>"));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetKind(), kObjectKindShape);
    EXPECT_DOUBLE_EQ(BoxWidth(*kept), 5.0 * 96.0 / 72.0);
    // A viewBox without area disables its element.
    EXPECT_EQ(ImportSvgText(SvgDocumentText("<rect width='5' height='5'/>", "viewBox='0 0 0 10'")), nullptr);
}

TEST_F(SvgImporter, ProbeAcceptsEveryRegularFileThatOpens)
{
    const std::filesystem::path folder = TestFolder();
    WriteFileText(folder / "text.txt", "hello");
    CZR_NuboObjectImporterSvg importer;
    EXPECT_TRUE(importer.Probe(PathOf(folder / "text.txt")));
    EXPECT_FALSE(importer.Probe(PathOf(folder / "missing.svg")));
    EXPECT_FALSE(importer.Probe(PathOf(folder)));
    ASSERT_EQ(mkfifo((folder / "fifo.svg").c_str(), 0600), 0);
    EXPECT_FALSE(importer.Probe(PathOf(folder / "fifo.svg")));
    EXPECT_EQ(importer.Import(PathOf(folder / "fifo.svg"), 0), nullptr);
    EXPECT_EQ(importer.Import(PathOf(folder / "text.txt"), 0), nullptr);
}

TEST_F(SvgImporter, MemoryImportsAreNotNamedAndHiddenGroupsStayHidden)
{
    std::unique_ptr<CZR_NuboObject> result =
        ImportSvgText(SvgDocumentText("<g visibility='hidden'><rect width='5' height='5' visibility='visible'/><rect "
                                      "x='9' width='1' height='1' visibility='visible'/></g>",
                                      "id='doc'"));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(NameOf(*result), "doc");
    // Both rectangles say visible: they show under the hidden group, as rsvg-convert draws them.
    EXPECT_TRUE(result->GetChild(0)->IsVisible());
}

} // namespace


// Two curves into a sharp tip, filled nonzero, come in as the even-odd fill of the same path does,
// node for node: the corners at the ends of the straight side stay at x = 5 and 105, where
// rsvg-convert draws them (outlined and refitted they moved to 5.81 and 104.19).
TEST_F(SvgImporter, ANonzeroFillKeepsTheCornersOfASharpTip)
{
    const std::string d = "M5 110 C40 110 60 25 55 10 c-5 15 15 100 50 100Z";
    const std::string root = "viewBox='0 0 120 120' width='120' height='120'";
    std::unique_ptr<CZR_NuboObject> nonZero = ImportOne("<path d='" + d + "'/>", root);
    std::unique_ptr<CZR_NuboObject> evenOdd = ImportOne("<path fill-rule='evenodd' d='" + d + "'/>", root);
    ASSERT_TRUE(nonZero && evenOdd);
    const CZR_NuboPathList& a = nonZero->OwnPathList();
    const CZR_NuboPathList& b = evenOdd->OwnPathList();
    ASSERT_EQ(a.Count(), 1u);
    ASSERT_EQ(b.Count(), 1u);
    ASSERT_EQ(a.SubPaths()[0]->Nodes().size(), b.SubPaths()[0]->Nodes().size());
    for (size_t i = 0; i < a.SubPaths()[0]->Nodes().size(); ++i) {
        EXPECT_DOUBLE_EQ(a.SubPaths()[0]->Nodes()[i]->x, b.SubPaths()[0]->Nodes()[i]->x) << i;
        EXPECT_DOUBLE_EQ(a.SubPaths()[0]->Nodes()[i]->y, b.SubPaths()[0]->Nodes()[i]->y) << i;
    }
}

} // namespace unity_SvgImporterTest
