// The SVG exporter: the root element by unit and orientation, tiles to their own files, the
// Design Space mode, dashes and fills, and the written file read by outside tools and by our own
// importer.

#include "core/FilePath.h"
#include "core/Gradient.h"
#include "document/LineStyle.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboTileLayout.h"
#include "formats/svg/NuboObjectExporterSvg.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "tests/formats/FormatsTestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace unity_SvgExportTest {

namespace {

// A document with one page, made fresh for each use so that tests share no state. The document is
// declared before the page pointer because members are initialized in that order and the page
// comes from AddPage on it. Coordinates on the page run at 96 to the inch, while mat sizes are in
// thousandths of an inch: 12000 is 12 inches, or 1152 page units.
struct Page {
    CZR_NuboDocument document;
    CZR_NuboPage* page = document.AddPage(true);

    // Hands the shape to the page and returns a plain pointer so the test can go on styling it.
    // The pointer is taken before the move, which leaves the unique_ptr null. AddObject gets a
    // named base-class pointer, since a unique_ptr to the derived type can't be passed as that
    // one. The check is an EXPECT because gtest's ASSERT macros work only in functions returning
    // void.
    CZR_NuboObjectShape* Add(std::unique_ptr<CZR_NuboObjectShape> shape)
    {
        CZR_NuboObjectShape* raw = shape.get();
        std::unique_ptr<CZR_NuboObject> base = std::move(shape);
        EXPECT_TRUE(page->AddObject(base, 0, nullptr));
        return raw;
    }
};

// A rectangle from its left, top, right and bottom edges, not from a width and height. The bounds
// are copied from the path, so the path has to be filled first. The name matters where a test
// looks for the written id.
std::unique_ptr<CZR_NuboObjectShape> Rect(double l, double t, double r, double b, const char16_t* name = u"r")
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{l, t, r, b});
    shape->CopyBoundsFromPath();
    shape->SetName(WideStringBuffer(name));
    return shape;
}

// Exports the page and returns the text of the written file. A failed export is recorded here but
// doesn't stop the test, so the callers' own checks still run on whatever text comes back. Tests
// that expect failure, or need the exporter afterwards, call the exporter directly instead.
std::string Export(Page& page, const CZR_NuboExportOptions& options, const std::filesystem::path& file)
{
    CZR_NuboObjectExporterSvg exporter;
    EXPECT_TRUE(exporter.Export(&page.document, page.page, PathOf(file), options));
    return ReadFileText(file);
}

// Compares with npos because a match at the very start has position 0, which would read as false.
bool Has(const std::string& text, const std::string& what)
{
    return text.find(what) != std::string::npos;
}

} // namespace

