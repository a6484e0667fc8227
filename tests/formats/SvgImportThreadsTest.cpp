// A large file whose top-level elements are drawn on several threads gives the very result of
// the drawing on one: every object in the same place of the tree with the same id, name,
// visibility, outline, boxes and paint, the same ids taken from the program's counter and the
// same changes counted.

#include "core/FilePath.h"
#include "document/NuboObject.h"
#include "formats/svg/NuboObjectImporterSvg.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "tests/formats/FormatsTestSupport.h"
#include "tests/formats/SvgBenchmarkArtwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>

namespace unity_SvgImportThreadsTest {

namespace {

struct Imported {
    std::string description; // every object, one line each
    int32_t idsTaken = 0;
    uint32_t changesCounted = 0;
    bool any = false;
    bool apart = false;
    bool whileReading = false;
};

void Describe(const CZR_NuboObject& object, int32_t firstId, int depth, std::ostringstream& out)
{
    char line[512];
    const PathBox curve = object.GetCurveBox();
    const PathBox anchor = object.GetAnchorBox();
    int32_t fillType = 0, strokeType = 0;
    COLORREF fill = 0, stroke = 0;
    double fillAlpha = 0.0, strokeWidth = 0.0;
    object.GetFillType(fillType);
    object.GetFillColor(fill);
    object.GetFillAlpha(fillAlpha);
    object.GetStrokeType(strokeType);
    object.GetStrokeColor(stroke);
    object.GetStrokeWidth(strokeWidth);
    std::snprintf(line, sizeof line, "%d kind %d id %d '%s' %d box %a %a %a %a %a %a %a %a fill %d %06x %a stroke %d %06x %a\n",
                  depth, object.GetKind(), object.GetObjectId() - firstId, NameOf(object).c_str(),
                  object.IsVisible() ? 1 : 0, curve.minX, curve.minY, curve.maxX, curve.maxY, anchor.minX,
                  anchor.minY, anchor.maxX, anchor.maxY, fillType, unsigned(fill), fillAlpha, strokeType,
                  unsigned(stroke), strokeWidth);
    out << line;
    for (const CZR_NuboSubPath* subPath : object.OwnPathList().SubPaths()) {
        out << (subPath->closed ? " closed" : " open");
        for (const auto& node : subPath->Nodes()) {
            std::snprintf(line, sizeof line, " %d/%d %a %a", int(node->kind), int(node->nodeType), node->x, node->y);
            out << line;
        }
        out << '\n';
    }
    for (const auto& child : object.GetChildren())
        Describe(*child, firstId, depth + 1, out);
}

// From memory, or from a file (compressed when asked) written into the test's folder.
enum class Source { Memory, File, Gzip };

Imported Import(const std::string& svg, size_t threads, uint32_t flags = 0, Source source = Source::Memory)
{
    Imported imported;
    std::filesystem::path file;
    if (source != Source::Memory) {
        file = TestFolder() / (source == Source::Gzip ? "artwork.svgz" : "artwork.svg");
        if (source == Source::Gzip)
            WriteGzipFile(file, svg);
        else
            WriteFileText(file, svg);
    }
    const int32_t firstId = PeekNextObjectId();
    const uint32_t changes = GetObjectChangeCounter();
    CZR_NuboObjectImporterSvg importer;
    importer.SetDrawThreads(threads);
    std::unique_ptr<CZR_NuboObject> result = source == Source::Memory
                                                 ? importer.ImportMemory(svg.data(), svg.size(), flags)
                                                 : importer.Import(PathOf(file), flags);
    imported.idsTaken = PeekNextObjectId() - firstId;
    imported.changesCounted = GetObjectChangeCounter() - changes;
    imported.any = result != nullptr;
    imported.apart = importer.DrewApart();
    imported.whileReading = importer.DrewWhileReading();
    if (result) {
        std::ostringstream out;
        Describe(*result, firstId, 0, out);
        imported.description = out.str();
    }
    return imported;
}

void ExpectSameOnThreads(const std::string& svg, const char* what, bool apart, uint32_t flags = 0,
                         std::initializer_list<size_t> counts = {2, 5, 0}, Source source = Source::Memory,
                         int whileReading = -1)
{
    SCOPED_TRACE(what);
    const Imported one = Import(svg, 1, flags, source);
    ASSERT_TRUE(one.any);
    EXPECT_FALSE(one.apart);
    for (size_t threads : counts) {
        SCOPED_TRACE(threads);
        const Imported many = Import(svg, threads, flags, source);
        EXPECT_EQ(many.apart, apart);
        if (whileReading >= 0) {
            EXPECT_EQ(many.whileReading, whileReading == 1);
        }
        EXPECT_EQ(many.idsTaken, one.idsTaken);
        EXPECT_EQ(many.changesCounted, one.changesCounted);
        // Compared whole: a difference shows as the first lines that differ.
        EXPECT_TRUE(many.description == one.description) << "first difference at byte "
                                                          << std::mismatch(many.description.begin(),
                                                                           many.description.end(),
                                                                           one.description.begin(),
                                                                           one.description.end())
                                                                     .first -
                                                                 many.description.begin();
    }
}

// Shapes of every kind straight below the root, with transforms, hidden and undisplayed ones,
// strokes under uneven scales, both fill rules and shapes that draw nothing; then groups: hidden,
// empty, holding one child (dissolved), nested with transforms, and a defs with a gradient no one
// uses. More than enough elements to be drawn apart.
std::string MixedArtwork(int count)
{
    std::string text = "<svg xmlns='http://www.w3.org/2000/svg' width='200mm' height='150mm' viewBox='0 0 2000 1500' "
                       "stroke-width='2'><defs><linearGradient id='unused'><stop offset='0' stop-color='red'/>"
                       "</linearGradient></defs>";
    char line[512];
    for (int i = 0; i < count; ++i) {
        const double x = (i % 97) * 20.0 + 0.5;
        const double y = (i / 97) * 9.0 + 0.25;
        switch (i % 12) {
        case 0:
            std::snprintf(line, sizeof line, "<rect x='%g' y='%g' width='12' height='6' fill='#%06x'/>", x, y,
                          (i * 2654435761u) & 0xFFFFFF);
            break;
        case 1:
            std::snprintf(line, sizeof line,
                          "<circle cx='%g' cy='%g' r='3' stroke='red' transform='scale(1 3) rotate(%d)'/>", x, y,
                          i % 360);
            break;
        case 2:
            std::snprintf(line, sizeof line, "<ellipse cx='%g' cy='%g' rx='5' ry='2' visibility='hidden'/>", x, y);
            break;
        case 3:
            std::snprintf(line, sizeof line, "<line x1='%g' y1='%g' x2='%g' y2='%g' stroke='#0a0'/>", x, y, x + 9,
                          y + 4);
            break;
        case 4:
            std::snprintf(line, sizeof line,
                          "<path id='p%d' d='M%g %g c3 -4 8 -4 11 0 s-2 6 -5 6 z m2 1 h3 v2 z' fill-rule='%s'/>", i,
                          x, y, i % 24 == 4 ? "evenodd" : "nonzero");
            break;
        case 5:
            std::snprintf(line, sizeof line, "<g opacity='0.5' visibility='hidden'><rect x='%g' y='%g' width='4' "
                          "height='4' visibility='visible'/><rect x='%g' y='%g' width='2' height='2'/></g>", x, y,
                          x + 5, y);
            break;
        case 6:
            std::snprintf(line, sizeof line, "<g id='single%d' transform='translate(%g %g)'><path d='M0 0 L5 0 L5 5'/>"
                          "</g>", i, x, y);
            break;
        case 7:
            std::snprintf(line, sizeof line, "<g display='none'><rect x='%g' y='%g' width='3' height='3'/></g><g/>", x,
                          y);
            break;
        case 8:
            std::snprintf(line, sizeof line, "<g transform='matrix(1 0.2 -0.3 1 %g %g)' fill='none' stroke='blue'>"
                          "<g transform='scale(2 0.5)'><polygon points='0,0 4,1 2,3'/><polyline points='0 0 1 2 3 1'/>"
                          "</g><rect width='3' height='2' stroke-width='0.5'/></g>", x, y);
            break;
        case 9:
            std::snprintf(line, sizeof line, "<path d='M%g %g A4 2 30 1 1 %g %g Q%g %g %g %g T%g %g'/>", x, y, x + 8,
                          y + 3, x + 10, y + 8, x + 12, y, x + 16, y);
            break;
        case 10:
            std::snprintf(line, sizeof line, "<path d='M%g %g'/><rect x='%g' y='%g' width='0' height='5'/>", x, y, x,
                          y);
            break;
        default:
            std::snprintf(line, sizeof line, "<rect x='%g' y='%g' width='6' height='6' fill-opacity='0.25' "
                          "stroke='black' stroke-opacity='0.5'/>", x, y);
            break;
        }
        text += line;
    }
    text += "</svg>";
    return text;
}

} // namespace

TEST(SvgImportThreads, GroupsOfPathsAsTheBenchmarkDrawsThem)
{
    ExpectSameOnThreads(SvgBenchmarkArtwork(12000), "benchmark artwork", true, 0, {2, 5, 0}, Source::Memory, 1);
    ExpectSameOnThreads(SvgBenchmarkArtwork(12000), "benchmark artwork kept in place", true,
                        kImportKeepPosition | kImportUserUnits96);
}

TEST(SvgImportThreads, ShapesAndGroupsOfEveryKindBelowTheRoot)
{
    ExpectSameOnThreads(MixedArtwork(15000), "mixed artwork", true);
    std::string hidden = MixedArtwork(12000);
    hidden.insert(hidden.find("stroke-width"), "visibility='hidden' ");
    ExpectSameOnThreads(hidden, "hidden root", true);
    // em lengths measure the root's font size on every thread.
    std::string sized = MixedArtwork(12000);
    sized.insert(sized.find("stroke-width"), "font-size='20' ");
    sized.insert(sized.size() - 6, "<g font-size='50%'><rect width='2em' height='1ex' stroke-width='0.1em'/></g>");
    ExpectSameOnThreads(sized, "font size on the root", true);
}

TEST(SvgImportThreads, WhatMustBeDrawnInOrderIsDrawnAsBefore)
{
    // Each of these, once anywhere in the file, reads or changes what other elements draw (shared
    // line styles, gradients, the counting of left-out text, nested viewports, style sheets):
    // the file is drawn on one thread.
    const std::string base = MixedArtwork(10500);
    const char* const tails[] = {
        "<rect width='5' height='5' stroke='black' stroke-dasharray='2 1'/>",
        "<path id='cut.SCORE' d='M0 0 L9 9'/>",
        "<g><rect width='5' height='5' fill='url(#unused)'/></g>",
        "<text x='0' y='0'>words</text>",
        "<svg x='5' y='5' width='10' height='10' viewBox='0 0 1 1'><rect width='1' height='1'/></svg>",
        "<style>rect{fill:#808080}</style>",
        "<use href='#p4' x='3'/>",
        "<clipPath id='c'><rect width='3' height='3'/></clipPath><rect width='5' height='5' clip-path='url(#c)'/>",
    };
    for (const char* tail : tails) {
        std::string svg = base;
        svg.insert(svg.size() - 6, tail);
        ExpectSameOnThreads(svg, tail, false, 0, {2});
    }
}

TEST(SvgImportThreads, DrawingBegunWhileReadingThatMustStopGivesTheSameResult)
{
    // The top-level elements of a large file are drawn while the rest is still being read. What
    // turns up after that and needs the file drawn in order, or looks up an element that may be
    // drawn and gone already, has the file read once more: the result is as on one thread, from
    // memory, a file and a compressed file alike. A file that breaks off is drawn as far as it
    // reads, a style element without rules changes nothing.
    const std::string base = SvgBenchmarkArtwork(10500);
    const std::string closed = "</svg>\n";
    struct Case {
        std::string svg;
        bool apart;
        bool whileReading;
    };
    std::string broken = base.substr(0, base.size() - closed.size());
    broken = broken.substr(0, broken.rfind("<path") + 12);
    const Case cases[] = {
        {base.substr(0, base.size() - closed.size()) + "<defs><linearGradient id='late' href='#unused'/></defs>" + closed,
         true, false},
        {base.substr(0, base.size() - closed.size()) + "<use href='#p4' x='3'/><path d='M0 0 L4 4'/>" + closed, false,
         false},
        {base.substr(0, base.size() - closed.size()) + "<defs><style>/* none */</style></defs>" + closed, true, true},
        {broken, true, true},
    };
    for (const Case& test : cases)
        ExpectSameOnThreads(test.svg, test.svg.substr(test.svg.size() - 80).c_str(), test.apart, 0, {2}, Source::Memory,
                            test.whileReading ? 1 : 0);
    // Read again from a file, compressed or not.
    for (Source source : {Source::File, Source::Gzip})
        ExpectSameOnThreads(cases[1].svg, source == Source::File ? "file" : "gzip", false, 0, {2}, source, 0);
}

} // namespace unity_SvgImportThreadsTest
