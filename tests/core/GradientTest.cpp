#include "core/Gradient.h"

#include "core/GraphicsContext.h"
#include "core/TextConversion.h"
#include "tests/core/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include "tests/support/TestPaths.h"

namespace unity_GradientTest {

namespace {

const std::filesystem::path kFixtures = std::filesystem::path(NUBO_TEST_DATA_DIR) / "gfx" / "gradients";

void ExpectPoint(const GradientPoint& p, double x, double y, const char* what)
{
    EXPECT_DOUBLE_EQ(p.x, x) << what;
    EXPECT_DOUBLE_EQ(p.y, y) << what;
}

struct StopValues {
    float offset;
    COLORREF color;
    float opacity;
};

void ExpectStops(const CZR_NuboGradient& g, std::initializer_list<StopValues> expected)
{
    ASSERT_EQ(g.GetStopCount(), expected.size());
    size_t i = 0;
    for (const StopValues& e : expected) {
        const CZR_NuboGradientStop* s = g.GetStop(i++);
        EXPECT_FLOAT_EQ(s->offset, e.offset) << "stop " << i - 1;
        EXPECT_EQ(s->color, e.color) << "stop " << i - 1;
        EXPECT_FLOAT_EQ(s->opacity, e.opacity) << "stop " << i - 1;
    }
}

} // namespace

TEST(Gradient, NewGradientAndIds)
{
    CZR_NuboGradient a;
    CZR_NuboGradient b(true);
    EXPECT_EQ(b.id, a.id + 1);
    EXPECT_FALSE(a.builtIn);
    EXPECT_TRUE(b.builtIn);
    EXPECT_EQ(a.type, kGradientLinear);
    EXPECT_TRUE(a.name.IsEmpty());
    EXPECT_TRUE(a.filePath.IsEmpty());
    ExpectStops(a, {{0.0f, 0x000000, 1.0f}, {1.0f, 0xFFFFFF, 1.0f}});
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(a.matrix.m[r][c], r == c ? 1.0 : 0.0);

    // A copy carries its source's id, everything else but the reset matrix, and equals it.
    a.type = kGradientRadial;
    a.SetRadial(1, 2, 3, 4, 5, 6);
    a.name.Assign(u"Copied");
    a.SetStop(0x123456, 0.4f, 0.5f);
    a.matrix.m[2][0] = 9.0;
    a.savedMatrix.m[2][1] = 8.0;
    a.resetMatrix.m[2][1] = 7.0;
    CZR_NuboGradient copy;
    copy.CopyFrom(a);
    EXPECT_EQ(copy.id, a.id);
    EXPECT_TRUE(copy.Equals(a));
    EXPECT_TRUE(copy.name.Equals(u"Copied", true));
    EXPECT_EQ(copy.matrix.m[2][0], 9.0);
    EXPECT_EQ(copy.savedMatrix.m[2][1], 8.0);
    EXPECT_EQ(copy.resetMatrix.m[2][1], 0.0);
    ExpectPoint(copy.display.radius2, 10, 5, "radius point");

    copy.GetStop(1)->opacity = 0.75f;
    EXPECT_FALSE(copy.Equals(a));
    copy.GetStop(1)->opacity = 0.5f;
    copy.SetRadial(1, 2, 3, 4, 5, 7);
    EXPECT_FALSE(copy.Equals(a)) << "radial gradients compare their radius points";
    copy.type = kGradientLinear;
    a.type = kGradientLinear;
    EXPECT_TRUE(copy.Equals(a)) << "linear ones do not";
}

TEST(Gradient, SettingInsertingRemovingAndReversingStops)
{
    CZR_NuboGradient g;
    g.ClearStops();
    g.SetStop(RGB(255, 0, 0), 0.5f, 1.0f);
    CZR_NuboGradientStop* stop = g.SetStop(RGB(0, 0, 255), 0.5f, 0.5f);
    ExpectStops(g, {{0.5f, RGB(0, 0, 255), 0.5f}});
    EXPECT_EQ(stop, g.GetStop(0));

    const struct {
        COLORREF first, last;
        float offset;
        COLORREF expected;
    } inserts[] = {
        {0x000000, 0xFFFFFF, 0.5f, RGB(127, 127, 127)},
        {RGB(200, 0, 0), RGB(100, 0, 0), 0.25f, RGB(175, 0, 0)},
        {RGB(10, 20, 30), RGB(10, 20, 30), 0.7f, RGB(10, 20, 30)},
        {RGB(0, 0, 0), RGB(255, 255, 255), 0.0f, RGB(0, 0, 0)}, // at the first stop
        {RGB(0, 0, 0), RGB(255, 255, 255), 1.0f, RGB(255, 255, 255)}, // at the last
    };
    for (const auto& c : inserts) {
        CZR_NuboGradient h;
        h.SetStop(c.first, 0.0f, 1.0f);
        h.SetStop(c.last, 1.0f, 0.5f);
        CZR_NuboGradientStop* added = h.InsertStop(c.offset);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->color, c.expected) << c.offset;
        EXPECT_EQ(added->opacity, 1.0f);
        EXPECT_EQ(h.GetStopCount(), 3u);
    }
    // At an offset already present the new stop follows the existing one.
    CZR_NuboGradient h;
    CZR_NuboGradientStop* atEnd = h.InsertStop(1.0f);
    EXPECT_EQ(h.GetStop(2), atEnd);
    EXPECT_EQ(h.InsertStop(std::nanf("")), nullptr);

