// SVG imports cover what rsvg-convert paints: each fixture is drawn by rsvg-convert and by cairo from
// the imported shapes (fills even-odd as the model fills them, strokes at their widths), and the
// covered pixels of both pictures are compared as intersection over union.
//
// By hand, over a folder of outside files: NUBO_SVG_AREA_DIR=<folder> measures every .svg below
// it and prints the per-file IoU and the count at IoU 0.95 (one folder per line in
// NUBO_SVG_AREA_LIST=<file> works as well); nothing is asserted for those (tools/svg-outside-files
// lists such files from Debian's packages). Each file is measured twice: as the fixtures are (a
// pixel half covered counts), and as cut: any ink, every opacity 1, every shape drawn smooth as
// the import is (crispEdges changes only the edge pixels), and the file's text, pictures and
// filters left out on rsvg-convert's side; the pictures left out and the lines dashed as their
// line styles say on the import's. That is fairer to files people get: an icon's shapes drawn at
// fill-opacity 0.35, the shadows of gradients that fade out and a drawing of hairlines fall below
// the fixtures' threshold on rsvg-convert's side although the cutter cuts them all; text becomes no
// shape and a blur no outline by design, and a picture is printed, never cut.

#include "tests/formats/FormatsTestSupport.h"

#include "core/FilePath.h"
#include "core/GraphicsContext.h"
#include "document/LineStyle.h"
#include "document/NuboClipGroup.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace unity_SvgRsvgAreaTest {

namespace {

// A pixel is covered when its alpha passes this (of 255): a half-transparent shape counts, the
// faint fringe of an anti-aliased edge does not.
constexpr int kCovered = 96;

// How a picture is turned into covered pixels, and whether both are drawn as the shapes are cut
// (see the top of the file).
struct Measure {
    int covered = kCovered;
    bool asCut = false;
};
constexpr Measure kAsCut = {1, true};
constexpr const char* kAsCutStylesheet = "text, image { display: none !important; } * { filter: none !important; "
                                         "opacity: 1 !important; fill-opacity: 1 !important; stroke-opacity: 1 "
                                         "!important; stop-opacity: 1 !important; shape-rendering: auto !important; }";
constexpr double kMatch = 0.95;
// Pictures are drawn at about this many pixels on their longer side.
constexpr double kSide = 300.0;

void AddOutline(cairo_t* cr, const CZR_NuboObject& shape)
{
    for (const CZR_NuboSubPath* subPath : shape.OwnPathList().SubPaths()) {
        const std::unique_ptr<CZR_NuboSubPath> flat = subPath->FlattenCopy(0.02, 1.0);
        if (!flat || flat->IsEmpty())
            continue;
        cairo_move_to(cr, flat->FirstNode()->x, flat->FirstNode()->y);
        for (const auto& node : flat->Nodes())
            cairo_line_to(cr, node->x, node->y);
        if (subPath->closed)
            cairo_close_path(cr);
    }
}

// Draws the object as the model holds it: a group clipped by a path draws its other children
// inside that path. asCut dashes the lines and leaves out what is never cut.
void Draw(cairo_t* cr, CZR_NuboObject& object, bool asCut)
{
    // A hidden object is not cut.
    if (!object.IsVisible())
        return;
    if (object.GetChildCount() == 0) {
        if (asCut && !object.IsCuttable())
            return;
        double strokeWidth = 0.0;
        object.GetStrokeWidth(strokeWidth);
        if (object.HasFill()) {
            AddOutline(cr, object);
            cairo_fill(cr);
        }
        if (object.HasStroke() && strokeWidth > 0.0) {
            int32_t cap = 0, join = 0;
            object.GetLineCap(cap);
            object.GetLineJoin(join);
            cairo_set_line_width(cr, strokeWidth);
            cairo_set_line_cap(cr, cap == 1 ? CAIRO_LINE_CAP_ROUND : cap == 2 ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(cr, join == 1 ? CAIRO_LINE_JOIN_ROUND : join == 2 ? CAIRO_LINE_JOIN_BEVEL : CAIRO_LINE_JOIN_MITER);
            // A line style is the dashes the line is cut in.
            const CZR_NuboLineStyle* style = asCut ? object.GetLineStyle() : nullptr;
            if (style && style->count > 0)
                cairo_set_dash(cr, style->lengths, std::min<int>(style->count, kLineStyleSlots), 0.0);
            AddOutline(cr, object);
            cairo_stroke(cr);
            cairo_set_dash(cr, nullptr, 0, 0.0);
        }
        return;
    }
    CZR_NuboObject* clip = ClipPathOf(object);
    if (!clip) {
        for (const auto& child : object.GetChildren())
            Draw(cr, *child, asCut);
        return;
    }
    // A clip path is the union of its leaves, each filled even-odd.
    cairo_push_group(cr);
    for (const auto& child : object.GetChildren())
        if (child.get() != clip)
            Draw(cr, *child, asCut);
    cairo_pattern_t* content = cairo_pop_group(cr);
    cairo_push_group(cr);
    for (CZR_NuboObject* part : Leaves(clip)) {
        AddOutline(cr, *part);
        cairo_fill(cr);
    }
    cairo_pattern_t* mask = cairo_pop_group(cr);
    cairo_set_source(cr, content);
    cairo_mask(cr, mask);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_pattern_destroy(content);
    cairo_pattern_destroy(mask);
}

std::vector<uint8_t> Coverage(cairo_surface_t* surface, int covered)
{
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<uint8_t> out(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, data + size_t(y) * stride + size_t(x) * 4, 4);
            out[size_t(y) * width + x] = int(pixel >> 24) >= covered;
        }
    return out;
}

// The IoU of the import against rsvg-convert's picture, or -1 when either side fails; a file both
// sides leave empty matches.
double AreaMatch(const std::filesystem::path& svg, const std::filesystem::path& work, std::string* why = nullptr,
                 Measure measure = {})
{
    const std::filesystem::path reference = work / "rsvg.png";
    std::filesystem::remove(reference);
    std::vector<std::string> rsvg = {"rsvg-convert"};
    if (measure.asCut) {
        const std::filesystem::path stylesheet = work / "as-cut.css";
        WriteFileText(stylesheet, kAsCutStylesheet);
        rsvg.insert(rsvg.end(), {"-s", stylesheet.string()});
    }
    // The file's own size first, then the zoom that brings it near kSide.
    std::vector<std::string> plainRun = rsvg;
    plainRun.insert(plainRun.end(), {"-o", reference.string(), svg.string()});
    if (RunCapturing(plainRun, work / "out.txt", work / "err.txt") != 0)
        return -1.0;
    cairo_surface_t* plain = cairo_image_surface_create_from_png(reference.c_str());
    if (cairo_surface_status(plain) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(plain);
        return -1.0;
    }
    const double side = std::max(cairo_image_surface_get_width(plain), cairo_image_surface_get_height(plain));
    cairo_surface_destroy(plain);
    const double zoom = side > 0 ? std::clamp(kSide / side, 0.05, 40.0) : 1.0;
    char zoomText[32];
    std::snprintf(zoomText, sizeof zoomText, "%.6f", zoom);
    rsvg.insert(rsvg.end(), {"-z", zoomText, "-o", reference.string(), svg.string()});
    if (RunCapturing(rsvg, work / "out.txt", work / "err.txt") != 0)
        return -1.0;
    cairo_surface_t* ref = cairo_image_surface_create_from_png(reference.c_str());
    if (cairo_surface_status(ref) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(ref);
        return -1.0;
    }
    const int width = cairo_image_surface_get_width(ref);
    const int height = cairo_image_surface_get_height(ref);
    const std::vector<uint8_t> theirs = Coverage(ref, measure.covered);
    cairo_surface_destroy(ref);

    CZR_NuboObjectImporterSvg importer;
    std::unique_ptr<CZR_NuboObject> result = importer.Import(PathOf(svg), kImportKeepPosition);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, zoom, zoom);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    if (result)
        Draw(cr, *result, measure.asCut);
    cairo_destroy(cr);
    const std::vector<uint8_t> ours = Coverage(surface, measure.covered);
    if (const char* keep = std::getenv("NUBO_SVG_AREA_PICTURES")) {
        const std::string stem = std::string(keep) + "/" + svg.stem().string();
        cairo_surface_write_to_png(surface, (stem + "-import.png").c_str());
        std::filesystem::copy_file(reference, stem + "-rsvg.png", std::filesystem::copy_options::overwrite_existing);
    }
    cairo_surface_destroy(surface);
    size_t both = 0, either = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        both += ours[i] && theirs[i];
        either += ours[i] || theirs[i];
    }
    if (why)
        *why = std::to_string(both) + " of " + std::to_string(either) + " pixels shared";
    return either == 0 ? 1.0 : double(both) / double(either);
}

