// The tool operations against outside references: shapely's buffer (mitre joins, flat ends) for
// the bands of Stroke to Path, shapely's difference with the bridge strip for stencil cuts, its
// split for the knife's halves and its intersection of each hatch line with the object for line
// fills; and a puzzle drawn by rsvg-convert falls apart into exactly its pieces.

#include "tests/operations/OperationsTestSupport.h"

#include "core/DocumentUnits.h"
#include "core/ProgramRandom.h"
#include "document/services/EffectSettings.h"
#include "operations/generators/NuboPuzzleGenerator.h"
#include "operations/knife/NuboObjectUtilsKnife.h"
#include "operations/stencil/NuboObjectUtilsStencilBridge.h"
#include "operations/stroke/NuboObjectUtilsStrokePath.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace unity_ToolReferenceTest {

namespace {

// The folder comes from a macro that the build has to define as a string.
const std::string kScript = std::string(NUBO_OPERATIONS_SCRIPTS) + "/tool_reference.py";

// Runs the reference script on the cases; skips when its modules or programs are missing.
void Compare(const std::string& mode, const std::string& cases, const char* missing)
{
    const std::filesystem::path folder = TestFolder();
    WriteFileText(folder / "cases.json", cases);
    // The script gets the mode, the file with the cases, the file for its report and a working
    // folder.
    const int status = RunProgram({"/usr/bin/python3", kScript, mode, (folder / "cases.json").string(),
                                   (folder / "report.txt").string(), folder.string()});
    // Status 2 or a negative status skips the test, and any other status except 0 fails it with
    // the report as the message. The skip only returns from this function, so a test should call
    // Compare as its last step.
    if (status == 2 || status < 0)
        GTEST_SKIP() << missing;
    std::string report;
    // A script that stops early may leave no report, and the failure message is then empty.
    if (std::filesystem::exists(folder / "report.txt"))
        report = ReadFileText(folder / "report.txt");
    EXPECT_EQ(0, status) << report;
}

std::string Point(const PointD& p)
{
    std::ostringstream out;
    // 17 significant digits are enough to restore a double exactly, so the script works on the
    // same coordinates as the code here.
    out.precision(17);
    out << '[' << p.x << ',' << p.y << ']';
    return out.str();
}

// A letter O: a ring between radius 50 and 30 around (100, 100).
std::unique_ptr<CZR_NuboObjectShape> LetterO()
{
    auto o = MakeCircle(100, 100, 50);
    auto inner = MakeCircle(100, 100, 30);
    // The second circle is the hole. Its nodes have to be copied, since the inner shape is
    // destroyed when this function returns.
    o->OwnPathList().AppendCopies(&inner->OwnPathList(), 0);
    return o;
}

// Ten points that alternate between tips and notches. The outline is concave, so a straight line
// can cross it more than twice.
std::unique_ptr<CZR_NuboObjectShape> Star()
{
    return MakePolyline({100, 10, 122, 75, 190, 75, 135, 115, 155, 185, 100, 145, 45, 185, 65, 115, 10, 75, 78, 75},
                        true);
}

} // namespace