    // Removing never leaves fewer than two stops.
    CZR_NuboGradient r;
    EXPECT_EQ(r.RemoveStop(r.GetStop(1)), r.GetStop(0));
    EXPECT_EQ(r.GetStopCount(), 2u);
    CZR_NuboGradientStop* middle = r.SetStop(RGB(1, 2, 3), 0.3f, 1.0f);
    CZR_NuboGradientStop* other = r.SetStop(RGB(4, 5, 6), 0.6f, 1.0f);
    EXPECT_EQ(r.RemoveStop(other), middle);
    EXPECT_EQ(r.RemoveStop(nullptr), r.GetStop(0)) << "a stop not in the list";
    EXPECT_EQ(r.GetStopCount(), 3u);
    CZR_NuboGradientStop* first = r.GetStop(0);
    EXPECT_EQ(r.RemoveStop(first), middle) << "removing the first gives the new first";

    CZR_NuboGradient rev;
    rev.SetStop(RGB(9, 9, 9), 0.3f, 0.5f);
    rev.Reverse();
    ExpectStops(rev, {{0.0f, 0xFFFFFF, 1.0f}, {0.7f, RGB(9, 9, 9), 0.5f}, {1.0f, 0x000000, 1.0f}});
}

TEST(Gradient, Geometry)
{
    CZR_NuboGradient g;
    g.FitToBounds(10, 20, 111, 61);
    ExpectPoint(g.initial.start, 10, 40, "linear start");
    ExpectPoint(g.initial.end, 111, 40, "linear end");
    ExpectPoint(g.display.end, 111, 40, "display follows");

    g.type = kGradientRadial;
    g.FitToBounds(10, 20, 111, 61);
    ExpectPoint(g.initial.start, 60, 40, "centre");
    ExpectPoint(g.initial.end, 60, 40, "centre");
    ExpectPoint(g.initial.radius1, 60, 40, "inner radius 0");
    ExpectPoint(g.applied.radius2, 111, 40, "outer radius point");

    g.FitToRect(RECT{0, 0, 11, 5});
    ExpectPoint(g.initial.start, 5, 2, "halves shift down");
    // Reversed boxes halve with an arithmetic shift (−3 >> 1 is −2); no number counts as 0.
    g.FitToBounds(10, 10, 7, 7);
    ExpectPoint(g.initial.start, 8, 8, "reversed box");
    g.FitToBounds(0, 0, std::nan(""), 4);
    ExpectPoint(g.initial.start, 0, 2, "no number");

    // A preview moves the display points only; the identity puts them back.
    CZR_NuboGradient t;
    t.SetLinear(0, 0, 10, 0);
    const GradientMatrix shift{{{1, 0, 0}, {0, 1, 0}, {5, 0, 1}}};
    t.Transform(shift, 0);
    ExpectPoint(t.display.start, 5, 0, "preview");
    ExpectPoint(t.applied.start, 0, 0, "applied unchanged");
    t.Transform(GradientMatrix(), 0);
    ExpectPoint(t.display.start, 0, 0, "back");

    // Committing moves the applied points and the matrix; A × B applies A first.
    const GradientMatrix scale{{{2, 0, 0}, {0, 2, 0}, {0, 0, 1}}};
    t.Transform(shift, kGradientTransformCommit);
    t.Transform(scale, kGradientTransformCommit);
    ExpectPoint(t.applied.start, 10, 0, "(0 + 5) × 2");
    ExpectPoint(t.applied.end, 30, 0, "(10 + 5) × 2");
    EXPECT_EQ(t.matrix.m[2][0], 10.0);
    EXPECT_EQ(t.matrix.m[0][0], 2.0);

    // Reset goes back to the initial geometry under the reset matrix.
    t.resetMatrix = shift;
    t.ResetTransform();
    ExpectPoint(t.applied.start, 5, 0, "reset");
    ExpectPoint(t.display.end, 15, 0, "reset");
    EXPECT_EQ(t.matrix.m[2][0], 5.0);

    CZR_NuboGradient inches;
    inches.matrix = scale;
    inches.SetFromInches(1, 2, 3, 4);
    ExpectPoint(inches.initial.start, 96, 192, "inches");
    ExpectPoint(inches.display.end, 288, 384, "inches");
    EXPECT_EQ(inches.matrix.m[0][0], 1.0);
    inches.type = kGradientRadial;
    inches.SetFromInches(1, 1, 2, 1);
    ExpectPoint(inches.applied.end, 96, 96, "radial: both centres at the first point");
    ExpectPoint(inches.applied.radius1, 96, 96, "radial");
    ExpectPoint(inches.applied.radius2, 192, 96, "radial");

    // Rebasing makes the display points the gradient's own and keeps the squash and slant (not
    // the shift) in the matrix, the initial points being where that part starts from; a matrix
    // that folds the plane flat leaves nothing to keep.
    CZR_NuboGradient r;
    r.type = kGradientRadial;
    r.SetRadial(10, 10, 0, 10, 10, 4);
    const GradientMatrix squash{{{1, 0, 0}, {0.5, 0.25, 0}, {3, 7, 1}}};
    r.Transform(squash, kGradientTransformCommit);
    r.Transform(shift, 0);
    r.Rebase();
    ExpectPoint(r.applied.start, 23, 9.5, "display kept: (10 + 5 + 3 + 5, 2.5 + 7)");
    ExpectPoint(r.initial.radius2, 8, 38, "(27, 9.5) back through the squash");
    EXPECT_EQ(r.matrix.m[1][0], 0.5);
    EXPECT_EQ(r.matrix.m[1][1], 0.25);
    EXPECT_EQ(r.matrix.m[2][0], 0.0);
    const GradientMatrix flat{{{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}};
    r.Transform(flat, kGradientTransformCommit);
    r.Rebase();
    EXPECT_EQ(r.matrix.m[1][1], 1.0);
    ExpectPoint(r.initial.start, r.display.start.x, r.display.start.y, "flat");
}

TEST(Gradient, FillRectPaintsAndLeavesTheGradientAsItWas)
{
    CZR_NuboGraphicsContext gc;
    ASSERT_TRUE(gc.CreateSurface(100, 10, kSurfaceArgb32));
    CZR_NuboGradient g;
    g.SetLinear(500, 500, 600, 600);
    g.matrix.m[2][0] = 3.0;
    g.savedMatrix.m[2][0] = 4.0;
    g.FillRect(gc, RECT{0, 0, 100, 10});
    ExpectPoint(g.initial.start, 500, 500, "kept");
    ExpectPoint(g.display.end, 600, 600, "kept");
    EXPECT_EQ(g.matrix.m[2][0], 3.0);
    EXPECT_EQ(g.savedMatrix.m[2][0], 4.0);

    cairo_surface_t* s = gc.GetSurface();
    cairo_surface_flush(s);
    const uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    EXPECT_LT(data[5 * stride + 0 * 4 + 2], 5) << "dark at the left edge";
    EXPECT_GT(data[5 * stride + 99 * 4 + 2], 250) << "light at the right edge";
}

TEST(Gradient, SaveWritesTheExactFile)
{
    const std::filesystem::path folder = TestFolder();
    GradientPresetList list;
    list.AddDefaults();
    const FilePath path = PathOf(folder / "BW Linear.grad");
    ASSERT_TRUE(list.gradients[0]->Save(&path));
    EXPECT_TRUE(list.gradients[0]->filePath.Equals(path));
    EXPECT_EQ(ReadFileText(folder / "BW Linear.grad"), "<xml version=\"1.0\" encoding=\"UTF-8\">\n"
                                                       "<gradient name=\"BW Linear\" type=\"linear\" >\n"
                                                       "<stop offset=\"0\" color=\"0\" opacity=\"1\" />\n"
                                                       "<stop offset=\"1\" color=\"16777215\" opacity=\"1\" />\n"
                                                       "</gradient>\n"
                                                       "\n</xml>\n");

    CZR_NuboGradient g;
    g.type = kGradientRadial;
    g.name.Assign(u"A & \"B\" <caf\u00e9>");
    g.InsertStop(1.0f / 3.0f);
    g.GetStop(1)->opacity = 0.25f;
    // Without a path the gradient's own file is written; another type writes an empty type.
    g.filePath = PathOf(folder / "mine.grad");
    ASSERT_TRUE(g.Save(nullptr));
    EXPECT_EQ(ReadFileText(folder / "mine.grad"),
              "<xml version=\"1.0\" encoding=\"UTF-8\">\n"
              "<gradient name=\"A &amp; &quot;B&quot; &lt;caf\xC3\xA9&gt;\" type=\"radial\" >\n"
              "<stop offset=\"0\" color=\"0\" opacity=\"1\" />\n"
              "<stop offset=\"0.333333\" color=\"5592405\" opacity=\"0.25\" />\n"
              "<stop offset=\"1\" color=\"16777215\" opacity=\"1\" />\n"
              "</gradient>\n"
              "\n</xml>\n");
    if (RunXmllint(folder / "mine.grad") >= 0) {
        EXPECT_EQ(RunXmllint(folder / "mine.grad"), 0);
    }

    g.type = 5;
    ASSERT_TRUE(g.Save(nullptr));
    EXPECT_NE(ReadFileText(folder / "mine.grad").find("type=\"\" >"), std::string::npos);

    // Round trip through Load.
    g.type = kGradientRadial;
    ASSERT_TRUE(g.Save(nullptr));
    CZR_NuboGradient back;
    ASSERT_TRUE(back.Load(PathOf(folder / "mine.grad")));
    EXPECT_TRUE(back.name.Equals(u"A & \"B\" <caf\u00e9>", true));
    EXPECT_EQ(back.type, kGradientRadial);
    ExpectStops(back, {{0.0f, 0, 1.0f}, {0.333333f, 5592405, 0.25f}, {1.0f, 0xFFFFFF, 1.0f}});

    CZR_NuboGradient nowhere;
    EXPECT_FALSE(nowhere.Save(nullptr)) << "no file to write";
    const FilePath folderPath = PathOf(folder);
    EXPECT_FALSE(nowhere.Save(&folderPath)) << "a folder in the file's place";
}

// Loading sorts the stops of the file once; what it gives is what setting them one by one in the
// file's order gives: sorted by offset, a later stop of an equal offset recolouring the earlier.
TEST(Gradient, LoadGivesWhatSettingTheStopsInOrderGives)
{
    const std::filesystem::path folder = TestFolder();
    const struct {
        float offset;
        COLORREF color;
        float opacity;
    } stops[] = {{0.9f, 1, 1.0f}, {0.1f, 2, 0.5f}, {0.5f, 3, 1.0f}, {0.1f, 4, 0.25f},
                 {0.0f, 5, 1.0f}, {1.0f, 6, 1.0f}, {0.5f, 7, 0.75f}, {0.3f, 8, 1.0f}};
    std::string text = "<presets><gradient name=\"mixed\" type=\"linear\">";
    CZR_NuboGradient expected;
    expected.ClearStops();
    for (const auto& s : stops) {
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, "<stop offset=\"%g\" color=\"%u\" opacity=\"%g\"/>", s.offset,
                      unsigned(s.color), s.opacity);
        text += buffer;
        expected.SetStop(s.color, s.offset, s.opacity);
    }
    text += "</gradient></presets>";
    WriteFileText(folder / "mixed.grad", text);
    CZR_NuboGradient loaded;
    ASSERT_TRUE(loaded.Load(PathOf(folder / "mixed.grad")));
    ASSERT_EQ(loaded.GetStopCount(), expected.GetStopCount());
    ASSERT_EQ(loaded.GetStopCount(), 6u);
    for (size_t i = 0; i < loaded.GetStopCount(); ++i) {
        EXPECT_EQ(loaded.GetStop(i)->offset, expected.GetStop(i)->offset) << i;
        EXPECT_EQ(loaded.GetStop(i)->color, expected.GetStop(i)->color) << i;
        EXPECT_EQ(loaded.GetStop(i)->opacity, expected.GetStop(i)->opacity) << i;
    }
}