// A black picture of 2 x 2 pixels.
#define BLACK_PNG_BASE64 "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAC0lEQVR4nGNgQAYAAA4AAamRc7EAAAAASUVORK5CYII="

struct Fixture {
    const char* name;
    const char* svg;
};

const Fixture kFixtures[] = {
    {"arc-flags", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 40 30'>"
                  "<path d='M12 2a.7.7 0 00.7.7v13z M2 2h8v8a4 4 0 01-4 4 4 4 0 10.7.7z'/>"
                  "<path d='M20 5a5 5 0 0 0 0.7.7 5 5 0 11 5 5 5 5 0 016 6l-6 6z'/></svg>"},
    // The root's size in each unit, against the same viewBox.
    {"size-pt", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 72 72' width='72pt' height='72pt'>"
                "<rect x='10' y='10' width='52' height='30'/><circle cx='36' cy='55' r='10'/></svg>"},
    {"size-pc", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 72 72' width='3pc' height='2pc'>"
                "<rect x='10' y='10' width='52' height='30'/><circle cx='36' cy='55' r='10'/></svg>"},
    {"size-mm", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 72 72' width='20mm' height='30mm'>"
                "<rect x='10' y='10' width='52' height='30'/><circle cx='36' cy='55' r='10'/></svg>"},
    {"size-cm-in", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 72 72' width='2cm' height='1in'>"
                   "<rect x='10' y='10' width='52' height='30'/><circle cx='36' cy='55' r='10'/></svg>"},
    {"size-em-ex", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 72 72' font-size='12' width='6em' height='10ex'>"
                   "<rect x='10' y='10' width='52' height='30'/><circle cx='36' cy='55' r='10'/></svg>"},
    {"size-px-percent", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 72 72' width='90px' height='50%'>"
                        "<rect x='10' y='10' width='52' height='30'/><circle cx='36' cy='55' r='10'/></svg>"},
    // Four relative arcs make a circle under a translate, after another element.
    {"arc-circle-translated", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 400 400' width='400' height='400'>"
                              "<rect x='10' y='10' width='5' height='5'/><path d='M266.46,122.93a13.77,13.77,0,0,1-13.77,"
                              "13.77a13.77,13.77,0,0,1-13.77-13.77a13.77,13.77,0,0,1,13.77-13.77a13.77,13.77,0,0,1,13.77,"
                              "13.77Z' transform='translate(-60 -80)'/>"
                              "<path d='M300 300 l60 0 l-30 50 z M300 330 l60 0 l-30 -50 z' transform='rotate(20 330 320) scale(0.9)'/></svg>"},
    // Dots of lines shorter than their width, and of none, with round and square caps.
    {"dots", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' width='96' height='96' fill='none' "
             "stroke='black' stroke-width='2'><path stroke-linecap='round' d='M2 20h.01'/>"
             "<path stroke-linecap='round' d='M6 20h0.1M6 16h0'/><path stroke-linecap='round' d='M10 20h0'/>"
             "<path stroke-linecap='square' d='M14 20h0'/><path stroke-linecap='square' d='M18 20h.01'/>"
             "<path stroke-linecap='round' d='M10 10v.3M14 14zM20 4'/><path d='M4 4h16'/></svg>"},
    // Figma: a clip path of 90 nodes after several paths, then the wordmark; clip groups nested ten deep.
    {"figma-clip", "<svg width='300' height='130' viewBox='0 0 300 130' fill='none' xmlns='http://www.w3.org/2000/sv"
              "g'><path d='M5 5h10v10H5z' fill='#000'/><path d='M20 5h10v10H20z' fill='#111'/><path d='M35 5h10"
              "v10H35z' fill='#222'/><g clip-path='url(#clip0_12_34)'><path d='M0 0H120V120H0V0Z' fill='#F24E1E"
              "'/><path d='M30 30H90V90H30z' fill='#0ACF83'/></g><path d='M140 40h30v50h-30z M180 40h30v50h-30z"
              " M220 40c20 0 30 10 30 25s-10 25-30 25z' fill='black'/><defs><clipPath id='clip0_12_34'><path d="
              "'M100.00 60.00 L102.63 62.98 L104.70 66.28 L105.90 69.76 L106.02 73.20 L104.99 76.38 L102.87 79."
              "09 L99.86 81.19 L96.24 82.65 L92.36 83.51 L88.55 83.95 L85.07 84.21 L82.13 84.58 L79.78 85.31 L7"
              "7.96 86.63 L76.54 88.64 L75.28 91.33 L73.96 94.55 L72.36 98.04 L70.34 101.47 L67.84 104.46 L64.9"
              "1 106.67 L61.67 107.85 L58.33 107.85 L55.09 106.67 L52.16 104.46 L49.66 101.47 L47.64 98.04 L46."
              "04 94.55 L44.72 91.33 L43.46 88.64 L42.04 86.63 L40.22 85.31 L37.87 84.58 L34.93 84.21 L31.45 83"
              ".95 L27.64 83.51 L23.76 82.65 L20.14 81.19 L17.13 79.09 L15.01 76.38 L13.98 73.20 L14.10 69.76 L"
              "15.30 66.28 L17.37 62.98 L20.00 60.00 L22.83 57.40 L25.48 55.15 L27.65 53.12 L29.12 51.15 L29.82"
              " 49.01 L29.79 46.55 L29.22 43.64 L28.40 40.25 L27.64 36.49 L27.26 32.53 L27.53 28.64 L28.60 25.1"
              "3 L30.52 22.27 L33.23 20.31 L36.54 19.36 L40.21 19.43 L43.99 20.38 L47.64 21.96 L50.99 23.84 L53"
              ".95 25.67 L56.54 27.11 L58.88 27.90 L61.12 27.90 L63.46 27.11 L66.05 25.67 L69.01 23.84 L72.36 2"
              "1.96 L76.01 20.38 L79.79 19.43 L83.46 19.36 L86.77 20.31 L89.48 22.27 L91.40 25.13 L92.47 28.64 "
              "L92.74 32.53 L92.36 36.49 L91.60 40.25 L90.78 43.64 L90.21 46.55 L90.18 49.01 L90.88 51.15 L92.3"
              "5 53.12 L94.52 55.15 L97.17 57.40Z' fill='white'/></clipPath></defs></svg>"},
    {"figma-nested-clips", "<svg width='200' height='200' viewBox='0 0 200 200' fill='none' xmlns='http://www.w3.org/2000/sv"
              "g'><g clip-path='url(#clip0_1_2)'><g clip-path='url(#clip1_1_2)'><g clip-path='url(#clip2_1_2)'>"
              "<g clip-path='url(#clip3_1_2)'><g clip-path='url(#clip4_1_2)'><g clip-path='url(#clip5_1_2)'><g "
              "clip-path='url(#clip6_1_2)'><g clip-path='url(#clip7_1_2)'><g clip-path='url(#clip8_1_2)'><g cli"
              "p-path='url(#clip9_1_2)'><rect x='90' y='90' width='20' height='20' fill='#000'/></g></g></g></g"
              "></g></g></g></g></g></g><defs><clipPath id='clip0_1_2'><rect width='200' height='200' fill='whi"
              "te' transform='translate(0 0)'/></clipPath><clipPath id='clip1_1_2'><rect width='190' height='19"
              "0' fill='white' transform='translate(5 5)'/></clipPath><clipPath id='clip2_1_2'><rect width='180"
              "' height='180' fill='white' transform='translate(10 10)'/></clipPath><clipPath id='clip3_1_2'><r"
              "ect width='170' height='170' fill='white' transform='translate(15 15)'/></clipPath><clipPath id="
              "'clip4_1_2'><rect width='160' height='160' fill='white' transform='translate(20 20)'/></clipPath"
              "><clipPath id='clip5_1_2'><rect width='150' height='150' fill='white' transform='translate(25 25"
              ")'/></clipPath><clipPath id='clip6_1_2'><rect width='140' height='140' fill='white' transform='t"
              "ranslate(30 30)'/></clipPath><clipPath id='clip7_1_2'><rect width='130' height='130' fill='white"
              "' transform='translate(35 35)'/></clipPath><clipPath id='clip8_1_2'><rect width='120' height='12"
              "0' fill='white' transform='translate(40 40)'/></clipPath><clipPath id='clip9_1_2'><rect width='1"
              "10' height='110' fill='white' transform='translate(45 45)'/></clipPath></defs><rect x='10' y='17"
              "0' width='20' height='20' fill='black'/></svg>"},
    // A fill set on the mask element reaches its content.
    {"mask-fill", "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><mask id='m' fill='white'>"
                  "<rect width='60' height='60'/></mask><rect width='100' height='100' mask='url(#m)'/></svg>"},
    // A mask lets nothing through outside its region, in bounding-box fractions or in user units
    // (a percentage of the viewport); a region of no height hides the element.
    {"mask-regions", "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
                     "<mask id='b' x='0.25' y='0' width='50%' height='1'><rect width='100' height='100' fill='white'/></mask>"
                     "<mask id='u' maskUnits='userSpaceOnUse' x='60' y='20' width='20%' height='40'>"
                     "<rect width='100' height='100' fill='white'/></mask>"
                     "<mask id='z' height='0'><rect width='100' height='100' fill='white'/></mask>"
                     "<rect x='5' y='5' width='40' height='40' mask='url(#b)'/><rect x='50' y='5' width='45' height='90' mask='url(#u)'/>"
                     "<rect x='5' y='55' width='40' height='40' mask='url(#z)'/><rect x='5' y='80' width='10' height='10'/></svg>"},
    // A mask's own mask cuts it; a clip path and a mask on one element both cut it.
    {"mask-on-mask-and-clip", "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
                              "<clipPath id='c'><rect width='50' height='100'/></clipPath>"
                              "<mask id='m2' maskUnits='userSpaceOnUse'><rect width='30' height='100' fill='white'/></mask>"
                              "<mask id='m' maskUnits='userSpaceOnUse' mask='url(#m2)'><rect width='100' height='50' fill='white'/></mask>"
                              "<mask id='h' maskUnits='userSpaceOnUse'><rect y='60' width='100' height='40' fill='white'/></mask>"
                              "<rect width='100' height='50' mask='url(#m)'/>"
                              "<g mask='url(#h)' clip-path='url(#c)'><circle cx='50' cy='75' r='25' fill='red'/></g></svg>"},
    // A mask on an element of a mask's content cuts that content, directly or through a use of a
    // group (as 761175-recursive-masks.svg of librsvg's tests has it).
    {"mask-in-mask-content",
     "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='200' height='100'>"
     "<mask id='inner' maskUnits='userSpaceOnUse'><rect width='50' height='100' fill='white'/></mask>"
     "<mask id='outer' maskUnits='userSpaceOnUse'><rect width='100' height='60' fill='white' mask='url(#inner)'/></mask>"
     "<rect width='100' height='100' mask='url(#outer)'/>"
     "<defs><rect id='all' width='200' height='100'/><rect id='hole' x='130' y='20' width='40' height='40'/>"
     "<mask id='cut' maskUnits='userSpaceOnUse'><use xlink:href='#all' fill='white'/><use xlink:href='#hole' fill='black'/></mask>"
     "<g id='allButHole'><use xlink:href='#all' mask='url(#cut)'/></g></defs>"
     "<mask id='region' maskUnits='userSpaceOnUse'><use xlink:href='#allButHole' fill='white'/></mask>"
     "<rect x='110' y='5' width='80' height='80' mask='url(#region)'/></svg>"},
    // A mask named again while it is drawn (by its content, through a use, by its own mask, or by a
    // mask its content names) is left out there: what names it shows unmasked.
    {"mask-naming-itself",
     "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='200' height='200'>"
     "<mask id='m'><rect width='60' height='60' fill='white' mask='url(#m)'/></mask>"
     "<rect width='100' height='100' mask='url(#m)'/>"
     "<defs><rect id='r' x='100' width='60' height='60' fill='white' mask='url(#u)'/></defs>"
     "<mask id='u' maskUnits='userSpaceOnUse'><use xlink:href='#r'/><rect x='170' y='70' width='20' height='20' fill='white'/></mask>"
     "<rect x='100' width='100' height='100' mask='url(#u)'/>"
     "<mask id='s' mask='url(#s)'><rect y='100' width='60' height='60' fill='white'/></mask>"
     "<rect y='100' width='100' height='100' mask='url(#s)'/>"
     "<mask id='a' maskUnits='userSpaceOnUse'><rect x='100' y='100' width='60' height='60' fill='white' mask='url(#b)'/></mask>"
     "<mask id='b' maskUnits='userSpaceOnUse'><rect x='120' y='100' width='60' height='100' fill='white' mask='url(#a)'/></mask>"
     "<rect x='100' y='100' width='100' height='100' mask='url(#a)'/></svg>"},
    // A pattern takes what it leaves out (attributes, content) from the one its href names, even
    // one further down the file.
    {"pattern-href", "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='100' height='100'>"
                     "<pattern id='base' patternUnits='userSpaceOnUse' width='20' height='20'><rect width='10' height='10'/></pattern>"
                     "<pattern id='moved' xlink:href='#base' patternTransform='translate(5 5)'/>"
                     "<pattern id='own' href='#later' width='25' height='25'><circle cx='8' cy='8' r='8'/></pattern>"
                     "<rect width='100' height='45' fill='url(#moved)'/><rect y='50' width='100' height='50' fill='url(#own)'/>"
                     "<pattern id='later' patternUnits='userSpaceOnUse' x='3'/></svg>"},
    // A pattern's viewBox fits its content into the tile, by its preserveAspectRatio.
    {"pattern-viewbox", "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
                        "<pattern id='v' patternUnits='userSpaceOnUse' width='20' height='10' viewBox='0 0 10 10'>"
                        "<rect width='10' height='10'/></pattern>"
                        "<pattern id='s' patternUnits='userSpaceOnUse' width='20' height='10' viewBox='0 0 10 10' "
                        "preserveAspectRatio='xMinYMin slice'><rect width='10' height='5'/></pattern>"
                        "<pattern id='n' patternUnits='userSpaceOnUse' width='20' height='10' viewBox='0 0 10 10' "
                        "preserveAspectRatio='none'><rect width='5' height='10'/></pattern>"
                        "<rect width='100' height='30' fill='url(#v)'/><rect y='35' width='100' height='30' fill='url(#s)'/>"
                        "<rect y='70' width='100' height='30' fill='url(#n)'/></svg>"},
    // Nothing tiled, nothing drawn: a tile of no width, a pattern outside defs, a pattern on a stroke.
    {"pattern-untiled", "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
                        "<pattern id='z' patternUnits='userSpaceOnUse' width='0' height='10'><rect width='50' height='50'/></pattern>"
                        "<pattern id='p' patternUnits='userSpaceOnUse' width='10' height='10'><rect width='10' height='10'/></pattern>"
                        "<rect x='10' y='10' width='30' height='30' fill='url(#z)'/>"
                        "<path d='M60 10 L90 10' stroke='url(#p)' stroke-width='4' fill='none'/>"
                        "<rect x='60' y='60' width='5' height='5'/></svg>"},
    // A mask of mask-type alpha (as Figma writes it, in the style attribute, or as an attribute)
    // shows what its content covers whatever the content's colour.
    {"mask-alpha", "<svg width='300' height='130' viewBox='0 0 300 130' fill='none' xmlns='http://www.w3.org/2000/svg'>"
                   "<mask id='mask0_1_2' style='mask-type:alpha' maskUnits='userSpaceOnUse' x='0' y='0' width='120' height='120'>"
                   "<circle cx='60' cy='60' r='50' fill='black'/></mask>"
                   "<mask id='mask1_1_2' mask-type='alpha' maskUnits='userSpaceOnUse' x='130' y='0' width='120' height='120'>"
                   "<rect x='140' y='20' width='60' height='60' fill='#0000FF'/></mask>"
                   "<g mask='url(#mask0_1_2)'><rect width='120' height='120' fill='#F24E1E'/></g>"
                   "<rect x='130' width='120' height='120' fill='black' mask='url(#mask1_1_2)'/>"
                   "<path d='M260 40H290V90H260V40Z' fill='black'/></svg>"},
    // Pictures in data URLs of every form a file gives: no media type (as Illustrator writes
    // them), parameters, a space, capitals, percent-encoded bytes; a type that is no picture's
    // shows nothing.
    {"data-urls", "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='100' height='40'>"
                  "<image width='15' height='15' xlink:href='data:;base64," BLACK_PNG_BASE64 "'/>"
                  "<image x='20' width='15' height='15' xlink:href='data:image/png;charset=binary;base64," BLACK_PNG_BASE64 "'/>"
                  "<image x='40' width='15' height='15' xlink:href='data: image/png;base64," BLACK_PNG_BASE64 "'/>"
                  "<image x='60' width='15' height='15' xlink:href='data:IMAGE/PNG;BASE64," BLACK_PNG_BASE64 "'/>"
                  "<image y='20' width='15' height='15' xlink:href='data:image/png,"
                  "%89PNG%0D%0A%1A%0A%00%00%00%0DIHDR%00%00%00%02%00%00%00%02%08%02%00%00%00%FD%D4%9A"
                  "s%00%00%00%0BIDATx%9Cc%60%40%06%00%00%0E%00%01%A9%91s%B1%00%00%00%00IEND%AEB%60%82'/>"
                  "<image x='20' y='20' width='15' height='15' xlink:href='data:text/plain;base64," BLACK_PNG_BASE64 "'/></svg>"},
    // "10." (no digit after the point) is no CSS length: a geometry attribute of rect, circle,
    // ellipse or svg and a length property keep their defaults (x 0, no width, an auto radius, the
    // inherited stroke width), where path data takes it as 10.
    {"css-lengths", "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' stroke-width='3'>"
                    "<rect x='10.' y='5' width='20' height='20'/><rect x='40' y='5' width='20.' height='20'/>"
                    "<circle cx='80' cy='15' r='10.'/><path d='M10. 40h30.v20h-30z'/>"
                    "<rect x='50' y='40' width='40' height='20' fill='none' stroke='black' stroke-width='10.'/>"
                    "<rect x='10' y='70' width='30' height='20' rx='10.' ry='4'/><ellipse cx='70' cy='80' rx='20.' ry='8'/>"
                    "<svg x='30.' y='60' width='10' height='10'><rect width='10' height='10'/></svg></svg>"},
    // A fill naming an element that is no paint server paints nothing.
    {"paint-not-a-server", "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
                           "<rect id='r' width='20' height='20'/><rect x='30' y='30' width='60' height='60' fill='url(#r)'/>"
                           "<rect x='30' y='0' width='20' height='20' fill='url(#r) red'/></svg>"},
    // A marker of no width draws nothing; a negative height counts as the default.
    {"marker-sizes", "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
                     "<marker id='z' markerWidth='0' markerHeight='10' markerUnits='userSpaceOnUse'><rect width='9' height='9'/></marker>"
                     "<marker id='n' markerWidth='10' markerHeight='-5' markerUnits='userSpaceOnUse'><rect width='9' height='9'/></marker>"
                     "<marker id='k' markerWidth='10' markerHeight='10' markerUnits='userSpaceOnUse'><rect width='9' height='9'/></marker>"
                     "<path d='M10 10 L40 10' stroke='black' marker-start='url(#z)' marker-end='url(#n)'/>"
                     "<path d='M10 50 L40 50' stroke='black' marker-start='url(#k)'/></svg>"},
    // orient="auto" at a turn right back (across the line) and on a sub-path after another (half
    // way from where the one before ended); the rectangle covers the first sub-path's end, where
    // librsvg draws no marker.
    {"marker-auto-turns", "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='200'>"
                          "<marker id='a' markerWidth='20' markerHeight='20' refY='5' orient='auto' "
                          "markerUnits='userSpaceOnUse' overflow='visible'><path d='M0 0 L30 5 L0 10 z'/></marker>"
                          "<path d='M 30 100 L 170 100 Z' stroke='black' fill='none' marker-start='url(#a)' "
                          "marker-mid='url(#a)' marker-end='url(#a)'/>"
                          "<path d='M 30 10 L 100 10 L 100 40 M 30 140 L 150 190' stroke='black' fill='none' marker-mid='url(#a)'/>"
                          "<rect x='90' y='35' width='20' height='40'/></svg>"},
    // A marker inside its own content is drawn once; sizes and reference points in percent (of the
    // viewport, of the marker); overflow="inherit" shows what the root shows.
    {"marker-recursive-percent-overflow", "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'>"
                       "<marker id='r' markerWidth='40' markerHeight='40' markerUnits='userSpaceOnUse' overflow='visible'>"
                       "<path d='M0 0 L30 0' stroke='black' stroke-width='4' marker-end='url(#r)'/></marker>"
                       "<marker id='p' markerWidth='10%' markerHeight='20%' refX='50%' refY='10%' markerUnits='userSpaceOnUse'>"
                       "<rect width='100' height='100'/></marker>"
                       "<marker id='h' markerWidth='10' markerHeight='10' markerUnits='userSpaceOnUse' overflow='inherit'>"
                       "<rect width='30' height='30'/></marker>"
                       "<path d='M 10 20 L 60 20' stroke='black' marker-end='url(#r)'/>"
                       "<path d='M 110 50 L 150 50' stroke='black' marker-end='url(#p)'/>"
                       "<path d='M 10 60 L 40 60' stroke='black' marker-end='url(#h)'/></svg>"},
    // The transform property in a style attribute, in a document without style rules.
    {"style-transform", "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
                        "<rect width='10' height='10' style='transform:scale(2)'/><rect x='50' width='10' height='10' "
                        "style='fill:red;transform:translate(0px,30px) rotate(45deg)'/></svg>"},
    // A Gravit export: sized in points, everything under a clip group.
    {"gravit", "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
               "style='isolation:isolate' viewBox='0 0 72 72' width='72pt' height='72pt'><defs><clipPath id='_clipPath_a'>"
               "<rect width='72' height='72'/></clipPath></defs><g clip-path='url(#_clipPath_a)'>"
               "<rect x='10' y='10' width='52' height='30' transform='matrix(1,0,0,1,0,0)' fill='rgb(0,0,0)'/>"
               "<circle cx='36' cy='75' r='10'/></g></svg>"},    // em lengths measure the font size inherited from a group, as a length or a percentage of it.
    {"em-inherited", "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'><g font-size='20'>"
                     "<rect x='1em' y='1em' width='8em' height='2em'/><g font-size='50%'><circle cx='15em' cy='5em' "
                     "r='2em' stroke='black' stroke-width='0.5em' fill='none'/><rect x='1em' y='8ex' width='2em' "
                     "height='1em' font-size='2em'/></g></g></svg>"},
    // A missing ry takes a percentage rx as it measures: a share of the width.
    {"rx-percent",
          "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'><rect x='10' y='10' width='180' height="
          "'80' rx='25%'/></svg>"},
    {"ry-percent",
          "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'><rect x='10' y='10' width='180' height="
          "'80' ry='40%'/></svg>"},
    {"ell-percent",
          "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'><ellipse cx='100' cy='50' rx='30%'/></s"
          "vg>"},
    // A nested svg that lets its overflow show clips nothing.
    {"nested-visible",
          "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='200' height='1"
          "00'><svg x='10' y='10' width='50' height='40' overflow='visible'><rect width='100%' height='50%'/><circl"
          "e cx='100' cy='40' r='20'/></svg></svg>"},
    // overflow="inherit" on a nested svg takes what holds it: a group that hides its overflow (as
    // an attribute or in its style) clips it, one that shows it or the root does not.
    {"nested-overflow-inherit",
     "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='200'>"
     "<g overflow='hidden'><svg x='20' y='20' width='40' height='40' overflow='inherit'>"
     "<rect x='-10' y='-10' width='70' height='70'/></svg></g>"
     "<g style='overflow: hidden'><svg x='120' y='20' width='40' height='40' style='overflow: inherit'>"
     "<rect x='-10' y='-10' width='70' height='70'/></svg></g>"
     "<g overflow='visible'><svg x='20' y='120' width='40' height='40' overflow='inherit'>"
     "<rect x='-10' y='-10' width='70' height='70'/></svg></g>"
     "<svg x='120' y='120' width='40' height='40' overflow='inherit'><rect x='-10' y='-10' width='70' height='70'/></svg></svg>"},
    // Percentages inside a nested svg measure on its own viewport (its viewBox or its size).
    {"nested-percent",
          "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'><svg x='100' width='100' height='100' v"
          "iewBox='0 0 10 20' preserveAspectRatio='none'><rect width='50%' height='25%' stroke='black' stroke-width"
          "='5%'/><circle cx='5' cy='15' r='20%'/></svg><svg x='10' y='10' width='60' height='30'><rect x='10%' wid"
          "th='50%' height='100%'/></svg></svg>"},
    // Attribute selectors in each form, and display none set by a rule.
    {"attrsel",
          "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'><style>[data-k]{display:none} rect[widt"
          "h='30' ]{stroke:black;stroke-width:10} [height^='4']{fill:none} [class~=b]{display:none} [id|=top]{displ"
          "ay:none} [id$=end]{stroke:black;stroke-width:8} [id*=mid]{display:none} [x='5']{fill:none}</style><rect "
          "x='5' y='5' width='40' height='40'/><rect x='60' y='60' width='30' height='30'/><rect x='60' y='10' widt"
          "h='20' height='40'/><rect x='150' y='10' width='20' height='20' data-k=''/><rect x='100' width='50' heig"
          "ht='50' class='a b'/><rect y='70' x='100' width='20' height='20' id='top-x'/><rect y='70' x='140' width="
          "'20' height='20' id='topx-end'/><rect y='70' x='175' width='20' height='20' id='amidb'/></svg>"},
    // A clip path takes the clip rule of its own parent, not of the element it clips.
    {"cliprule-parent",
          "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'><g clip-rule='evenodd'><clipPath id='c'"
          "><path d='M0 0h100v100h-100z M25 25h50v50h-50z'/></clipPath></g><clipPath id='d'><path d='M100 0h100v100"
          "h-100z M125 25h50v50h-50z'/></clipPath><rect width='200' height='100' clip-path='url(#c)'/><g clip-rule="
          "'evenodd'><rect width='200' height='100' clip-path='url(#d)'/></g></svg>"},
    // A use draws elements that stand inside unknown elements.
    {"use-unknown",
          "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' xmlns:x='urn:x' width"
          "='200' height='100'><unknown><rect id='a' width='50' height='50'/></unknown><x:thing><g id='b'><circle c"
          "x='20' cy='70' r='15'/></g></x:thing><use xlink:href='#a' x='100'/><use href='#b' x='150'/></svg>"},
    // Visibility is inherited, and a child that says visible (attribute, style, class rule) shows
    // under a hidden group, with what it holds; display none hides a subtree whatever it says.
    {"visible-under-hidden",
     "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='100' height='80'>"
     "<style>.v{visibility:visible}</style><defs><rect id='u' width='8' height='8'/></defs>"
     "<g visibility='hidden'><rect x='5' y='5' width='10' height='10'/>"
     "<rect x='20' y='5' width='10' height='10' visibility='visible'/>"
     "<rect x='35' y='5' width='10' height='10' style='visibility:visible'/>"
     "<rect x='50' y='5' width='10' height='10' class='v'/>"
     "<rect x='65' y='5' width='10' height='10' visibility='inherit'/>"
     "<g visibility='visible'><circle cx='85' cy='10' r='5'/><g><rect x='5' y='25' width='10' height='10'/></g></g>"
     "<g><rect x='20' y='25' width='10' height='10' visibility='visible'/><rect x='35' y='25' width='10' "
     "height='10'/></g><use xlink:href='#u' x='80' y='25' visibility='visible'/><use xlink:href='#u' x='80' "
     "y='40'/></g>"
     "<g display='none'><rect x='50' y='25' width='10' height='10' visibility='visible'/></g>"
     "<g visibility='hidden'><g><path d='M5 45 H60' stroke='black' stroke-width='4' visibility='visible'/></g></g>"
     "<g><g visibility='hidden'><rect x='5' y='60' width='40' height='10'/></g><rect x='50' y='60' width='40' "
     "height='10'/></g><g><g visibility='hidden'><rect x='65' y='45' width='10' height='10' visibility='visible'/>"
     "<rect x='80' y='45' width='10' height='10'/></g></g></svg>"},
    // The markers of a shape shown under a hidden group show as where the marker stands says;
    // a shape hidden there draws none.
    {"markers-under-hidden",
     "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='80'><marker id='m' markerWidth='20' "
     "markerHeight='20' markerUnits='userSpaceOnUse'><rect width='20' height='20'/></marker>"
     "<g visibility='hidden'><path d='M10 20 H40' stroke='black' stroke-width='2' visibility='visible' "
     "marker-end='url(#m)'/><path d='M10 55 H40' stroke='black' stroke-width='2' marker-end='url(#m)'/></g>"
     "<rect x='70' y='50' width='20' height='20'/></svg>"},
    // A group's bounding box (here of a clip path and a mask in its units) holds what it holds
    // hidden, also under a transform, but not what is not displayed.
    {"hidden-in-group-box",
     "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'><defs><clipPath id='c' "
     "clipPathUnits='objectBoundingBox'><rect width='0.5' height='1'/></clipPath><mask id='m' "
     "maskContentUnits='objectBoundingBox'><rect width='0.5' height='1' fill='white'/></mask></defs>"
     "<g clip-path='url(#c)'><rect x='10' y='10' width='80' height='30'/><rect x='90' y='10' width='80' "
     "height='30' visibility='hidden'/></g><g clip-path='url(#c)'><rect x='10' y='50' width='80' height='10'/>"
     "<rect x='90' y='50' width='80' height='10' display='none'/></g><g mask='url(#m)'><rect x='10' y='70' "
     "width='80' height='20'/><g transform='translate(10 0)'><rect x='80' y='70' width='80' height='20' "
     "style='visibility:hidden'/></g></g></svg>"},
    // Figma's effects: drop-shadow filter groups (on their own and with a clip path) and a
    // background blur's foreignObject leave their content where it stands; clip groups nested ten
    // deep, each moved, inside a luminance mask, with every definition at the end.
    {"figma-effects",
     "<svg width='260' height='100' viewBox='0 0 260 100' fill='none' xmlns='http://www.w3.org/2000/svg'><"
     "mask id='mask0_1_2' style='mask-type:luminance' maskUnits='userSpaceOnUse' x='0' y='0' width='120' h"
     "eight='100'><path d='M0 0h120v100h-120z' fill='white'/></mask><g mask='url(#mask0_1_2)'><rect width="
     "'120' height='10' fill='#ccc'/><g clip-path='url(#clip0_5_0)' transform='translate(3 2)'><g clip-pat"
     "h='url(#clip1_5_1)' transform='translate(3 2)'><g clip-path='url(#clip2_5_2)' transform='translate(3"
     " 2)'><g clip-path='url(#clip3_5_3)' transform='translate(3 2)'><g clip-path='url(#clip4_5_4)' transf"
     "orm='translate(3 2)'><g clip-path='url(#clip5_5_5)' transform='translate(3 2)'><g clip-path='url(#cl"
     "ip6_5_6)' transform='translate(3 2)'><g clip-path='url(#clip7_5_7)' transform='translate(3 2)'><g cl"
     "ip-path='url(#clip8_5_8)' transform='translate(3 2)'><g clip-path='url(#clip9_5_9)' transform='trans"
     "late(3 2)'><rect width='20' height='20' fill='black'/></g></g></g></g></g></g></g></g></g></g></g><g"
     " filter='url(#filter0_d_3_7)'><rect x='130' y='16' width='60' height='40' rx='8' fill='#1ABCFE'/></g"
     "><g clip-path='url(#clip0_3_7)' filter='url(#filter0_d_3_7)'><path d='M200 10h40v40h-40z' fill='blac"
     "k'/></g><foreignObject x='126' y='56' width='88' height='38'><div xmlns='http://www.w3.org/1999/xhtm"
     "l' style='backdrop-filter:blur(2px);clip-path:url(#bgblur_0_1_2_clip_path);height:100%;width:100%'><"
     "/div></foreignObject><g data-figma-bg-blur-radius='4'><rect x='130' y='60' width='80' height='30' rx"
     "='6' fill='#A259FF' fill-opacity='0.8'/></g><path d='M220 60h30v30h-30z' fill='black'/><defs><filter"
     " id='filter0_d_3_7' x='120' y='6' width='130' height='60' filterUnits='userSpaceOnUse' color-interpo"
     "lation-filters='sRGB'><feFlood flood-opacity='0' result='BackgroundImageFix'/><feColorMatrix in='Sou"
     "rceAlpha' type='matrix' values='0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 127 0' result='hardAlpha'/><feOf"
     "fset dy='4'/><feGaussianBlur stdDeviation='2'/><feComposite in2='hardAlpha' operator='out'/><feColor"
     "Matrix type='matrix' values='0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0.25 0'/><feBlend mode='normal' in2"
     "='BackgroundImageFix' result='effect1_dropShadow_3_7'/><feBlend mode='normal' in='SourceGraphic' in2"
     "='effect1_dropShadow_3_7' result='shape'/></filter><clipPath id='clip0_3_7'><rect width='30' height="
     "'30' fill='white' transform='translate(205 15)'/></clipPath><clipPath id='bgblur_0_1_2_clip_path' tr"
     "ansform='translate(-126 -56)'><rect x='130' y='60' width='80' height='30' rx='6'/></clipPath><clipPa"
     "th id='clip0_5_0'><rect width='120' height='100' fill='white' transform='matrix(1 0 0 1 0 0)'/></cli"
     "pPath><clipPath id='clip1_5_1'><rect width='112' height='93' fill='white' transform='matrix(1 0 0 1 "
     "-1 -1)'/></clipPath><clipPath id='clip2_5_2'><rect width='104' height='86' fill='white' transform='m"
     "atrix(1 0 0 1 -2 -2)'/></clipPath><clipPath id='clip3_5_3'><rect width='96' height='79' fill='white'"
     " transform='matrix(1 0 0 1 -3 -3)'/></clipPath><clipPath id='clip4_5_4'><rect width='88' height='72'"
     " fill='white' transform='matrix(1 0 0 1 -4 -4)'/></clipPath><clipPath id='clip5_5_5'><rect width='80"
     "' height='65' fill='white' transform='matrix(1 0 0 1 -5 -5)'/></clipPath><clipPath id='clip6_5_6'><r"
     "ect width='72' height='58' fill='white' transform='matrix(1 0 0 1 -6 -6)'/></clipPath><clipPath id='"
     "clip7_5_7'><rect width='64' height='51' fill='white' transform='matrix(1 0 0 1 -7 -7)'/></clipPath><"
     "clipPath id='clip8_5_8'><rect width='56' height='44' fill='white' transform='matrix(1 0 0 1 -8 -8)'/"
     "></clipPath><clipPath id='clip9_5_9'><rect width='48' height='37' fill='white' transform='matrix(1 0"
     " 0 1 -9 -9)'/></clipPath></defs></svg>"},
    // Figma writes every definition after the drawing: a use of an element that is defined
    // further down and itself names a clip path, a mask, a gradient or another use further down
    // still (the reader's second pass over the file sees them only once it has read them all); a
    // clip path or mask whose content is such a use; an image fill, a pattern using a picture
    // defined after it. A style attribute's value still overrides the attribute's.
    {"later-references",
     "<svg width='200' height='100' viewBox='0 0 200 100' fill='none' xmlns='http://www.w3.org/2000/svg' "
     "xmlns:xlink='http://www.w3.org/1999/xlink'>"
     "<use xlink:href='#clipped' transform='translate(10 5)'/>"
     "<use xlink:href='#again' transform='translate(60 0)'/>"
     "<use xlink:href='#shaded' x='110' y='5'/>"
     "<g clip-path='url(#clip2_1_2)'><rect x='0' y='50' width='60' height='50' fill='black'/></g>"
     "<use xlink:href='#masked' transform='translate(70 50)'/>"
     "<rect x='130' y='55' width='40' height='40' fill='url(#pattern0_1_2)'/>"
     "<use xlink:href='#unclipped' transform='translate(175 5)'/>"
     "<defs><g id='unclipped' clip-path='url(#clip0_1_2)' style='clip-path:none'><rect width='20' "
     "height='20' fill='black'/></g><use id='again' xlink:href='#clipped' y='10'/>"
     "<g id='clipped' clip-path='url(#clip0_1_2)'><rect width='40' height='40' fill='black'/></g>"
     "<path id='shaded' d='M0 0h30v30h-30z' fill='url(#paint0_linear_1_2)'/>"
     "<clipPath id='clip2_1_2'><use xlink:href='#clip-shape' transform='translate(5 55)'/></clipPath>"
     "<g id='masked' mask='url(#mask0_1_2)'><rect width='40' height='40' fill='black'/></g>"
     "<pattern id='pattern0_1_2' patternContentUnits='objectBoundingBox' width='1' height='1'>"
     "<use xlink:href='#image0_1_2' transform='scale(0.5)'/></pattern>"
     "<clipPath id='clip0_1_2'><rect x='10' y='10' width='25' height='20' fill='white'/></clipPath>"
     "<linearGradient id='paint0_linear_1_2' x1='0' y1='0' x2='30' y2='30' gradientUnits='userSpaceOnUse'>"
     "<stop stop-color='#000'/><stop offset='1' stop-color='#333'/></linearGradient>"
     "<path id='clip-shape' d='M0 0h40v15l-20 20-20-20z'/>"
     "<mask id='mask0_1_2' style='mask-type:alpha' maskUnits='userSpaceOnUse' x='0' y='0' width='40' "
     "height='40'><use xlink:href='#mask-shape' fill='#C4C4C4'/></mask>"
     "<circle id='mask-shape' cx='20' cy='20' r='15'/>"
     "<image id='image0_1_2' width='2' height='2' xlink:href='data:image/png;base64," BLACK_PNG_BASE64 "'/>"
     "</defs></svg>"},
    // overflow="inherit" on a marker takes what holds it: a group that hides its overflow (as an
    // attribute, in its style, or inheriting it) hides the marker's; a defs between shows it, as
    // overflow is not inherited unless asked.
    // Markers scale by the stroke width in user units, whatever unit it is written in.
    {"marker-stroke-width-units",
     "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'>"
     "<marker id='t' markerWidth='12.5' markerHeight='12.5' refX='6.25' refY='6.25' orient='auto'>"
     "<path d='M 0 6.25 L 12.5 12.5 L 12.5 0 z'/></marker>"
     "<path d='M 80 30 L 20 30' stroke='black' stroke-width='3pt' marker-start='url(#t)' marker-end='url(#t)'/>"
     "<path d='M 180 30 L 120 30' stroke='black' stroke-width='4' marker-start='url(#t)' marker-end='url(#t)'/>"
     "<path d='M 80 70 L 20 70' style='stroke:black;stroke-width:0.1in;marker-start:url(#t);marker-end:url(#t)'/>"
     "<path d='M 180 70 C 150 70 140 75 120 75' style='stroke:black;stroke-width:2mm;marker-start:url(#t);"
     "marker-end:url(#t)'/></svg>"},
    {"marker-overflow-inherit",
     "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='200'>"
     "<g overflow='hidden'><marker id='a' markerWidth='10' markerHeight='10' markerUnits='userSpaceOnUse' "
     "overflow='inherit'><rect x='-10' y='-10' width='30' height='30'/></marker></g>"
     "<g style='overflow: hidden'><g overflow='inherit'><marker id='b' markerWidth='10' markerHeight='10' "
     "markerUnits='userSpaceOnUse' overflow='inherit'><rect x='-10' y='-10' width='30' height='30'/></marker>"
     "</g></g><g overflow='hidden'><defs><marker id='c' markerWidth='10' markerHeight='10' "
     "markerUnits='userSpaceOnUse' overflow='inherit'><rect x='-10' y='-10' width='30' height='30'/></marker>"
     "</defs></g>"
     "<path d='M20 30 H80' stroke='black' stroke-width='2' marker-end='url(#a)'/>"
     "<path d='M20 90 H80' stroke='black' stroke-width='2' marker-end='url(#b)'/>"
     "<path d='M20 150 H80' stroke='black' stroke-width='2' marker-end='url(#c)'/></svg>"},
    // Under a root sized in mm a physical length in the content is still so many CSS px of user
    // units (10mm is 37.8 units here, 37.8 mm on the page), as every reader measures it.
    {"physical-lengths-under-a-mm-root",
     "<svg xmlns='http://www.w3.org/2000/svg' width='100mm' height='50mm' viewBox='0 0 100 50'>"
     "<rect x='2mm' y='2mm' width='10mm' height='5mm'/>"
     "<rect x='60' y='5' width='0.5in' height='12pt'/>"
     "<path d='M5 40 H90' stroke='black' stroke-width='1mm' fill='none'/>"
     "<circle cx='80' cy='25' r='2mm' fill='none' stroke='black' stroke-width='2pt'/></svg>"},
};

} // namespace