// Each case strokes one shape on its own page and hands over the original points, the stroke
// settings and the rings of the band.
TEST(ToolReference, StrokeBandsAreShapelysBuffers)
{
    struct Case {
        const char* name;
        std::unique_ptr<CZR_NuboObjectShape> shape;
        double width;
    };
    std::vector<Case> cases;
    cases.push_back({"rectangle", MakeRect(100, 100, 200, 160), 4.0});
    cases.push_back({"zigzag", MakePolyline({0, 0, 60, 40, 120, 0, 180, 50, 240, 10}, false), 9.0});
    cases.push_back({"pentagon", MakePolyline({100, 0, 195, 69, 159, 181, 41, 181, 5, 69}, true), 12.5});
    cases.push_back({"circle", MakeCircle(300, 300, 80), 6.0});
    std::string json = "[";
    for (Case& c : cases) {
        PageFixture f;
        auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
        // The case gives up its shape here, so c.shape is empty from now on and only the plain
        // pointer may be used.
        CZR_NuboObjectShape* shape = AddTo(*layer, std::move(c.shape));
        shape->SetStrokeType(kStrokeColor);
        shape->SetStrokeWidth(c.width);
        double miter = 0.0;
        shape->GetMiterLimit(miter);
        const bool closed = shape->OwnPathList().SubPathAt(0)->closed != 0;
        // The points and the closed flag are taken before StrokeAll, which moves the shape into a
        // folder and changes it.
        const std::string source = RunsJson(PointRunsOf(*shape));
        CZR_NuboObjectUtilsStrokePath stroke;
        stroke.AddObject(shape, 0);
        stroke.StrokeAll();
        ASSERT_EQ(layer->GetChildCount(), 1u) << c.name;
        CZR_NuboObject* folder = layer->GetChild(0);
        ASSERT_EQ(folder->GetChildCount(), 2u) << c.name;
        std::ostringstream item;
        item.precision(17);
        // The text starts as a single bracket, so a length above 1 means an earlier item exists
        // and a comma is needed.
        item << (json.size() > 1 ? "," : "") << "{\"name\":\"" << c.name << "\",\"closed\":" << (closed ? 1 : 0)
             << ",\"width\":" << c.width << ",\"mitre\":" << miter * 0.99 << ",\"source\":" << source
             << ",\"ours\":" << RunsJson(RingsOf(*folder->GetChild(1))) << '}';
        json += item.str();
    }
    Compare("stroke", json + "]", "python3 with shapely is not installed (python3-shapely)");
}

TEST(ToolReference, StencilCutsAreShapelysDifferences)
{
    struct Case {
        const char* name;
        std::unique_ptr<CZR_NuboObjectShape> shape;
        PointD start, end; // document units
        double width; // inches
    };
    std::vector<Case> cases;
    cases.push_back({"O, upright bridge", LetterO(), {100, 0}, {100, 200}, 0.1});
    cases.push_back({"O, slanted bridge", LetterO(), {20, 10}, {190, 170}, 0.15});
    cases.push_back({"star, flat bridge", Star(), {0, 100}, {200, 104}, 0.08});
    std::string json = "[";
    for (Case& c : cases) {
        PageFixture f;
        auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
        CZR_NuboObjectShape* shape = AddTo(*layer, std::move(c.shape));
        // The outline must be recorded before Apply, because the cut puts a different object in
        // the shape's place.
        const std::string source = RunsJson(RingsOf(*shape));
        CZR_NuboObjectUtilsStencilBridge stencil;
        stencil.AddObject(layer, 0);
        // Apply takes its points in inches while the cases hold document units, hence the
        // divisions. The width is already in inches. The result of 1 is the number of shapes cut.
        ASSERT_EQ(stencil.Apply(f.page, c.start.x / kUnitsPerInch, c.start.y / kUnitsPerInch, c.end.x / kUnitsPerInch,
                                c.end.y / kUnitsPerInch, true, c.width),
                  1)
            << c.name;
        ASSERT_EQ(layer->GetChildCount(), 1u) << c.name;
        // The strip as the operation builds it: the segment widened by half the width each way.
        const double dx = c.end.x - c.start.x, dy = c.end.y - c.start.y;
        const double length = std::hypot(dx, dy);
        const double h = c.width * kUnitsPerInch / 2.0;
        // A vector at right angles to the segment, half the strip's width long. For the upright
        // bridge dx = 0, dy = 200 and h = 0.1 * 96 / 2 = 4.8, so the strip runs from x = 95.2 to
        // 104.8. A segment without length would divide by zero.
        const PointD n{dy / length * h, -dx / length * h};
        // The corners go round the strip: along one side and back along the other. In another
        // order the outline could cross itself.
        const std::vector<std::vector<PointD>> strip = {{{c.start.x + n.x, c.start.y + n.y},
                                                         {c.end.x + n.x, c.end.y + n.y},
                                                         {c.end.x - n.x, c.end.y - n.y},
                                                         {c.start.x - n.x, c.start.y - n.y}}};
        // The first part is wrapped in a string because two plain literals cannot be joined with a
        // plus sign.
        json += std::string(json.size() > 1 ? "," : "") + "{\"name\":\"" + c.name + "\",\"source\":" + source +
                ",\"strip\":" + RunsJson(strip) + ",\"ours\":" + RunsJson(RingsOf(*layer->GetChild(0))) + "}";
    }
    Compare("stencil", json + "]", "python3 with shapely is not installed (python3-shapely)");
}