// Reads the root element of an empty page, so that size, unit and viewBox are checked with no
// shapes in the way.
TEST(SvgExportTest, RootByUnitAndOrientation)
{
    const auto folder = TestFolder();
    Page page;
    ASSERT_TRUE(page.document.SetMatSize(12000, 12000));
    CZR_NuboExportOptions options;
    const std::string empty = Export(page, options, folder / "px.svg");
    // Position 0 means the file starts with the declaration, with nothing before it.
    EXPECT_EQ(0u, empty.find("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<!-- Nubovant -->\n<!DOCTYPE svg"));
    // The page's true size in CSS px (96 to the inch) at the default 72 to the inch: the viewBox
    // keeps the user unit.
    EXPECT_TRUE(Has(empty, " width=\"1152px\" height=\"1152px\" viewBox=\"0 0 864 864\"")) << empty;
    // Checked in two halves, leaving out the start of the namespace address. The dpi stays 96 here
    // although the default user unit is 72 to the inch.
    EXPECT_TRUE(Has(empty, "xmlns:nubo=\"") && Has(empty, "/namespaces/nubovant\" nubo:dpi=\"96\""));
    // The searched text is 7 characters long, so this holds only if the closing tag ends the file
    // with no newline after it.
    EXPECT_EQ(empty.size() - 7, empty.rfind("\n</svg>"));
    EXPECT_EQ(0, RunXmllint(folder / "px.svg"));

    // Unit 3 gives millimeters: 12 inches are 304.8 mm, and the viewBox counts 1000 units to the
    // millimeter, hence 304800.
    options.unitOrOrigin = 3;
    const std::string mm = Export(page, options, folder / "mm.svg");
    EXPECT_TRUE(Has(mm, " width=\"304.8mm\" height=\"304.8mm\" viewBox=\"0 0 304800 304800\"")) << mm;

    Page tall;
    ASSERT_TRUE(tall.document.SetMatSize(12000, 24000));
    // The mat is set 12 by 24 inches, and this orientation is expected to write it 24 wide and 12
    // high.
    tall.document.SetOrientation(kMatVertical, false);
    options.unitOrOrigin = 1;
    // An exporter of its own instead of the helper, because the options it used are read back from
    // it after the export.
    CZR_NuboObjectExporterSvg exporter;
    ASSERT_TRUE(exporter.Export(&tall.document, tall.page, PathOf(folder / "in.svg"), options));
    EXPECT_TRUE(Has(ReadFileText(folder / "in.svg"), " width=\"24in\" height=\"12in\""));
    EXPECT_EQ(24.0, exporter.GetUsedOptions().pageWidth);
}

TEST(SvgExportTest, TilesGoToTheirOwnFiles)
{
    const auto folder = TestFolder();
    Page page;
    ASSERT_TRUE(page.document.SetMatSize(12000, 12000));
    page.document.SetOrientation(kMatHorizontal, false);
    page.Add(Rect(10, 10, 300, 100));
    // Three tiles side by side, each 192 by 96 units or 2 by 1 inches, starting at 0, 192 and 384.
    // The shape spans 10 to 300, so it touches the first two and ends before the third.
    CZR_NuboTilingData_Tile tiles[3];
    for (int i = 0; i < 3; ++i) {
        tiles[i].left = i * 192;
        tiles[i].right = i * 192 + 192;
        tiles[i].top = 0;
        tiles[i].bottom = 96;
    }
    std::vector<CZR_NuboTilingData_Tile*> list = {&tiles[0], &tiles[1], &tiles[2]};
    CZR_NuboExportOptions options;
    options.resolution = 96;
    options.oneFilePerTile = true;
    // The options hold only the address of the list, so the list must outlive each export, and a
    // later change to it is seen without setting it again.
    options.tiles = &list;
    CZR_NuboObjectExporterSvg exporter;
    // The first tile takes the given name itself; the later ones add a suffix counted from 1, so
    // the second is name_T02.
    ASSERT_TRUE(exporter.Export(&page.document, page.page, PathOf(folder / "name.svg"), options));
    const std::string first = ReadFileText(folder / "name.svg");
    // Mat orientation 0 exchanges a tile's sides: 2 x 1 inches is written 1 x 2.
    EXPECT_TRUE(Has(first, " width=\"96px\" height=\"192px\"")) << first;
    EXPECT_TRUE(Has(ReadFileText(folder / "name_T02.svg"), "<path "));
    EXPECT_FALSE(Has(ReadFileText(folder / "name_T03.svg"), "<path ")) << "nothing of the shape lies there";
    EXPECT_EQ(0, RunXmllint(folder / "name_T02.svg"));

    // A missing tile fails the export; the files of the others are written.
    std::vector<CZR_NuboTilingData_Tile*> broken = {&tiles[0], nullptr};
    options.tiles = &broken;
    EXPECT_FALSE(exporter.Export(&page.document, page.page, PathOf(folder / "part.svg"), options));
    EXPECT_TRUE(std::filesystem::exists(folder / "part.svg"));
    // Puts the full list back before it is cut down to one entry below; otherwise the options
    // would still point at the broken one.
    options.tiles = &list;

    // A single tile exports the whole page.
    list.resize(1);
    ASSERT_TRUE(exporter.Export(&page.document, page.page, PathOf(folder / "whole.svg"), options));
    EXPECT_TRUE(Has(ReadFileText(folder / "whole.svg"), " width=\"1152px\""));
    EXPECT_FALSE(std::filesystem::exists(folder / "whole_T02.svg"));
}