TEST(SvgRsvgArea, FixturesCoverWhatRsvgConvertPaints)
{
    if (!ProgramAvailable("rsvg-convert"))
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    const std::filesystem::path folder = TestFolder();
    for (const Fixture& fixture : kFixtures) {
        SCOPED_TRACE(fixture.name);
        const std::filesystem::path svg = folder / (std::string(fixture.name) + ".svg");
        WriteFileText(svg, fixture.svg);
        std::string why;
        EXPECT_GE(AreaMatch(svg, folder, &why), kMatch) << why;
    }
}

// A Figma logo of many blocks: clip groups whose clip paths (90-node outlines) are defined at the
// end, each holding a long outline, and a wordmark after them. Wherever the reader's blocks end,
// nothing after a clip group is lost.
TEST(SvgRsvgArea, EverythingAfterTheClipGroupsOfALongFileComesIn)
{
    if (!ProgramAvailable("rsvg-convert"))
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    const auto ring = [](double cx, double cy, double r, int nodes) {
        std::string d;
        char point[64];
        for (int i = 0; i < nodes; ++i) {
            const double a = 2.0 * M_PI * i / nodes;
            std::snprintf(point, sizeof point, "%s%.4f %.4f", i == 0 ? "M" : "L", cx + r * std::cos(a),
                          cy + r * std::sin(a));
            d += point;
        }
        return d + "Z";
    };
    std::string svg = "<svg width='600' height='240' viewBox='0 0 600 240' fill='none' "
                      "xmlns='http://www.w3.org/2000/svg'><path d='" + ring(20, 20, 15, 90) + "' fill='black'/>";
    std::string defs = "<defs>";
    char text[160];
    for (int i = 0; i < 24; ++i) {
        const double x = 50.0 + (i % 6) * 90.0, y = 40.0 + (i / 6) * 40.0;
        std::snprintf(text, sizeof text, "<g clip-path='url(#clip%d_1061_1203)'>", i);
        svg += std::string(text) + "<path d='" + ring(x, y, 22, 90) + "' fill='black'/></g>";
        std::snprintf(text, sizeof text, "<clipPath id='clip%d_1061_1203'>", i);
        defs += std::string(text) + "<path d='" + ring(x - 8, y, 20, 90) + "' fill='white'/></clipPath>";
    }
    svg += "<path d='M40 205h520v25h-520z' fill='black'/>" + defs + "</defs></svg>";
    ASSERT_GT(svg.size(), 3u * 8192u);
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path path = folder / "long-figma-logo.svg";
    WriteFileText(path, svg);
    std::string why;
    EXPECT_GE(AreaMatch(path, folder, &why), kMatch) << why;
}

