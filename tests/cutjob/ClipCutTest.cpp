// A clip group cuts what it shows: the plot file's bytes, read back, hold each clipped object's
// outline intersected with its clip path (nested clips intersect in turn), and nothing of the
// clip path itself.

#include "cutjob/NuboCutJob.h"
#include "cutjob/NuboOutputObjects.h"
#include "cutjob/export/NuboObjectExporterPlt.h"
#include "document/NuboClipGroup.h"
#include "document/NuboObjectGroupFolder.h"
#include "tests/cutjob/CutJobTestSupport.h"
#include "tests/operations/OperationsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace unity_ClipCutTest {

namespace {

// One pen-down run in plot units. The box stays at zero until ReadPlot has gathered the points and
// works it out.
struct PlotPath {
    std::vector<std::pair<long, long>> points;
    long minX = 0, minY = 0, maxX = 0, maxY = 0;
    // Needs more than two points, so a line drawn out and straight back counts as closed but a
    // single repeated point does not.
    bool Closed() const { return points.size() > 2 && points.front() == points.back(); }
};

// The pen-up and pen-down points of an HP-GL text as paths: each pen-up starts one.
std::vector<PlotPath> ReadPlot(const std::string& text)
{
    std::vector<PlotPath> paths;
    // Tries every character position rather than splitting at separators. The bound leaves at
    // least one character after the two pen letters.
    for (size_t at = 0; at + 2 < text.size(); ++at) {
        const std::string pen = text.substr(at, 2);
        if (pen != "PU" && pen != "PD")
            continue;
        char* end = nullptr;
        const long x = std::strtol(text.c_str() + at + 2, &end, 10);
        // A pen command without a coordinate pair is skipped: in "PU;" no number is read and the
        // next character is no comma. Just the first pair after the letters is taken, so "PD10,20"
        // adds the point 10,20.
        if (!end || *end != ',')
            continue;
        const long y = std::strtol(end + 1, &end, 10);
        if (pen == "PU")
            paths.emplace_back();
        // A pen-down before the first pen-up has no path to join and is dropped.
        if (paths.empty())
            continue;
        paths.back().points.emplace_back(x, y);
    }
    // The pen going home at the end is no path.
    std::erase_if(paths, [](const PlotPath& path) { return path.points.size() < 2; });
    for (PlotPath& path : paths) {
        // The box starts from the first point, not from zero, or it would stretch to the origin.
        // That point exists because shorter paths were erased above.
        path.minX = path.maxX = path.points[0].first;
        path.minY = path.maxY = path.points[0].second;
        for (const auto& [x, y] : path.points) {
            path.minX = std::min(path.minX, x), path.maxX = std::max(path.maxX, x);
            path.minY = std::min(path.minY, y), path.maxY = std::max(path.maxY, y);
        }
    }
    // Sorting by box makes the result independent of the cutting order. Expected paths must be
    // listed the same way: by minX, then minY, as with the two that start at 336.
    std::sort(paths.begin(), paths.end(), [](const PlotPath& a, const PlotPath& b) {
        return std::tie(a.minX, a.minY, a.maxX, a.maxY) < std::tie(b.minX, b.minY, b.maxX, b.maxY);
    });
    return paths;
}

// Adds the clip path as the last child, after the content, and only then turns clipping on. The
// group owns all of them, and child 0 is the first content object.
std::unique_ptr<CZR_NuboObjectGroup> ClipGroup(std::vector<std::unique_ptr<CZR_NuboObject>> content,
                                               std::unique_ptr<CZR_NuboObject> clipPath)
{
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    for (auto& object : content)
        group->AddChild(std::move(object));
    group->AddChild(std::move(clipPath));
    group->SetClipMode(kClipModePath);
    return group;
}

// A braced initializer list copies its elements, which a unique_ptr forbids, so the objects are
// moved in one by one. The comma fold runs left to right and keeps their order.
template <typename... T>
std::vector<std::unique_ptr<CZR_NuboObject>> List(std::unique_ptr<T>... objects)
{
    std::vector<std::unique_ptr<CZR_NuboObject>> list;
    (list.push_back(std::move(objects)), ...);
    return list;
}

// One document unit is 1016/96 plot units.
long Plot(double units)
{
    // For example, 96 units give 1016 and 144 give 1524.
    return std::lround(units * 1016.0 / 96.0);
}

} // namespace

} // namespace unity_ClipCutTest