// One page with three shapes is exported twice: first as ordinary styled paths, then in the Design
// Space mode, where the same dashes have to become geometry.
TEST(SvgExportTest, StylesDashesDesignSpaceAndControlOnlySubPaths)
{
    const auto folder = TestFolder();
    Page page;
    ASSERT_TRUE(page.document.SetMatSize(12000, 12000));
    // The ampersand in the name tests escaping: the id has to come out as A&amp;B for the file to
    // be valid XML.
    CZR_NuboObjectShape* dashed = page.Add(Rect(10, 10, 100, 100, u"A&B"));
    dashed->SetFillType(kFillColor);
    dashed->SetFillColor(0x1000FF);
    CZR_NuboLineStyle style;
    // Ten units on and five off. At the 96 to the inch set for the first export a page unit is one
    // user unit, so these numbers appear unscaled in stroke-dasharray.
    style.lengths[0] = 10.0;
    style.lengths[1] = 5.0;
    style.Normalize();
    dashed->SetLineStyle(&style, true);
    auto odd = std::make_unique<CZR_NuboObjectShape>();
    // A sub path of control points with no anchor has nothing to draw. Its path element is still
    // expected, with its id and an empty d.
    auto* controls = new CZR_NuboSubPath;
    controls->AppendNode(std::make_unique<CZR_NuboPathNode>(1, 1, CZR_NuboPathNode::kControl));
    controls->AppendNode(std::make_unique<CZR_NuboPathNode>(2, 2, CZR_NuboPathNode::kControl));
    odd->OwnPathList().AddSubPath(controls);
    odd->CopyBoundsFromPath();
    odd->SetName(WideStringBuffer(u"odd"));
    page.Add(std::move(odd));

    // A dashed object with a gradient fill keeps the gradient.
    CZR_NuboObjectShape* shaded = page.Add(Rect(200, 10, 300, 100, u"g"));
    CZR_NuboGradient gradient;
    gradient.SetLinear(200, 10, 300, 10);
    ASSERT_TRUE(shaded->SetGradient(&gradient, nullptr));
    shaded->SetFillType(kFillGradient);
    shaded->SetLineStyle(&style, true);

    CZR_NuboExportOptions options;
    options.resolution = 96;
    const std::string text = Export(page, options, folder / "a.svg");
    const size_t gradientAt = text.find("<linearGradient id=\"grad");
    ASSERT_NE(std::string::npos, gradientAt) << text;
    // The id's number is the exporter's choice, so it is cut out of the text: 24 is the length of
    // the searched prefix, and the number runs up to the next quote. The path's fill must then
    // refer to that same number.
    const std::string number = text.substr(gradientAt + 24, text.find('"', gradientAt + 24) - gradientAt - 24);
    EXPECT_TRUE(Has(text, "<path id=\"g\" style=\"fill-rule:evenodd;fill:url(#grad" + number + ");")) << text;
    EXPECT_LT(gradientAt, text.find("<path id=\"g\""));
    EXPECT_FALSE(Has(text, "gradientTransform")) << "an unturned gradient needs none";
    // The plain fill color set above is not written on a dashed object: fill:none is expected
    // here, unlike the gradient of the other dashed shape.
    EXPECT_TRUE(Has(text, "<path id=\"A&amp;B\" style=\"fill-rule:evenodd;fill:none;")) << text;
    EXPECT_TRUE(Has(text, "stroke-dasharray:10,5;"));
    const size_t oddAt = text.find("<path id=\"odd\"");
    ASSERT_NE(std::string::npos, oddAt) << text;
    // The empty d must belong to this very element. The first /> after the id has to be the one
    // that closes the empty d, five characters into the searched text; an empty d in a later
    // element would put it further on.
    EXPECT_EQ(text.find(" d=\"\"/>", oddAt), text.find("/>", oddAt) - 5) << "no path data of its own";

    options.designSpaceCompatible = true;
    // A resolution of 300 is set on purpose: the Design Space mode is expected to write 72 all the
    // same.
    options.resolution = 300;
    const std::string point = Export(page, options, folder / "ds.svg");
    EXPECT_TRUE(Has(point, "nubo:dpi=\"72\""));
    EXPECT_FALSE(Has(point, "<path id="));
    EXPECT_FALSE(Has(point, "stroke-dasharray")) << "dashes are written as pieces";
    // Each dash is its own piece with its own move. The first square's outline is 360 units long
    // and a dash with its gap takes 15, so it alone gives about 24, far above the few moves that
    // solid outlines would need.
    EXPECT_GT(std::count(point.begin(), point.end(), 'M'), 10);
    EXPECT_EQ(0, RunXmllint(folder / "ds.svg"));
}