// A use of an element in another file draws it when that file is gzip-compressed, whatever its
// name says.
TEST(SvgRsvgArea, UsesOfCompressedFilesDrawTheirElements)
{
    if (!ProgramAvailable("rsvg-convert"))
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    const std::filesystem::path folder = TestFolder();
    for (const char* name : {"parts.svg", "parts.svgz"}) {
        gzFile out = gzopen((folder / name).c_str(), "wb");
        ASSERT_NE(out, nullptr);
        const std::string parts = "<svg xmlns='http://www.w3.org/2000/svg'><rect id='a' width='30' height='20'/>"
                                  "<circle id='b' cx='15' cy='15' r='12'/></svg>";
        ASSERT_EQ(gzwrite(out, parts.data(), unsigned(parts.size())), int(parts.size()));
        ASSERT_EQ(gzclose(out), Z_OK);
    }
    const std::filesystem::path svg = folder / "uses.svg";
    WriteFileText(svg, "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                       "width='100' height='50'><use xlink:href='parts.svg#a' x='5' y='5'/>"
                       "<use xlink:href='parts.svgz#b' x='50' y='10'/></svg>");
    CZR_NuboObjectImporterSvg importer;
    std::unique_ptr<CZR_NuboObject> result = importer.Import(PathOf(svg), kImportKeepPosition);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(Leaves(result.get()).size(), 2u);
    std::string why;
    EXPECT_GE(AreaMatch(svg, folder, &why), kMatch) << why;
}