TEST(Gradient, LoadReadsTheFileRules)
{
    CZR_NuboGradient g;
    ASSERT_TRUE(g.Load(PathOf(kFixtures / "warm.grad")));
    EXPECT_TRUE(g.name.Equals(u"Warm & Caf\u00e9", true));
    EXPECT_EQ(g.type, kGradientRadial) << "type compared without regard to case";
    // 0xff0000 is blue; a repeated offset replaces the earlier stop; absent opacity is 1.
    ExpectStops(g, {{0.0f, 0xFF0000, 1.0f}, {0.5f, 65280, 0.25f}, {1.0f, 0xFFFFFF, 1.0f}});
    EXPECT_TRUE(g.filePath.Equals(PathOf(kFixtures / "warm.grad")));

    const std::filesystem::path folder = TestFolder();
    const struct {
        const char* name;
        const char* text;
        size_t stops;
    } files[] = {
        {"empty-root.grad", "<xml version=\"1.0\" encoding=\"UTF-8\">\n</xml>\n", 0},
        {"two.grad",
         "<presets><gradient name=\"a\" type=\"conic\"><stop offset=\"0.2\" opacity=\"x\"/></gradient>"
         "<gradient name=\"b\"><stop offset=\"0.8\" color=\"\"/><stop offset=\"nan\" "
         "opacity=\"7\"/></gradient></presets>",
         3},
    };
    for (const auto& f : files) {
        WriteFileText(folder / f.name, f.text);
        CZR_NuboGradient h;
        h.type = kGradientRadial;
        ASSERT_TRUE(h.Load(PathOf(folder / f.name))) << f.name;
        EXPECT_EQ(h.GetStopCount(), f.stops) << f.name;
        EXPECT_EQ(h.type, kGradientRadial) << "an unknown type leaves the type";
    }
    // Several gradient elements add to one gradient; the last name wins. A stop present but not a
    // number reads as 0 and offsets and opacities stay within 0 to 1.
    CZR_NuboGradient two;
    ASSERT_TRUE(two.Load(PathOf(folder / "two.grad")));
    EXPECT_TRUE(two.name.Equals(u"b", true));
    ExpectStops(two, {{0.0f, 0, 1.0f}, {0.2f, 0, 0.0f}, {0.8f, 0, 1.0f}});

    // Bad files fail and keep the stops.
    WriteFileText(folder / "text.grad", "gradient");
    WriteFileText(folder / "nothing.grad", "");
    const std::filesystem::path bad[] = {kFixtures / "broken.grad", folder / "text.grad", folder / "nothing.grad",
                                         folder / "missing.grad", folder};
    for (const auto& path : bad) {
        CZR_NuboGradient h;
        h.SetStop(0x42, 0.5f, 1.0f);
        EXPECT_FALSE(h.Load(PathOf(path))) << path;
        EXPECT_EQ(h.GetStopCount(), 3u) << path;
        EXPECT_TRUE(h.filePath.IsEmpty());
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "missing.grad"));
}