// A radial gradient squashed into an ellipse is written with its squash as gradientTransform and
// the points back through it, and reads back squashed the same.
TEST(SvgExportTest, ASquashedGradientKeepsItsShape)
{
    const auto folder = TestFolder();
    Page page;
    ASSERT_TRUE(page.document.SetMatSize(12000, 12000));
    CZR_NuboObjectShape* shaded = page.Add(Rect(10, 10, 210, 110, u"shadow"));
    CZR_NuboGradient gradient;
    gradient.type = kGradientRadial;
    gradient.SetRadial(110, 240, 0, 110, 240, 100);
    // Scales y by a quarter about the page's origin, so the center moves too: from 240 to 60, the
    // middle of a rectangle that runs from 10 to 110. The file keeps the unsquashed 240 as cy and
    // leaves the rest to gradientTransform.
    const GradientMatrix squash{{{1, 0, 0}, {0, 0.25, 0}, {0, 0, 1}}};
    gradient.Transform(squash, kGradientTransformCommit);
    ASSERT_TRUE(shaded->SetGradient(&gradient, nullptr));
    shaded->SetFillType(kFillGradient);
    CZR_NuboExportOptions options;
    options.resolution = 96;
    const std::string text = Export(page, options, folder / "squashed.svg");
    EXPECT_TRUE(Has(text, "gradientTransform=\"matrix(1,0,0,0.25,0,0)\"")) << text;
    EXPECT_TRUE(Has(text, " cy=\"240\"")) << text;
    EXPECT_EQ(0, RunXmllint(folder / "squashed.svg"));

    CZR_NuboObjectImporterSvg importer;
    std::unique_ptr<CZR_NuboObject> back =
        importer.Import(PathOf(folder / "squashed.svg"), kImportUserUnits96 | kImportKeepPosition);
    ASSERT_TRUE(back);
    const std::vector<CZR_NuboObject*> leaves = Leaves(back.get());
    ASSERT_EQ(1u, leaves.size());
    CZR_NuboGradient* read = nullptr;
    leaves[0]->GetGradient(read);
    ASSERT_NE(read, nullptr);
    // The ratio of the y scale to the x scale is the squash itself, and a uniform scale added on
    // reading would not disturb it.
    EXPECT_NEAR(read->matrix.m[1][1] / read->matrix.m[0][0], 0.25, 1e-9);
    EXPECT_NEAR(read->applied.start.y - read->applied.radius2.y, 0.0, 1e-9);
    // 240 times 0.25: the center is back where it was drawn, which also relies on the import
    // keeping positions.
    EXPECT_NEAR(read->applied.start.y, 60.0, 1e-6);
}

