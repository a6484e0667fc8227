// Imports checked against other programs: rsvg-convert renders fixtures that we also fill from the
// imported outlines, svgelements (python3-svgelements) measures every element's box, and potrace
// traces a bitmap with a hole into SVG.

#include "core/FilePath.h"
#include "tests/formats/FormatsTestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Each test writes its input into the folder from TestFolder, runs an outside program on it
// through RunCapturing, imports an SVG and compares the two results. The picture test sends the
// import through RenderImport and AddOutline, so both sides end as PNG files of one size whose
// differing pixels can be counted. The box test matches printed numbers to shapes by id, and the
// potrace test looks at the structure and width of what was imported. The tests reuse file names
// such as err.txt, so a run's output has to be read before the next run.
extern char** environ;

namespace unity_SvgReferenceTest {


namespace {

// The shape's outlines as fine polylines, flattened by the path model.
void AddOutline(cairo_t* cr, const CZR_NuboObject& shape)
{
    for (const CZR_NuboSubPath* subPath : shape.OwnPathList().SubPaths()) {
        // The flattened copy is owned here and lives for one pass; cairo keeps its own
        // coordinates, so the path stays valid after the copy is gone.
        const std::unique_ptr<CZR_NuboSubPath> flat = subPath->FlattenCopy(0.05, 1.0);
        // FirstNode() is dereferenced next, so a missing or empty copy has to be skipped first.
        if (!flat || flat->IsEmpty())
            continue;
        // Starting a new sub-path keeps the outlines apart; with line_to alone cairo would join
        // this outline to the one before.
        cairo_move_to(cr, flat->FirstNode()->x, flat->FirstNode()->y);
        for (const auto& node : flat->Nodes())
            cairo_line_to(cr, node->x, node->y);
        // A fill closes open sub-paths by itself, so an open outline covers the same area here as
        // a closed one.
        if (subPath->closed)
            cairo_close_path(cr);
    }
}

// Fills every imported shape even-odd in black on white, one unit a pixel, into a PNG of the size
// of the reference picture.
void RenderImport(CZR_NuboObject& result, const std::filesystem::path& reference, const std::filesystem::path& out)
{
    // The reference is opened only for its size, because compare needs two pictures of equal width
    // and height.
    cairo_surface_t* ref = cairo_image_surface_create_from_png(reference.c_str());
    // Cairo reports a file it can't read through the surface's status, not a null pointer. An
    // ASSERT in this helper leaves only the helper: the calling test carries on to its compare
    // step.
    ASSERT_EQ(cairo_surface_status(ref), CAIRO_STATUS_SUCCESS);
    const int width = cairo_image_surface_get_width(ref);
    const int height = cairo_image_surface_get_height(ref);
    cairo_surface_destroy(ref);
    // RGB24 has no alpha, so the picture is opaque like the reference, which is drawn on a white
    // background.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // A new image surface starts out black, so without this paint the black shapes would not show.
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    for (CZR_NuboObject* leaf : Leaves(&result)) {
        AddOutline(cr, *leaf);
        // Filling also clears the current path, so the next leaf starts afresh. Gathering all
        // leaves into one fill would let overlapping shapes cancel each other out under the
        // even-odd rule.
        cairo_fill(cr);
    }
    // The surface has its own reference, so it outlives the context and can still be written.
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(surface, out.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
}

// The name becomes part of file names, as in arcs.svg, arcs-rsvg.png and arcs-import.png, so it
// must be valid there and differ between fixtures.
struct Fixture {
    const char* name;
    const char* svg;
};

// RenderImport fills even-odd whatever the SVG says, while SVG's default is nonzero. A new shape
// whose outlines cross or nest therefore needs fill-rule='evenodd', or the pictures differ for
// that reason alone. In "physical", 60mm is 60 / 25.4 * 96 = 226.8 pixels for 600 units, about
// 0.378 pixels a unit.
const Fixture kFixtures[] = {
    {"arcs", "<svg xmlns='http://www.w3.org/2000/svg' width='160' height='130'>"
             "<path fill-rule='evenodd' d='M10 60 A50 50 0 0 1 110 60 A50 30 0 0 1 10 60 Z "
             "M30 60 a30 20 0 1 0 60 0 a30 20 0 1 0 -60 0 Z'/>"
             "<path fill-rule='evenodd' d='M10 110 A25 10 30 1 1 60 100 L60 125 Z'/>"
             "<path fill-rule='evenodd' d='M120 20 a15 25 -45 0 0 30 30 a5 5 0 0 0 -30 -30 z'/>"
             "<path fill-rule='evenodd' d='M100 100 A5 5 0 0 1 150 110 L120 125 Z'/></svg>"},
    {"curves", "<svg xmlns='http://www.w3.org/2000/svg' width='150' height='120'>"
               "<path fill-rule='evenodd' d='M10 10 C40 0 60 60 90 20 S130 60 140 10 L140 60 Q100 90 70 60 T10 60 Z'/>"
               "<path fill-rule='evenodd' d='m20 80 c20 -10 40 30 60 0 s20 40 40 20 v30 h-100 z "
               "M40 100 q10 -10 20 0 t20 0 z'/></svg>"},
    {"transforms", "<svg xmlns='http://www.w3.org/2000/svg' width='160' height='160'>"
                   "<g fill-rule='evenodd' transform='translate(80,80) rotate(30)'>"
                   "<rect x='-30' y='-20' width='60' height='40'/>"
                   "<g transform='scale(1.5,0.5) skewX(20)'><rect x='-10' y='50' width='30' height='30'/></g>"
                   "<path transform='matrix(0.8 0.3 -0.2 0.9 -60 -40) skewY(10)' d='M0 0 L30 0 L15 25 Z'/></g>"
                   "<circle transform='translate(130 30) scale(2 1) rotate(45)' cx='0' cy='0' r='10'/>"
                   "<ellipse fill-rule='evenodd' cx='30' cy='135' rx='25' ry='12' transform='translate(30 135) "
                   "rotate(-15) translate(-30 -135)'/></svg>"},
    {"physical", "<svg xmlns='http://www.w3.org/2000/svg' width='60mm' height='40mm' viewBox='0 0 600 400'>"
                 "<rect fill-rule='evenodd' x='50' y='50' width='300' height='200'/>"
                 "<circle cx='450' cy='200' r='100'/><polygon points='100,300 300,380 500,300 300,330'/></svg>"},
    {"nested",
     "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='200' height='140' "
     "viewBox='0 0 100 70'><defs><g id='tile'><rect width='10' height='10'/><circle cx='15' cy='5' r='4'/></g>"
     "<symbol id='star' viewBox='0 0 20 20'><polygon points='10,0 13,7 20,8 15,13 16,20 10,16 4,20 5,13 0,8 7,7'/>"
     "</symbol></defs><g transform='translate(5 5)'><g transform='translate(0 20)'>"
     "<use xlink:href='#tile'/><use xlink:href='#tile' x='25' transform='rotate(10)'/></g>"
     "<use xlink:href='#star' x='50' y='0' width='40' height='40'/></g>"
     "<g><g><g><path d='M5 60 L95 60 L95 68 L5 68 Z M10 62 L90 62 L90 66 L10 66 Z' fill-rule='evenodd'/></g></g></g>"
     "</svg>"},
};

TEST(SvgReference, ImportedOutlinesFillAsRsvgConvertDrawsThem)
{
    if (!ProgramAvailable("rsvg-convert") || !ProgramAvailable("compare"))
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) or compare (imagemagick) is not installed";
    const std::filesystem::path folder = TestFolder();
    for (const Fixture& fixture : kFixtures) {
        // A failed ASSERT below ends the whole test, leaving later fixtures unchecked, while the
        // EXPECT on the pixel count lets them run; the trace tells which fixture failed.
        SCOPED_TRACE(fixture.name);
        const std::filesystem::path svg = folder / (std::string(fixture.name) + ".svg");
        const std::filesystem::path reference = folder / (std::string(fixture.name) + "-rsvg.png");
        const std::filesystem::path ours = folder / (std::string(fixture.name) + "-import.png");
        WriteFileText(svg, fixture.svg);
        ASSERT_EQ(RunCapturing({"rsvg-convert", "--background-color=white", "-o", reference.string(), svg.string()},
                               folder / "out.txt", folder / "err.txt"),
                  0);
        CZR_NuboObjectImporterSvg importer;
        // RenderImport neither moves nor scales anything, so these flags must bring the outlines
        // in at the reference picture's own pixel coordinates.
        std::unique_ptr<CZR_NuboObject> result = importer.Import(PathOf(svg), kImportKeepPosition | kImportUserUnits96);
        ASSERT_NE(result, nullptr);
        RenderImport(*result, reference, ours);
        // The AE metric counts the pixels that differ by more than the fuzz, and compare prints
        // that count to its error stream, which is why err.txt is parsed below.
        const int status = RunCapturing({"compare", "-metric", "AE", "-fuzz", "10%", reference.string(), ours.string(),
                                         (folder / "diff.png").string()},
                                        folder / "out.txt", folder / "err.txt");
        ASSERT_GE(status, 0);
        // compare exits with 0 for similar pictures and 1 for differing ones, so both carry a
        // usable count; 2 means it failed.
        ASSERT_LE(status, 1) << ReadFileText(folder / "err.txt");
        // stod takes the leading number and ignores text after it, but throws when the output
        // doesn't start with a number.
        const double differing = std::stod(ReadFileText(folder / "err.txt"));
        cairo_surface_t* ref = cairo_image_surface_create_from_png(reference.c_str());
        // The limit grows with the picture: "arcs" has 160 * 130 = 20800 pixels, so 0.002 of them
        // allows 41 to differ.
        const double pixels = double(cairo_image_surface_get_width(ref)) * double(cairo_image_surface_get_height(ref));
        cairo_surface_destroy(ref);
        // Anti-aliased edge pixels may land on either side of the fuzz; shapes in the wrong place
        // would differ in hundreds.
        EXPECT_LE(differing, pixels * 0.002) << differing << " of " << pixels << " pixels differ";
    }
}

// Prints "id,x,y,width,height" for every shape and group of the SVG file, as svgelements lays them
// out with their transforms: the exact boxes of the curves, arcs included; a group's box is the
// union of its shapes' (a group of one shape becomes that shape, under the group's name, when it
// is imported).
constexpr const char* kSvgelementsBoxes = R"(import sys
try:
    import svgelements
except ImportError:
    sys.exit(2)
for element in svgelements.SVG.parse(sys.argv[1]).elements():
    if not element.id:
        continue
    if isinstance(element, svgelements.Shape):
        boxes = [element.bbox()]
    elif isinstance(element, svgelements.Group):
        boxes = [shape.bbox() for shape in element.select(lambda e: isinstance(e, svgelements.Shape))]
    else:
        continue
    boxes = [box for box in boxes if box]
    if boxes:
        x0, y0 = min(b[0] for b in boxes), min(b[1] for b in boxes)
        x1, y1 = max(b[2] for b in boxes), max(b[3] for b in boxes)
        print("%s,%r,%r,%r,%r" % (element.id, x0, y0, x1 - x0, y1 - y0))
)";

TEST(SvgReference, BoxesMatchSvgelementsBoxes)
{
    const std::filesystem::path folder = TestFolder();
    // The transforms make the boxes depend on the real outline. For t, skewX(10) adds y * tan(10°)
    // to x, so the corners land at x 51.74, 81.16 and 113.50, giving a box 61.76 wide and still 70
    // high.
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='200'>"
                            "<rect id='r' x='10' y='20' width='30' height='40'/>"
                            "<g id='e' transform='translate(100 100) rotate(20) translate(-100 -100)'><ellipse "
                            "id='inner' cx='100' cy='100' rx='40' ry='10'/></g>"
                            "<path id='p' d='M120 150 C140 120 170 190 190 150 Q160 130 120 150 Z'/>"
                            "<polygon id='t' points='20,180 60,120 80,190' transform='skewX(10)'/></svg>";
    WriteFileText(folder / "boxes.svg", svg);
    // The system interpreter: its modules come from the Debian packages the set-up installs.
    const int status = RunCapturing({"/usr/bin/python3", "-c", kSvgelementsBoxes, (folder / "boxes.svg").string()},
                                    folder / "query.txt", folder / "err.txt");
    // The script exits with 2 when its import fails; testing that first gives a missing module its
    // own message, apart from other script errors.
    ASSERT_NE(status, 2) << "python3-svgelements is not installed (tools/debian-packages.txt lists it)";
    ASSERT_EQ(status, 0) << ReadFileText(folder / "err.txt");
    std::map<std::string, std::vector<double>> boxes;
    std::istringstream lines(ReadFileText(folder / "query.txt"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        // A line for r holds its id and then 10, 20, 30 and 40: left, top, width and height. An id
        // containing a comma would put text among the numbers, and stod would throw.
        std::string id;
        std::getline(fields, id, ',');
        std::vector<double> values;
        for (std::string value; std::getline(fields, value, ',');)
            values.push_back(std::stod(value));
        // A line without exactly four numbers is dropped; if an id comes twice, the later line
        // wins.
        if (values.size() == 4)
            boxes[id] = values;
    }
    CZR_NuboObjectImporterSvg importer;
    std::unique_ptr<CZR_NuboObject> result =
        importer.Import(PathOf(folder / "boxes.svg"), kImportKeepPosition | kImportUserUnits96);
    ASSERT_NE(result, nullptr);
    int checked = 0;
    for (CZR_NuboObject* leaf : Leaves(result.get())) {
        const auto found = boxes.find(NameOf(*leaf));
        // A leaf with no printed box is passed over without a failure here; the count after the
        // loop catches it.
        if (found == boxes.end())
            continue;
        // The model's box holds two corners while the script prints a corner and a size, hence the
        // subtractions below.
        const PathBox& box = leaf->GetCurveBox();
        const std::vector<double>& q = found->second;
        EXPECT_NEAR(box.minX, q[0], 0.5) << found->first;
        EXPECT_NEAR(box.minY, q[1], 0.5) << found->first;
        EXPECT_NEAR(box.maxX - box.minX, q[2], 0.5) << found->first;
        EXPECT_NEAR(box.maxY - box.minY, q[3], 0.5) << found->first;
        ++checked;
    }
    // The four are r, e, p and t; inner is printed too, but its shape carries the name e. Without
    // this count the test would pass even if no name matched.
    EXPECT_EQ(checked, 4);
}

TEST(SvgReference, ASquareWithAHoleTracedByPotraceIsOneShapeOfTwoOutlines)
{
    if (!ProgramAvailable("potrace"))
        GTEST_SKIP() << "potrace is not installed";
    const std::filesystem::path folder = TestFolder();
    // This is a plain-text PBM: the P1 mark, width and height, then one digit a pixel, where 1 is
    // black and gets traced.
    std::string bitmap = "P1\n40 40\n";
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            // The upper bounds are exclusive, so the square spans pixels 5 to 34, which is 30, and
            // the hole 15 to 24, which is 10. That leaves a black frame 10 pixels thick inside a
            // white margin of 5.
            const bool square = x >= 5 && x < 35 && y >= 5 && y < 35;
            const bool hole = x >= 15 && x < 25 && y >= 15 && y < 25;
            bitmap += square && !hole ? "1 " : "0 ";
        }
        bitmap += "\n";
    }
    WriteFileText(folder / "square.pbm", bitmap);
    ASSERT_EQ(
        RunCapturing({"potrace", "-b", "svg", "-o", (folder / "square.svg").string(), (folder / "square.pbm").string()},
                     folder / "out.txt", folder / "err.txt"),
        0);
    CZR_NuboObjectImporterSvg importer;
    // No flags are passed, so the checks avoid the position and use only the width, expected to be
    // 30 * 96 / 72 = 40 units.
    std::unique_ptr<CZR_NuboObject> result = importer.Import(PathOf(folder / "square.svg"), 0);
    ASSERT_NE(result, nullptr);
    // The frame must arrive as a single shape and not a group, since the outlines are read from
    // the result itself.
    ASSERT_EQ(result->GetKind(), kObjectKindShape);
    // One outline is the outer edge and the other the hole; as two separate shapes the hole would
    // be filled.
    ASSERT_EQ(result->OwnPathList().Count(), 2u);
    for (const CZR_NuboSubPath* subPath : result->OwnPathList().SubPaths())
        EXPECT_TRUE(subPath->closed);
    // 30 of potrace's points (1/72 inch each at its default 72 dpi) wide.
    EXPECT_NEAR(BoxWidth(*result), 30.0 * 96.0 / 72.0, 0.5);
}

} // namespace

} // namespace unity_SvgReferenceTest