// Each shape takes the colour rsvg-convert paints at its centre: currentColor follows the color
// property set as an attribute, by a class rule and inherited from a group or from the root, and is
// black without one.
TEST(SvgRsvgArea, ShapesTakeTheColoursRsvgConvertPaints)
{
    if (!ProgramAvailable("rsvg-convert"))
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    const std::filesystem::path folder = TestFolder();
    const struct {
        const char* svg;
        size_t shapes;
    } documents[] = {
        {"<svg xmlns='http://www.w3.org/2000/svg' width='80' height='20'>"
         "<style>.accent{color:#ff0000}</style>"
         "<rect width='10' height='10' fill='currentColor' color='#00ff00'/>"
         "<g color='#0000ff'><rect x='20' width='10' height='10' fill='currentColor'/>"
         "<rect x='20' y='10' width='10' height='10' fill='currentColor' color='currentColor'/></g>"
         "<rect x='40' class='accent' width='10' height='10' fill='currentColor'/>"
         "<rect y='10' width='10' height='10' fill='currentColor'/>"
         "<path d='M62 2h14v14h-14z' fill='none' stroke='currentColor' stroke-width='4' color='#808000'/></svg>",
         6},
        {"<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20' color='#ff8000'>"
         "<rect width='10' height='10' fill='currentColor'/><g color='#0000ff'><rect x='20' width='10' height='10' "
         "fill='currentColor'/></g><path d='M2 12h14v6h-14z' fill='none' stroke='currentColor' stroke-width='4'/></svg>",
         3},
    };
    for (const auto& document : documents) {
        SCOPED_TRACE(document.svg);
        const std::filesystem::path svg = folder / "colours.svg";
        WriteFileText(svg, document.svg);
        const std::filesystem::path reference = folder / "colours.png";
        ASSERT_EQ(RunCapturing({"rsvg-convert", "-o", reference.string(), svg.string()}, folder / "out.txt",
                               folder / "err.txt"),
                  0);
        cairo_surface_t* picture = cairo_image_surface_create_from_png(reference.c_str());
        ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
        const int stride = cairo_image_surface_get_stride(picture);
        const unsigned char* data = cairo_image_surface_get_data(picture);
        CZR_NuboObjectImporterSvg importer;
        std::unique_ptr<CZR_NuboObject> result = importer.Import(PathOf(svg), kImportKeepPosition);
        ASSERT_NE(result, nullptr);
        const std::vector<CZR_NuboObject*> leaves = Leaves(result.get());
        ASSERT_EQ(leaves.size(), document.shapes);
        for (CZR_NuboObject* leaf : leaves) {
            const PathBox box = leaf->GetCurveBox();
            COLORREF ours = 0;
            if (leaf->HasFill())
                leaf->GetFillColor(ours);
            else
                leaf->GetStrokeColor(ours);
            // A stroke is sampled on its line, a fill at its centre.
            const int x = int(leaf->HasFill() ? (box.minX + box.maxX) / 2.0 : box.minX + 1.0);
            const int y = int((box.minY + box.maxY) / 2.0);
            uint32_t pixel;
            std::memcpy(&pixel, data + size_t(y) * stride + size_t(x) * 4, 4);
            const uint32_t theirs = ((pixel >> 16) & 0xFF) | (pixel & 0xFF00) | ((pixel & 0xFF) << 16);
            EXPECT_EQ(ours, theirs) << "at " << x << "," << y;
        }
        cairo_surface_destroy(picture);
    }
}