// Lettering carries its fonts' references: a text converted to outlines on its own and one welded
// into a group are written, read back by xmllint and our importer, and drawn by rsvg-convert.
TEST(SvgExportTest, ObjectsWithFontReferencesAreWritten)
{
    const auto folder = TestFolder();
    Page page;
    ASSERT_TRUE(page.document.SetMatSize(12000, 12000));
    CZR_NuboObjectShape* word = page.Add(Rect(48, 48, 144, 96, u"word"));
    word->AddFonts({7, 3});
    auto letter = Rect(200, 48, 248, 96, u"letter");
    letter->AddFonts({3});
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    group->SetName(WideStringBuffer(u"lettering"));
    ASSERT_TRUE(group->AddChild(std::move(letter)));
    // Page::Add takes only shapes, so the group goes to the page by hand through a pointer to the
    // base class.
    std::unique_ptr<CZR_NuboObject> base = std::move(group);
    ASSERT_TRUE(page.page->AddObject(base, 0, nullptr));
    // Makes sure the shape really holds font references before the export; without them the test
    // would pass and prove nothing.
    ASSERT_TRUE(word->HasFonts());

    CZR_NuboExportOptions options;
    options.resolution = 96;
    const std::string text = Export(page, options, folder / "fonts.svg");
    EXPECT_TRUE(Has(text, "<path id=\"word\"")) << text;
    EXPECT_TRUE(Has(text, "<g id=\"lettering\"")) << text;
    EXPECT_TRUE(Has(text, "<path id=\"letter\"")) << text;
    EXPECT_EQ(0, RunXmllint(folder / "fonts.svg"));

    CZR_NuboObjectImporterSvg importer;
    std::unique_ptr<CZR_NuboObject> back = importer.Import(PathOf(folder / "fonts.svg"), kImportUserUnits96 | kImportKeepPosition);
    ASSERT_TRUE(back);
    std::vector<CZR_NuboObject*> leaves = Leaves(back.get());
    ASSERT_EQ(2u, leaves.size());
    // Both shapes run from 48 to 96 in height, so the check doesn't depend on the order of the
    // leaves.
    for (CZR_NuboObject* leaf : leaves)
        EXPECT_NEAR(48.0, BoxHeight(*leaf), 1e-3);

    // The drawing check runs only where the tool is installed; the checks above stand without it.
    if (ProgramAvailable("rsvg-convert")) {
        EXPECT_TRUE(ProgramSucceeds({"rsvg-convert", "-o", (folder / "fonts.png").string(), (folder / "fonts.svg").string()}));
    }
}

TEST(SvgExportTest, ReimportsToTheSameOutlinesAndKeepsOldFilesOnFailure)
{
    const auto folder = TestFolder();
    Page page;
    ASSERT_TRUE(page.document.SetMatSize(12000, 12000));
    CZR_NuboObjectShape* shape = page.Add(Rect(48, 96, 240, 144));
    shape->SetFillType(kFillColor);
    shape->SetFillColor(0x0000FF);
    CZR_NuboExportOptions options;
    options.resolution = 96;
    Export(page, options, folder / "round.svg");
    CZR_NuboObjectImporterSvg importer;
    std::unique_ptr<CZR_NuboObject> back = importer.Import(PathOf(folder / "round.svg"), kImportUserUnits96 | kImportKeepPosition);
    ASSERT_TRUE(back);
    std::vector<CZR_NuboObject*> leaves = Leaves(back.get());
    ASSERT_EQ(1u, leaves.size());
    EXPECT_NEAR(192.0, BoxWidth(*leaves[0]), 1e-3);
    EXPECT_NEAR(48.0, BoxHeight(*leaves[0]), 1e-3);

    if (ProgramAvailable("rsvg-convert")) {
        EXPECT_TRUE(ProgramSucceeds({"rsvg-convert", "-o", (folder / "round.png").string(), (folder / "round.svg").string()}));
    }

    // At the export's default of 72 to the inch the file comes back at its size too, read with the
    // importer's own default unit: the file says what its unit is.
    options.resolution = 72;
    Export(page, options, folder / "round72.svg");
    std::unique_ptr<CZR_NuboObject> back72 = importer.Import(PathOf(folder / "round72.svg"), kImportKeepPosition);
    ASSERT_TRUE(back72);
    std::vector<CZR_NuboObject*> leaves72 = Leaves(back72.get());
    ASSERT_EQ(1u, leaves72.size());
    EXPECT_NEAR(192.0, BoxWidth(*leaves72[0]), 1e-3);
    EXPECT_NEAR(48.0, BoxHeight(*leaves72[0]), 1e-3);

    WriteFileText(folder / "keep.svg", "old");
    CZR_NuboObjectExporterSvg exporter;
    // Two failures: a folder that doesn't exist, and a null page. The second aims at a file that
    // already has content, which must survive untouched.
    EXPECT_FALSE(exporter.Export(&page.document, page.page, PathOf(folder / "missing" / "x.svg"), options));
    EXPECT_FALSE(exporter.Export(&page.document, nullptr, PathOf(folder / "keep.svg"), options));
    EXPECT_EQ("old", ReadFileText(folder / "keep.svg"));
}

} // namespace unity_SvgExportTest