TEST(ToolReference, KnifeHalvesAreShapelysSplit)
{
    struct Case {
        const char* name;
        std::unique_ptr<CZR_NuboObjectShape> shape;
        PointD start, end;
    };
    // The knife's ends lie outside every shape, so each cut passes right through. The second one
    // crosses x = 100 at y = 80, which is 20 units from the circle's centre.
    std::vector<Case> cases;
    cases.push_back({"circle through its centre", MakeCircle(100, 100, 50), {0, 0}, {200, 200}});
    cases.push_back({"circle off centre", MakeCircle(100, 100, 50), {0, 70}, {200, 90}});
    cases.push_back({"pentagon", MakePolyline({100, 0, 195, 69, 159, 181, 41, 181, 5, 69}, true), {0, 150}, {200, 20}});
    std::string json = "[";
    for (Case& c : cases) {
        PageFixture f;
        auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
        CZR_NuboObjectShape* shape = AddTo(*layer, std::move(c.shape));
        const std::string source = RunsJson(RingsOf(*shape));
        CZR_NuboObjectUtilsKnife knife;
        knife.AddObject(shape, 0);
        // The knife also takes inches, but the script receives its points in document units like
        // the outlines.
        ASSERT_EQ(knife.Cut(c.start.x / kUnitsPerInch, c.start.y / kUnitsPerInch, c.end.x / kUnitsPerInch,
                            c.end.y / kUnitsPerInch),
                  1)
            << c.name;
        CZR_NuboObject* folder = layer->GetChild(0);
        // The cut shape gives way to a folder with one child for each side of the knife.
        ASSERT_EQ(folder->GetChildCount(), 2u) << c.name;
        json += std::string(json.size() > 1 ? "," : "") + "{\"name\":\"" + c.name + "\",\"source\":" + source +
                ",\"knife\":[" + Point(c.start) + "," + Point(c.end) + "],\"sides\":[" +
                RunsJson(PointRunsOf(*folder->GetChild(0))) + "," + RunsJson(PointRunsOf(*folder->GetChild(1))) + "]}";
    }
    Compare("knife", json + "]", "python3 with shapely is not installed (python3-shapely)");
}

TEST(ToolReference, LineFillLinesAreShapelysIntersections)
{
    struct Case {
        const char* name;
        std::unique_ptr<CZR_NuboObjectShape> shape;
        double angle;
        double spacing;
    };
    std::vector<Case> cases;
    cases.push_back({"star at 30 degrees", Star(), 30.0, 0.1});
    cases.push_back({"ring across", LetterO(), 0.0, 0.07});
    cases.push_back({"ring at 115 degrees", LetterO(), 115.0, 0.12});
    std::string json = "[";
    for (Case& c : cases) {
        CZR_NuboLineFillSettings settings;
        settings.angle = c.angle;
        settings.spacing = c.spacing;
        settings.alternate = false;
        // The fill is a new object and the shape stays with its case, so its outline can still be
        // read after this call.
        std::unique_ptr<CZR_NuboObject> fill = settings.BuildFill(*c.shape);
        ASSERT_TRUE(fill) << c.name;
        std::vector<std::vector<PointD>> lines;
        // Only open runs with at least two nodes count as hatch lines. Since they are straight,
        // the first and last node describe them fully.
        for (const CZR_NuboSubPath* subPath : fill->OwnPathList().SubPaths())
            if (!subPath->closed && subPath->NodeCount() >= 2)
                lines.push_back({{subPath->FirstNode()->x, subPath->FirstNode()->y},
                                 {subPath->LastNode()->x, subPath->LastNode()->y}});
        // Without this lower limit a fill with hardly any lines could reach the comparison and
        // prove little.
        ASSERT_GT(lines.size(), 10u) << c.name;
        json += std::string(json.size() > 1 ? "," : "") + "{\"name\":\"" + c.name +
                "\",\"source\":" + RunsJson(RingsOf(*c.shape)) + ",\"lines\":" + RunsJson(lines) + "}";
    }
    Compare("linefill", json + "]", "python3 with shapely is not installed (python3-shapely)");
}