TEST(Gradient, PresetList)
{
    GradientPresetList* list = FindGradientPresetList();
    if (!list) {
        list = CreateGradientPresetList();
        ASSERT_NE(list, nullptr);
    }
    EXPECT_EQ(CreateGradientPresetList(), nullptr) << "only one list of key 0";
    EXPECT_EQ(FindGradientPresetList(), list);
    EXPECT_EQ(list->key, 0);

    list->Reset();
    ASSERT_EQ(list->gradients.size(), 2u);
    EXPECT_TRUE(list->gradients[0]->name.Equals(u"BW Linear", true));
    EXPECT_EQ(list->gradients[0]->type, kGradientLinear);
    EXPECT_TRUE(list->gradients[1]->name.Equals(u"BW Radial", true));
    EXPECT_EQ(list->gradients[1]->type, kGradientRadial);
    EXPECT_TRUE(list->gradients[0]->builtIn && list->gradients[1]->builtIn);
    EXPECT_EQ(list->current, list->gradients[0].get());

    EXPECT_TRUE(list->IsNameFree(u"bw linear")) << "built-in names do not count";
    ASSERT_TRUE(list->LoadFolder(PathOf(kFixtures)));
    // The two good files, by name; the broken one and the text file are left out.
    ASSERT_EQ(list->gradients.size(), 4u);
    EXPECT_TRUE(list->gradients[2]->name.Equals(u"Second", true));
    EXPECT_TRUE(list->gradients[3]->name.Equals(u"Warm & Caf\u00e9", true));
    EXPECT_FALSE(list->gradients[2]->builtIn);
    EXPECT_FALSE(list->IsNameFree(u"SECOND"));
    EXPECT_TRUE(list->IsNameFree(u"Third"));
    EXPECT_TRUE(list->LoadFolder(PathOf(kFixtures / "missing")));
    EXPECT_EQ(list->gradients.size(), 4u);

    const int32_t currentId = list->current->id;
    EXPECT_TRUE(list->RemoveById(list->gradients[2]->id));
    EXPECT_EQ(list->current->id, currentId);
    EXPECT_TRUE(list->RemoveById(currentId));
    EXPECT_EQ(list->current, nullptr);
    EXPECT_FALSE(list->RemoveById(currentId));
    EXPECT_EQ(list->gradients.size(), 2u);

    list->Reset();
    EXPECT_EQ(list->gradients.size(), 2u);
}

} // namespace unity_GradientTest