namespace unity_SvgExportTest {

// rsvg-convert draws the file as cairo draws the page's outlines filled (ImageMagick's compare
// counts the pixels that differ by more than a fifth).
TEST(SvgExportTest, RendersLikeTheOutlinesFilledWithCairo)
{
    if (!ProgramAvailable("rsvg-convert") || !ProgramAvailable("compare"))
        GTEST_SKIP() << "rsvg-convert or compare is not installed";
    const auto folder = TestFolder();
    Page page;
    // Two inches square, which is 192 pixels at 96 to the inch, the size of the cairo surface
    // below. Both pictures need the same size for a pixel by pixel comparison.
    ASSERT_TRUE(page.document.SetMatSize(2000, 2000));
    CZR_NuboObjectShape* square = page.Add(Rect(20, 20, 100, 90));
    auto ring = std::make_unique<CZR_NuboObjectShape>();
    ring->OwnPathList().AddEllipse(ShapeRect{90, 80, 180, 170});
    // The smaller ellipse lies inside the larger one, and under the even-odd rule it becomes a
    // hole.
    ring->OwnPathList().AddEllipse(ShapeRect{115, 105, 155, 145});
    ring->CopyBoundsFromPath();
    CZR_NuboObjectShape* donut = page.Add(std::move(ring));
    for (CZR_NuboObjectShape* shape : {square, donut}) {
        shape->SetFillType(kFillColor);
        shape->SetFillColor(0);
        // The cairo side only fills, so a stroke in the file would show up as a difference.
        shape->SetStrokeType(kStrokeNone);
    }
    CZR_NuboExportOptions options;
    options.resolution = 96;
    Export(page, options, folder / "page.svg");
    // The file has no background of its own, so white is asked for to match the white painted on
    // the cairo surface.
    ASSERT_TRUE(ProgramSucceeds({"rsvg-convert", "-b", "white", "-o", (folder / "rsvg.png").string(),
                                 (folder / "page.svg").string()}));

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 192, 192);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    for (CZR_NuboObjectShape* shape : {square, donut}) {
        // All sub paths of a shape are gathered into one cairo path and filled once after the
        // loop. Filling them one at a time would paint over the donut's hole.
        for (const CZR_NuboSubPath* subPath : shape->OwnPathList().SubPaths()) {
            const auto& nodes = subPath->Nodes();
            cairo_move_to(cr, nodes[0]->x, nodes[0]->y);
            for (size_t i = 1; i < nodes.size();) {
                // A curve takes three nodes: two controls and its end point. For an anchor,
                // control, control, anchor run, i is 1, nodes 1 to 3 are read and i moves to 4. A
                // control with fewer than two nodes after it is drawn as a line, which keeps the
                // reads inside the list.
                if (nodes[i]->IsControl() && i + 2 < nodes.size()) {
                    cairo_curve_to(cr, nodes[i]->x, nodes[i]->y, nodes[i + 1]->x, nodes[i + 1]->y, nodes[i + 2]->x,
                                   nodes[i + 2]->y);
                    i += 3;
                } else {
                    cairo_line_to(cr, nodes[i]->x, nodes[i]->y);
                    ++i;
                }
            }
            cairo_close_path(cr);
        }
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    ASSERT_EQ(CAIRO_STATUS_SUCCESS, cairo_surface_write_to_png(surface, (folder / "cairo.png").string().c_str()));
    cairo_surface_destroy(surface);
    // The exit status is 0 only if the tool finds no differing pixel. The 20% tolerance absorbs
    // small differences in edge smoothing between the two renderers, and null: throws the
    // difference picture away.
    EXPECT_EQ(0, RunProgram({"compare", "-metric", "AE", "-fuzz", "20%", (folder / "rsvg.png").string(),
                             (folder / "cairo.png").string(), "null:"}));
}

namespace {

// The pixels of a PNG file (ARGB32), or none.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    // Opaque enough and with little red, which is enough to tell black from white. The alpha test
    // is needed because a fully transparent pixel is all zeros and would otherwise count as dark.
    // The position isn't checked, so callers must know the picture's size first.
    bool Dark(int x, int y) const
    {
        const uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
        return (p >> 24) > 128 && ((p >> 16) & 255) < 128;
    }
};

// Draws the loaded picture onto an ARGB32 surface and copies the pixels from there, since a PNG
// may load in another pixel format. If the file can't be read, the result has no pixels and a size
// of 0 by 0.
Picture ReadPng(const std::filesystem::path& file)
{
    Picture picture;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(file.string().c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
                                                           cairo_image_surface_get_height(surface));
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        // Cairo needs a flush before its pixel memory is read directly, or pending drawing may be
        // missing.
        cairo_surface_flush(argb);
        picture.width = cairo_image_surface_get_width(argb);
        picture.height = cairo_image_surface_get_height(argb);
        // The stride is the length of a row in bytes and may include padding, so rows are found by
        // stride and not by width. The copy in pixels has no padding.
        const int stride = cairo_image_surface_get_stride(argb);
        const unsigned char* data = cairo_image_surface_get_data(argb);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                picture.pixels.push_back(reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride))[x]);
        cairo_surface_destroy(argb);
    }
    // Outside the condition because a surface that failed to load has to be released as well.
    cairo_surface_destroy(surface);
    return picture;
}

} // namespace