using namespace unity_ClipCutTest;

TEST(ClipCut, PlotFileHoldsTheClippedOutlinesOnly)
{
    struct Expected {
        double minX, minY, maxX, maxY;
        bool closed;
    };
    struct Case {
        const char* name;
        // A function rather than an object, so the shapes are built when the case runs and can be
        // moved into its page.
        std::function<std::unique_ptr<CZR_NuboObject>()> make;
        std::vector<Expected> paths;
    };
    const Case cases[] = {
        {"a square and a line in a band",
         [] {
             // The band spans x 192 to 480 and y 144 to 240. It leaves the square x 192 to 288 and
             // the full height of the band, and trims the line to x 192 to 384, still open.
             return ClipGroup(List(MakeRect(96, 96, 288, 288), MakePolyline({0, 192, 384, 192}, false)),
                              MakeRect(192, 144, 480, 240));
         },
         {{192, 144, 288, 240, true}, {192, 192, 384, 192, false}}},
        {"a clip path of two pieces, and a clip inside the clip",
         [] {
             auto mask = std::make_unique<CZR_NuboObjectGroupFolder>();
             mask->AddChild(MakeRect(0, 0, 144, 480));
             mask->AddChild(MakeRect(336, 0, 480, 480));
             // The inner clip first trims x 96 to 384 down to 120 to 384. The outer mask, open at
             // 0 to 144 and 336 to 480, then leaves 120 to 144 and 336 to 384.
             auto inner = ClipGroup(List(MakeRect(96, 96, 384, 192)), MakeRect(120, 48, 480, 480));
             return ClipGroup(List(MakeRect(96, 288, 384, 384), std::move(inner)), std::move(mask));
         },
         {{96, 288, 144, 384, true}, {120, 96, 144, 192, true}, {336, 96, 384, 192, true},
          {336, 288, 384, 384, true}}},
        {"a clip path of two overlapping pieces cuts their union",
         [] {
             // The pieces overlap from x 192 to 240 and together cover the whole rectangle.
             // Clipping by each piece alone would give two paths, with extra cuts inside the
             // shape.
             auto mask = std::make_unique<CZR_NuboObjectGroupFolder>();
             mask->AddChild(MakeRect(0, 0, 240, 480));
             mask->AddChild(MakeRect(192, 0, 480, 480));
             return ClipGroup(List(MakeRect(96, 96, 384, 192)), std::move(mask));
         },
         {{96, 96, 384, 192, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture page;
        ASSERT_TRUE(page.document.SetMatSize(12000, 12000));
        page.Layer(c.make());
        CZR_NuboObjectExporterPlt exporter;
        std::string text;
        ASSERT_TRUE(exporter.BuildText(&page.document, page.page, CZR_NuboExportOptions{}, text));
        const std::vector<PlotPath> paths = ReadPlot(text);
        // Must stop the test on a mismatch, because the loop below uses the same index for both
        // lists.
        ASSERT_EQ(paths.size(), c.paths.size()) << text;
        for (size_t i = 0; i < paths.size(); ++i) {
            const Expected& e = c.paths[i];
            SCOPED_TRACE(i);
            // Two plot units are about 0.19 document units, room for rounding in the export.
            EXPECT_NEAR(paths[i].minX, Plot(e.minX), 2) << text;
            EXPECT_NEAR(paths[i].minY, Plot(e.minY), 2) << text;
            EXPECT_NEAR(paths[i].maxX, Plot(e.maxX), 2) << text;
            EXPECT_NEAR(paths[i].maxY, Plot(e.maxY), 2) << text;
            EXPECT_EQ(paths[i].Closed(), e.closed) << text;
        }
    }
}

// The cut takes the clipped outline in place of the object; the clip path and whatever lies wholly
// outside it are not cut, and the page keeps its objects as they were.
TEST(ClipCut, OutputStandsTheCutOutInForTheClippedObject)
{
    PageFixture page;
    auto group = ClipGroup(List(MakeRect(0, 0, 100, 100), MakeRect(300, 300, 400, 400)), MakeRect(50, 50, 200, 200));
    // The pointer is taken before the group moves into the page. Moving the unique_ptr does not
    // move the object, so it can still be read at the end of the test.
    CZR_NuboObject* inside = group->GetChild(0);
    inside->SetSelected(true, false);
    page.Layer(std::move(group));
    page.Layer(MakeRect(500, 0, 600, 100));
    CZR_NuboOutputObjects output;
    output.AddSourceObjects(page.page);
    EXPECT_EQ(output.Prepare(CZR_NuboOutputOptions{}), 0);
    NuboObjectList objects;
    output.GetObjects(objects, 0);
    ASSERT_EQ(objects.size(), 2u);
    // Sorted by left edge, the cut-out at 50 comes first and the plain square at 500 second.
    std::sort(objects.begin(), objects.end(),
              [](CZR_NuboObject* a, CZR_NuboObject* b) { return a->GetCurveBox().minX < b->GetCurveBox().minX; });
    const PathBox& cut = objects[0]->GetCurveBox();
    EXPECT_NEAR(cut.minX, 50, 0.05);
    EXPECT_NEAR(cut.minY, 50, 0.05);
    EXPECT_NEAR(cut.maxX, 100, 0.05);
    EXPECT_NEAR(cut.maxY, 100, 0.05);
    // Selection was set on the source shape, so it has to be carried over to the cut-out. The
    // selected-only query below must then return that same object, compared by pointer.
    EXPECT_TRUE(objects[0]->IsSelected());
    EXPECT_NEAR(objects[1]->GetCurveBox().minX, 500, 1e-9);
    NuboObjectList selected;
    output.GetObjects(selected, kOutputSelectedOnly);
    EXPECT_EQ(selected, NuboObjectList{objects[0]});
    // The source still starts at 0 while its cut-out starts at 50, so clipping did not alter it.
    EXPECT_NEAR(inside->GetCurveBox().minX, 0, 1e-9);
}

// The cut job's pass holds the cut-out of a clipped shape, which keeps the shape's colour.
TEST(ClipCut, CutJobPassesHoldTheCutOut)
{
    PageFixture page;
    page.Layer(ClipGroup(List(Filled(MakeRect(0, 0, 100, 100), 0x0000FF)), MakeRect(50, 50, 200, 200)));
    CZR_NuboCutJob job;
    // The steps build on each other: collecting fills the colour groups, the passes are made from
    // those groups, and the passes are read after the job is prepared for the cutter.
    EXPECT_EQ(0, job.CollectPageObjects(&page.document, page.page, CZR_NuboOutputOptions{}));
    ASSERT_EQ(1u, job.colourGroups.GroupCount());
    EXPECT_EQ(1, job.BuildPassesFromColourGroups(CutColourMode{0}));
    PassThroughCutter cutter;
    job.PrepareForCutter(&cutter, page.page, false);
    ASSERT_EQ(1u, job.passes.size());
    NuboObjectList forms;
    job.passes[0]->CollectObjects(forms);
    ASSERT_EQ(1u, forms.size());
    const PathBox& box = forms[0]->GetCurveBox();
    EXPECT_NEAR(box.minX, 50, 0.05);
    EXPECT_NEAR(box.maxX, 100, 0.05);
    // Starts at a value other than the expected one, so a call that writes no colour fails the
    // check.
    COLORREF colour = 0;
    forms[0]->GetFillColor(colour);
    EXPECT_EQ(colour, 0x0000FFu);
}