TEST(ToolReference, RsvgDrawsAPuzzleOfColumnsTimesRowsPieces)
{
    struct Case {
        int32_t columns, rows;
        double cornerRadius;
    } cases[] = {{3, 2, 0.0}, {4, 3, 0.25}, {1, 1, 0.0}};
    std::string json = "[";
    for (const Case& c : cases) {
        // The generator draws on the program's random numbers. Seeding before each case gives the
        // same puzzle in every run, whatever cases come before it.
        SeedProgramRandom(66);
        CZR_NuboPuzzleSettings settings;
        settings.width = 3.0;
        settings.height = 2.0;
        settings.columns = c.columns;
        settings.rows = c.rows;
        settings.cornerRadius = c.cornerRadius;
        CZR_NuboPuzzleGenerator generator;
        std::unique_ptr<CZR_NuboObjectShape> puzzle = generator.Generate(settings);
        ASSERT_TRUE(puzzle);
        // The cut lines as SVG path data, exactly as stored: lines and cubics.
        std::ostringstream d;
        d.precision(17);
        for (const CZR_NuboSubPath* subPath : puzzle->OwnPathList().SubPaths()) {
            const auto& nodes = subPath->Nodes();
            // The loop has no step of its own: each branch moves i on by the nodes it has used.
            for (size_t i = 0; i < nodes.size();) {
                if (i == 0) {
                    d << "M" << nodes[0]->x << ' ' << nodes[0]->y << ' ';
                    ++i;
                } else if (nodes[i]->IsControl() && i + 2 < nodes.size()) {
                    // A control node starts a group of three: two control points and the end
                    // point. The nodes P0, c1, c2, P1, P2 become M P0, C c1 c2 P1, L P2, with i
                    // going 0, 1, 4. The size check keeps the two nodes after i within the list.
                    d << "C" << nodes[i]->x << ' ' << nodes[i]->y << ' ' << nodes[i + 1]->x << ' ' << nodes[i + 1]->y
                      << ' ' << nodes[i + 2]->x << ' ' << nodes[i + 2]->y << ' ';
                    i += 3;
                } else {
                    d << "L" << nodes[i]->x << ' ' << nodes[i]->y << ' ';
                    ++i;
                }
            }
            // Z draws the straight closing line from the last node back to the first, so open cuts
            // must not get it.
            if (subPath->closed)
                d << "Z ";
        }
        json += std::string(json.size() > 1 ? "," : "") + "{\"columns\":" + std::to_string(c.columns) +
                ",\"rows\":" + std::to_string(c.rows) + ",\"d\":\"" + d.str() + "\"}";
    }
    // The cases should fall into 3 * 2 = 6, 4 * 3 = 12 and 1 * 1 = 1 pieces.
    Compare("puzzle", json + "]",
            "rsvg-convert or python3 with numpy, scipy and skimage is not installed (librsvg2-bin, python3-scipy, "
            "python3-skimage)");
}

} // namespace unity_ToolReferenceTest