// A 12 inch page is 12 inches to every reader whatever the resolution chosen for the file's user
// unit, and a stroked line keeps its width, caps and joins: rsvg-convert (px at 96 to the inch)
// draws the page at its size and the line at its width, and our own importer reads all of it back.
TEST(SvgExportTest, TrueSizeAndStrokesAtEveryResolution)
{
    const auto folder = TestFolder();
    Page page;
    ASSERT_TRUE(page.document.SetMatSize(12000, 12000));
    // An open line a tenth of an inch wide, round caps and bevel joins, an inch and a half long.
    auto line = std::make_unique<CZR_NuboObjectShape>();
    auto* sub = new CZR_NuboSubPath;
    sub->AppendNode(std::make_unique<CZR_NuboPathNode>(96, 192, CZR_NuboPathNode::kAnchor));
    sub->AppendNode(std::make_unique<CZR_NuboPathNode>(240, 192, CZR_NuboPathNode::kAnchor));
    // The third point turns the line down by an inch, which gives it a corner and so a join to
    // carry.
    sub->AppendNode(std::make_unique<CZR_NuboPathNode>(240, 288, CZR_NuboPathNode::kAnchor));
    line->OwnPathList().AddSubPath(sub);
    line->CopyBoundsFromPath();
    line->SetName(WideStringBuffer(u"line"));
    CZR_NuboObjectShape* stroked = page.Add(std::move(line));
    stroked->SetFillType(kFillNone);
    stroked->SetStrokeType(kStrokeColor);
    stroked->SetStrokeColor(0);
    ASSERT_TRUE(stroked->SetStrokeWidth(9.6));
    // By the text expected below, cap 1 is round and join 2 is bevel.
    stroked->SetLineCap(1);
    stroked->SetLineJoin(2);
    // Only the user unit changes from pass to pass, so each expectation in the loop is the same
    // for all three.
    for (const double resolution : {72.0, 96.0, 300.0}) {
        SCOPED_TRACE(resolution);
        CZR_NuboExportOptions options;
        options.resolution = resolution;
        const std::filesystem::path file = folder / ("page" + std::to_string(int(resolution)) + ".svg");
        const std::string text = Export(page, options, file);
        EXPECT_TRUE(Has(text, " width=\"1152px\" height=\"1152px\"")) << text.substr(0, 400);
        EXPECT_TRUE(Has(text, "stroke-linecap:round;stroke-linejoin:bevel;")) << text;

        // Our own importer, with its default unit: the line at its place, width, caps and joins.
        CZR_NuboObjectImporterSvg importer;
        std::unique_ptr<CZR_NuboObject> back = importer.Import(PathOf(file), kImportKeepPosition);
        ASSERT_TRUE(back);
        std::vector<CZR_NuboObject*> leaves = Leaves(back.get());
        ASSERT_EQ(1u, leaves.size());
        EXPECT_NEAR(144.0, BoxWidth(*leaves[0]), 0.5);
        // The starting values can't pass the checks below, so a getter that sets nothing is
        // noticed.
        double readWidth = 0;
        int32_t cap = -1, join = -1;
        leaves[0]->GetStrokeWidth(readWidth);
        leaves[0]->GetLineCap(cap);
        leaves[0]->GetLineJoin(join);
        EXPECT_NEAR(9.6, readWidth, 1e-3);
        EXPECT_EQ(1, cap);
        EXPECT_EQ(2, join);

        // rsvg-convert at its 96 px to the inch: the page is 1152 px square, the line 9.6 px thick
        // and its round cap reaches past the line's start.
        if (!ProgramAvailable("rsvg-convert"))
            continue;
        const std::filesystem::path png = folder / ("page" + std::to_string(int(resolution)) + ".png");
        ASSERT_TRUE(ProgramSucceeds({"rsvg-convert", "-b", "white", "-o", png.string(), file.string()}));
        const Picture picture = ReadPng(png);
        EXPECT_EQ(1152, picture.width);
        EXPECT_EQ(1152, picture.height);
        // Dark reads pixels without a range check, so a picture of the wrong size must not be
        // sampled.
        if (picture.width != 1152 || picture.height != 1152)
            continue;
        // Counts dark pixels down a column near the middle of the horizontal part. The line is
        // centered on 192 and covers 187.2 to 196.8; the rows at both edges are about 80% covered
        // and count as dark, giving rows 187 to 196, or 10.
        int thick = 0;
        for (int y = 170; y < 215; ++y)
            thick += picture.Dark(168, y);
        EXPECT_NEAR(10, thick, 1.5) << "the line's width";
        // The line starts at 96 and a round cap adds half the width, 4.8, reaching to 91.2. Of the
        // pixels from 85 to 95 about five are then dark, while a line cut off at its start would
        // leave none.
        int capped = 0;
        for (int x = 85; x < 96; ++x)
            capped += picture.Dark(x, 192);
        EXPECT_GE(capped, 3) << "a round cap reaches past the line's start";
    }
}

} // namespace unity_SvgExportTest