// Gradient fills draw through the model's own drawing as rsvg-convert paints them: a radial
// gradient squashed, rotated or skewed by its gradientTransform (in either unit system) and a
// turned linear one. Samples on a grid inside each shape, away from its edges.
TEST(SvgRsvgArea, GradientsDrawAsRsvgConvertPaintsThem)
{
    if (!ProgramAvailable("rsvg-convert"))
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path svg = folder / "gradients.svg";
    WriteFileText(svg, "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='200'><defs>"
                       "<radialGradient id='flat' cx='50' cy='40' r='40' gradientUnits='userSpaceOnUse' "
                       "gradientTransform='matrix(1 0 0 0.4 0 24)'><stop offset='0' stop-color='#000'/>"
                       "<stop offset='1' stop-color='#fff'/></radialGradient>"
                       "<radialGradient id='turned' gradientTransform='rotate(30 0.5 0.5) scale(1 0.5)'>"
                       "<stop offset='0' stop-color='#f00'/><stop offset='1' stop-color='#00f'/></radialGradient>"
                       "<radialGradient id='skewed' fx='0.3' gradientTransform='skewX(20)'>"
                       "<stop offset='0' stop-color='#0f0'/><stop offset='1' stop-color='#000'/></radialGradient>"
                       "<linearGradient id='line' gradientTransform='rotate(45 0.5 0.5)'>"
                       "<stop offset='0' stop-color='#ff0'/><stop offset='1' stop-color='#008'/></linearGradient></defs>"
                       "<rect x='5' y='5' width='90' height='70' fill='url(#flat)'/>"
                       "<rect x='105' y='5' width='90' height='90' fill='url(#turned)'/>"
                       "<g transform='translate(0 100) scale(1 0.8)'><rect x='5' y='5' width='90' height='110' "
                       "fill='url(#skewed)'/></g>"
                       "<rect x='105' y='105' width='90' height='90' fill='url(#line)'/></svg>");
    const std::filesystem::path reference = folder / "gradients.png";
    ASSERT_EQ(RunCapturing({"rsvg-convert", "-o", reference.string(), svg.string()}, folder / "out.txt",
                           folder / "err.txt"),
              0);
    cairo_surface_t* theirs = cairo_image_surface_create_from_png(reference.c_str());
    ASSERT_EQ(cairo_surface_status(theirs), CAIRO_STATUS_SUCCESS);
    CZR_NuboObjectImporterSvg importer;
    std::unique_ptr<CZR_NuboObject> result = importer.Import(PathOf(svg), kImportKeepPosition);
    ASSERT_NE(result, nullptr);
    const std::vector<CZR_NuboObject*> leaves = Leaves(result.get());
    ASSERT_EQ(leaves.size(), 4u);
    CZR_NuboGraphicsContext context;
    ASSERT_TRUE(context.CreateSurface(200, 200, kSurfaceArgb32));
    context.SetScale(1.0);
    for (CZR_NuboObject* leaf : leaves)
        leaf->Draw(context, 0x2, 0, 0);
    cairo_surface_t* ours = context.GetSurface();
    cairo_surface_flush(ours);
    cairo_surface_flush(theirs);
    if (const char* keep = std::getenv("NUBO_SVG_AREA_PICTURES")) {
        cairo_surface_write_to_png(ours, (std::string(keep) + "/gradients-import.png").c_str());
        cairo_surface_write_to_png(theirs, (std::string(keep) + "/gradients-rsvg.png").c_str());
    }
    const auto pixel = [](cairo_surface_t* surface, int x, int y) {
        uint32_t value;
        std::memcpy(&value, cairo_image_surface_get_data(surface) + size_t(y) * cairo_image_surface_get_stride(surface) +
                                size_t(x) * 4,
                    4);
        return value;
    };
    for (CZR_NuboObject* leaf : leaves) {
        const PathBox box = leaf->GetCurveBox();
        int far = 0, samples = 0;
        for (double y = box.minY + 3; y < box.maxY - 3; y += 4)
            for (double x = box.minX + 3; x < box.maxX - 3; x += 4) {
                const uint32_t a = pixel(ours, int(x), int(y)), b = pixel(theirs, int(x), int(y));
                int worst = 0;
                for (int shift = 0; shift < 32; shift += 8)
                    worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
                far += worst > 12;
                ++samples;
            }
        EXPECT_LE(far, samples / 50) << "shape at " << box.minX << "," << box.minY << ": " << far << " of "
                                     << samples << " samples differ";
    }
    cairo_surface_destroy(theirs);
}

TEST(SvgRsvgArea, OutsideFilesByHand)
{
    std::vector<std::filesystem::path> roots;
    if (const char* dir = std::getenv("NUBO_SVG_AREA_DIR"))
        roots.emplace_back(dir);
    if (const char* list = std::getenv("NUBO_SVG_AREA_LIST")) {
        std::ifstream in(list);
        for (std::string line; std::getline(in, line);)
            if (!line.empty())
                roots.emplace_back(line);
    }
    if (roots.empty() || !ProgramAvailable("rsvg-convert"))
        GTEST_SKIP() << "NUBO_SVG_AREA_DIR or NUBO_SVG_AREA_LIST names no folder";
    // Dashes are shared through the user's line styles, which the program sets up at start.
    if (!GetUserLineStyleGroup())
        if (CZR_NuboLineStyleGroup* group = CreateUserLineStyleGroup())
            group->ResetToDefaults();
    const std::filesystem::path work = TestFolder();
    size_t files = 0, matching = 0, matchingAsCut = 0, failed = 0;
    for (const std::filesystem::path& root : roots) {
        std::vector<std::filesystem::path> svgs;
        std::error_code error;
        if (std::filesystem::is_regular_file(root, error))
            svgs.push_back(root);
        else
            for (auto it = std::filesystem::recursive_directory_iterator(root, error);
                 !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
                if (it->is_regular_file(error) && it->path().extension() == ".svg")
                    svgs.push_back(it->path());
        std::sort(svgs.begin(), svgs.end());
        for (const auto& svg : svgs) {
            const double iou = AreaMatch(svg, work);
            const double asCut = AreaMatch(svg, work, nullptr, kAsCut);
            if (iou < 0.0 || asCut < 0.0) {
                ++failed;
                continue;
            }
            ++files;
            matching += iou >= kMatch;
            matchingAsCut += asCut >= kMatch;
            std::printf("%.4f %.4f %s\n", iou, asCut, svg.c_str());
        }
    }
    std::printf("%zu of %zu files at IoU %.2f as the fixtures measure, %zu as cut (%zu not drawn by "
                "rsvg-convert)\n",
                matching, files, kMatch, matchingAsCut, failed);
}

} // namespace unity_SvgRsvgAreaTest
