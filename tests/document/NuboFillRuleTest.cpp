// Nonzero fills as even-odd outlines: the region a nonzero fill of the input covers, sampled on a
// grid through cairo's own fill rules, must be what the even-odd fill of the output covers.

#include "document/NuboFillRule.h"
#include "geometry/math/Matrix2D.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace unity_NuboFillRuleTest {

namespace {

void AddPolygon(CZR_NuboPathList& list, std::vector<std::pair<double, double>> points, bool close = true)
{
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    subPath->MoveTo(points[0].first, points[0].second);
    for (size_t i = 1; i < points.size(); ++i)
        subPath->LineTo(points[i].first, points[i].second);
    if (close)
        subPath->Close();
    ASSERT_TRUE(list.AddSubPath(subPath.get()));
    subPath.release();
}

void AddCircle(CZR_NuboPathList& list, double cx, double cy, double r, bool reversed = false)
{
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    ASSERT_TRUE(subPath->AddCircle(ShapeRect{cx - r, cy - r, cx + r, cy + r}));
    if (reversed)
        subPath->Reverse();
    ASSERT_TRUE(list.AddSubPath(subPath.get()));
    subPath.release();
}

void Trace(cairo_t* cr, const CZR_NuboPathList& list)
{
    cairo_new_path(cr);
    for (const CZR_NuboSubPath* subPath : list.SubPaths()) {
        const std::unique_ptr<CZR_NuboSubPath> flat = subPath->FlattenCopy(0.05, 1.0);
        if (!flat || flat->IsEmpty())
            continue;
        cairo_move_to(cr, flat->FirstNode()->x, flat->FirstNode()->y);
        for (const auto& node : flat->Nodes())
            cairo_line_to(cr, node->x, node->y);
        cairo_close_path(cr);
    }
}

// Pixel centres (two a unit over 0..200, no antialiasing) where the nonzero fill of before and
// the even-odd fill of after disagree.
int Disagreements(const CZR_NuboPathList& before, const CZR_NuboPathList& after)
{
    auto fill = [](const CZR_NuboPathList& list, cairo_fill_rule_t rule) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 400, 400);
        cairo_t* cr = cairo_create(surface);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_scale(cr, 2.0, 2.0);
        Trace(cr, list);
        cairo_set_fill_rule(cr, rule);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        return surface;
    };
    cairo_surface_t* a = fill(before, CAIRO_FILL_RULE_WINDING);
    cairo_surface_t* b = fill(after, CAIRO_FILL_RULE_EVEN_ODD);
    const int stride = cairo_image_surface_get_stride(a);
    const unsigned char* pa = cairo_image_surface_get_data(a);
    const unsigned char* pb = cairo_image_surface_get_data(b);
    int differing = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            differing += (pa[y * stride + x] > 127) != (pb[y * stride + x] > 127);
    cairo_surface_destroy(a);
    cairo_surface_destroy(b);
    return differing;
}

int CurvedSubPaths(const CZR_NuboPathList& list)
{
    int curved = 0;
    for (const CZR_NuboSubPath* subPath : list.SubPaths())
        for (const auto& node : subPath->Nodes())
            if (node->IsControl()) {
                ++curved;
                break;
            }
    return curved;
}

const std::vector<std::pair<double, double>> kStar = {{100, 10}, {153, 175}, {12, 73}, {188, 73}, {47, 175}};

// A contour of a cubic bump over the top (its control points at y 40, the curve's top near 55)
// and straight sides and bottom.
void AddBump(CZR_NuboPathList& list, double dx = 0.0)
{
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    subPath->MoveTo(20 + dx, 100);
    subPath->CubicTo(40 + dx, 40, 60 + dx, 40, 80 + dx, 100);
    subPath->LineTo(82 + dx, 150);
    subPath->LineTo(20 + dx, 150);
    subPath->Close();
    ASSERT_TRUE(list.AddSubPath(subPath.get()));
    subPath.release();
}

// A closed run of cubics as a tracer makes it around a polygon of the given corners, every other
// one at radius r and the rest at inner (a star when inner is less than r): each cubic from the
// middle of one edge to the middle of the next, its control points part of the way towards the
// corner between, so the joins are smooth (an anchor on one line with the control points either
// side of it, to within rounding). reversed runs it the other way round.
void AddTracedRing(CZR_NuboPathList& list, double cx, double cy, double r, int corners, bool reversed = false,
                   double inner = 0.0)
{
    std::vector<std::pair<double, double>> v;
    for (int i = 0; i < corners; ++i) {
        const double a = (reversed ? -1.0 : 1.0) * 2.0 * M_PI * (i + 0.3) / corners;
        const double radius = i % 2 && inner > 0.0 ? inner : r;
        v.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    auto middle = [&](int i) {
        const auto& p = v[i % corners];
        const auto& q = v[(i + 1) % corners];
        return std::pair<double, double>{(p.first + q.first) / 2, (p.second + q.second) / 2};
    };
    auto toward = [](std::pair<double, double> p, std::pair<double, double> q, double t) {
        return std::pair<double, double>{p.first + t * (q.first - p.first), p.second + t * (q.second - p.second)};
    };
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    subPath->MoveTo(middle(0).first, middle(0).second);
    for (int i = 1; i <= corners; ++i) {
        const auto from = middle(i - 1), to = middle(i), corner = v[i % corners];
        const auto c1 = toward(from, corner, 0.61), c2 = toward(to, corner, 0.61);
        subPath->CubicTo(c1.first, c1.second, c2.first, c2.second, to.first, to.second);
    }
    subPath->Close();
    ASSERT_TRUE(list.AddSubPath(subPath.get()));
    subPath.release();
}

// Every node's kind, place and base place.
std::vector<double> NodeValues(const CZR_NuboPathList& list)
{
    std::vector<double> values;
    for (const CZR_NuboSubPath* subPath : list.SubPaths())
        for (const auto& node : subPath->Nodes())
            values.insert(values.end(), {double(node->kind), node->x, node->y, node->baseX, node->baseY});
    return values;
}

// The list's boxes and every sub-path's.
std::vector<double> Boxes(const CZR_NuboPathList& list)
{
    std::vector<double> values;
    for (const PathBox& box : {list.ControlBox(), list.OutlineBox()})
        values.insert(values.end(), {box.minX, box.minY, box.maxX, box.maxY});
    for (const CZR_NuboSubPath* subPath : list.SubPaths())
        for (const PathBox& box : {subPath->controlBox, subPath->outlineBox})
            values.insert(values.end(), {box.minX, box.minY, box.maxX, box.maxY});
    return values;
}

} // namespace

TEST(NuboFillRule, EvenOddOutlinesFillTheNonZeroRegion)
{
    struct Case {
        const char* name;
        std::function<void(CZR_NuboPathList&)> build;
        size_t subPaths;  // after
        int curved;       // sub-paths with curves after
        // Grid points that may fall either way: the engine snaps crossings to 1/32 unit, and
        // refitted curves stray within the tolerance.
        int allowed;
    } cases[] = {
        {"star crossing itself", [](CZR_NuboPathList& l) { AddPolygon(l, kStar); }, 1, 0, 16},
        {"two squares overlapping",
         [](CZR_NuboPathList& l) {
             AddPolygon(l, {{10, 10}, {110, 10}, {110, 110}, {10, 110}});
             AddPolygon(l, {{60, 60}, {160, 60}, {160, 160}, {60, 160}});
         },
         1, 0, 0},
        {"circle inside a circle of the same direction keeps the outer curves",
         [](CZR_NuboPathList& l) {
             AddCircle(l, 100, 100, 80);
             AddCircle(l, 100, 100, 40);
         },
         1, 1, 0},
        {"circle inside a circle of the other direction stays a hole",
         [](CZR_NuboPathList& l) {
             AddCircle(l, 100, 100, 80);
             AddCircle(l, 100, 100, 40, true);
         },
         2, 2, 0},
        {"star inside a square of its own direction adds nothing",
         [](CZR_NuboPathList& l) {
             AddPolygon(l, {{0, 0}, {200, 0}, {200, 200}, {0, 200}});
             AddPolygon(l, kStar);
         },
         1, 0, 0},
        {"star inside a square of the other direction cuts its centre out",
         [](CZR_NuboPathList& l) {
             AddPolygon(l, {{0, 0}, {0, 200}, {200, 200}, {200, 0}});
             AddPolygon(l, kStar);
         },
         0, 0, 16}, // sub-path count not checked
        {"an open crossing sub-path is read closed", [](CZR_NuboPathList& l) { AddPolygon(l, kStar, false); }, 1, 0,
         16},
        {"circles overlapping are refitted", [](CZR_NuboPathList& l) {
             AddCircle(l, 70, 100, 50);
             AddCircle(l, 130, 100, 50);
         },
         1, 1, 60},
        // Curved contours with a triangle near the curve: inside the polygon of the anchors it
        // is decided without a sweep, between the curve and its control points it crosses.
        {"triangle of the bump's direction inside its anchors adds nothing",
         [](CZR_NuboPathList& l) {
             AddBump(l);
             AddPolygon(l, {{30, 110}, {70, 110}, {70, 140}});
         },
         1, 1, 0},
        {"triangle of the other direction inside the bump's anchors stays a hole",
         [](CZR_NuboPathList& l) {
             AddBump(l);
             AddPolygon(l, {{70, 140}, {70, 110}, {30, 110}});
         },
         2, 1, 0},
        {"triangle reaching past the curve inside its control points is united with it",
         [](CZR_NuboPathList& l) {
             AddBump(l);
             AddPolygon(l, {{40, 110}, {50, 45}, {60, 110}});
         },
         1, 1, 40},
        {"bumps side by side whose boxes touch stay as they are",
         [](CZR_NuboPathList& l) {
             AddBump(l);
             AddBump(l, 62);
         },
         2, 2, 0},
        {"cubic looping over itself", [](CZR_NuboPathList& l) {
             auto subPath = std::make_unique<CZR_NuboSubPath>();
             subPath->MoveTo(50, 100);
             subPath->CubicTo(250, 0, -50, 0, 150, 100);
             subPath->Close();
             ASSERT_TRUE(l.AddSubPath(subPath.get()));
             subPath.release();
         },
         // Its loop winds the other way, so it fills alike read even-odd: it stays as it is.
         1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboPathList before;
        CZR_NuboPathList after;
        c.build(before);
        c.build(after);
        ASSERT_TRUE(FillNonZeroAsEvenOdd(after, 0.05));
        if (c.subPaths) {
            EXPECT_EQ(after.Count(), c.subPaths);
        }
        EXPECT_EQ(CurvedSubPaths(after), c.curved);
        EXPECT_LE(Disagreements(before, after), c.allowed);
    }
}

TEST(NuboFillRule, HugeCurvedRegionRefitsWithinBudget)
{
    // Overlapping circles a few hundred thousand units across, refitted at a tolerance a
    // millionth of their size: read at that step their outline would be tens of millions of even
    // points, and even with no piece spanning more than a window of them the refit would be well
    // over ten thousand pieces. The work is bounded by a wider step, so the refit stays within a
    // few thousand nodes, and scaled back the outline still fills the nonzero region.
    const double scale = 2000.0;
    CZR_NuboPathList before;
    AddCircle(before, 70, 100, 50);
    AddCircle(before, 130, 100, 50);
    CZR_NuboPathList after;
    AddCircle(after, 70 * scale, 100 * scale, 50 * scale);
    AddCircle(after, 130 * scale, 100 * scale, 50 * scale);
    bool changed = false;
    ASSERT_TRUE(FillNonZeroAsEvenOdd(after, 0.05, &changed));
    EXPECT_TRUE(changed);
    ASSERT_EQ(after.Count(), 1u);
    EXPECT_EQ(CurvedSubPaths(after), 1);
    EXPECT_LT(after.SubPaths()[0]->NodeCount(), 6000u);
    ASSERT_TRUE(after.Transform(CZR_Matrix2D(1 / scale, 0, 0, 1 / scale, 0, 0)));
    EXPECT_LE(Disagreements(before, after), 60);
}

TEST(NuboFillRule, WorkedOutThroughAMatrixKeepsWhatStaysUntouched)
{
    // The region is worked out where the matrix puts the list (here four thirds larger, as an
    // import works in document units); what stays is not moved there and back, and what is made
    // comes back through the inverse.
    const CZR_Matrix2D toWork(4.0 / 3.0, 0, 0, 4.0 / 3.0, 0, 0);
    const CZR_Matrix2D fromWork(0.75, 0, 0, 0.75, 0, 0);
    CZR_NuboPathList nested;
    AddBump(nested);
    AddPolygon(nested, {{30, 110}, {70, 110}, {70, 140}});
    CZR_NuboPathList outer;
    AddBump(outer);
    bool changed = false;
    ASSERT_TRUE(FillNonZeroAsEvenOdd(nested, 0.05, toWork, fromWork, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(NodeValues(nested), NodeValues(outer));

    CZR_NuboPathList before;
    AddPolygon(before, {{10, 10}, {110, 10}, {110, 110}, {10, 110}});
    AddPolygon(before, {{60, 60}, {160, 60}, {160, 160}, {60, 160}});
    CZR_NuboPathList after;
    after.AppendCopies(&before, 0);
    ASSERT_TRUE(FillNonZeroAsEvenOdd(after, 0.05, toWork, fromWork, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(after.Count(), 1u);
    EXPECT_EQ(Disagreements(before, after), 0);

    // Unchanged when nothing needs it, and when the matrix puts a node nowhere.
    CZR_NuboPathList alone;
    AddBump(alone);
    ASSERT_TRUE(FillNonZeroAsEvenOdd(alone, 0.05, toWork, fromWork, &changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(NodeValues(alone), NodeValues(outer));
    EXPECT_FALSE(FillNonZeroAsEvenOdd(alone, 0.05, CZR_Matrix2D(1e308, 0, 0, 1e308, 0, 0), fromWork, &changed));
    EXPECT_EQ(NodeValues(alone), NodeValues(outer));
}

TEST(NuboFillRule, QuickDecisionsAreWhatTheFullReadingGives)
{
    // A lens of two cubics far away (no polygon of anchors to decide it by) sends a fill through
    // the full reading (flattened contours swept for crossings) without changing what happens to
    // the rest; the same contours without it are decided from their control polygons or piece by
    // piece where that is clear. Both must give the same nodes.
    auto addLens = [](CZR_NuboPathList& l) {
        auto subPath = std::make_unique<CZR_NuboSubPath>();
        subPath->MoveTo(1000, 1000);
        subPath->CubicTo(1030, 960, 1070, 960, 1100, 1000);
        subPath->CubicTo(1070, 1040, 1030, 1040, 1000, 1000);
        subPath->Close();
        ASSERT_TRUE(l.AddSubPath(subPath.get()));
        subPath.release();
    };
    auto square = [](CZR_NuboPathList& l, double x0, double y0, double x1, double y1, bool reversed = false) {
        std::vector<std::pair<double, double>> points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        if (reversed)
            std::reverse(points.begin(), points.end());
        AddPolygon(l, points);
    };
    const struct {
        const char* name;
        std::function<void(CZR_NuboPathList&)> build;
    } cases[] = {
        {"squares whose boxes touch at an edge", [&](CZR_NuboPathList& l) {
             square(l, 10, 10, 60, 60);
             square(l, 60, 10, 110, 60);
         }},
        {"squares whose boxes touch at a corner", [&](CZR_NuboPathList& l) {
             square(l, 10, 10, 60, 60);
             square(l, 60, 60, 110, 110);
         }},
        {"squares close but apart", [&](CZR_NuboPathList& l) {
             square(l, 10, 10, 60, 60);
             square(l, 60.001, 10, 110, 60);
         }},
        {"bumps whose boxes touch", [](CZR_NuboPathList& l) {
             AddBump(l);
             AddBump(l, 62);
         }},
        {"triangles whose boxes overlap, the contours apart", [](CZR_NuboPathList& l) {
             AddPolygon(l, {{10, 10}, {60, 10}, {10, 60}});
             AddPolygon(l, {{60, 60}, {60, 20}, {20, 60}});
         }},
        {"triangles whose boxes touch at a corner", [](CZR_NuboPathList& l) {
             AddPolygon(l, {{10, 10}, {60, 10}, {10, 60}});
             AddPolygon(l, {{60, 60}, {110, 60}, {60, 110}});
         }},
        {"squares nested three deep, one direction", [&](CZR_NuboPathList& l) {
             square(l, 0, 0, 200, 200);
             square(l, 20, 20, 180, 180);
             square(l, 40, 40, 160, 160);
         }},
        {"circles nested three deep, directions alternating", [](CZR_NuboPathList& l) {
             AddCircle(l, 100, 100, 80);
             AddCircle(l, 100, 100, 50, true);
             AddCircle(l, 100, 100, 20);
         }},
        {"squares nested, the inner two reversed", [&](CZR_NuboPathList& l) {
             square(l, 0, 0, 200, 200);
             square(l, 20, 20, 180, 180, true);
             square(l, 40, 40, 160, 160, true);
         }},
        {"triangles inside the bump's anchors, either direction", [](CZR_NuboPathList& l) {
             AddBump(l);
             AddPolygon(l, {{30, 110}, {40, 110}, {40, 140}});
             AddPolygon(l, {{70, 140}, {70, 110}, {50, 110}});
         }},
        {"triangle between the bump's curve and its control points", [](CZR_NuboPathList& l) {
             AddBump(l);
             AddPolygon(l, {{40, 110}, {50, 45}, {60, 110}});
         }},
        {"traced ring around a traced hole of the other direction", [](CZR_NuboPathList& l) {
             AddTracedRing(l, 100, 100, 80, 11);
             AddTracedRing(l, 100, 100, 45, 5, true);
         }},
        {"traced ring around a traced contour of its own direction", [](CZR_NuboPathList& l) {
             AddTracedRing(l, 100, 100, 80, 11);
             AddTracedRing(l, 100, 100, 45, 7);
         }},
        {"traced ring whose hole comes closer than its control points", [](CZR_NuboPathList& l) {
             AddTracedRing(l, 100, 100, 80, 13);
             AddTracedRing(l, 100, 100, 74, 13, true);
         }},
        {"traced star around a traced hole of the other direction", [](CZR_NuboPathList& l) {
             AddTracedRing(l, 100, 100, 90, 14, false, 60);
             AddTracedRing(l, 100, 100, 40, 9, true);
         }},
        {"traced star around a traced star of its own direction", [](CZR_NuboPathList& l) {
             AddTracedRing(l, 100, 100, 90, 14, false, 60);
             AddTracedRing(l, 100, 100, 50, 10, false, 30);
         }},
        {"traced star whose hole reaches between its points", [](CZR_NuboPathList& l) {
             AddTracedRing(l, 100, 100, 90, 12, false, 62);
             AddTracedRing(l, 100, 100, 58, 12, true);
         }},
        {"traced stars whose points reach between each other's", [](CZR_NuboPathList& l) {
             AddTracedRing(l, 55, 100, 50, 16, false, 25);
             AddTracedRing(l, 145, 100, 50, 16, true, 25);
         }},
        {"traced stars that overlap", [](CZR_NuboPathList& l) {
             AddTracedRing(l, 70, 100, 50, 16, false, 25);
             AddTracedRing(l, 110, 100, 50, 16, false, 25);
         }},
        {"curve that runs straight back along itself at an anchor", [](CZR_NuboPathList& l) {
             // A spike into a triangle: at (60, 90) the control points either side lie on one
             // line, both above it, and the way back touches the way in at (60, 50).
             auto subPath = std::make_unique<CZR_NuboSubPath>();
             subPath->MoveTo(20, 120);
             subPath->LineTo(60, 50);
             subPath->CubicTo(60, 60, 60, 80, 60, 90);
             subPath->CubicTo(60, 80, 60, 60, 60, 50);
             subPath->LineTo(100, 120);
             subPath->Close();
             ASSERT_TRUE(l.AddSubPath(subPath.get()));
             subPath.release();
         }},
        {"star crossing itself beside a circle", [](CZR_NuboPathList& l) {
             AddPolygon(l, kStar);
             AddCircle(l, 300, 100, 30);
         }},
        {"degenerate sub-paths beside a square", [&](CZR_NuboPathList& l) {
             square(l, 10, 10, 60, 60);
             AddPolygon(l, {{20, 20}});
             AddPolygon(l, {{20, 20}, {40, 40}});
             AddPolygon(l, {{20, 20}, {30, 30}, {40, 40}});
             AddPolygon(l, {{80, 80}, {80, 80}, {80, 80}});
         }},
    };
    const CZR_Matrix2D toWork(4.0 / 3.0, 0, 0, 4.0 / 3.0, 0, 0);
    const CZR_Matrix2D fromWork(0.75, 0, 0, 0.75, 0, 0);
    for (const auto& c : cases) {
        for (const bool throughMatrix : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (throughMatrix ? ", through a matrix" : ""));
            auto convert = [&](CZR_NuboPathList& list, bool& changed) {
                return throughMatrix ? FillNonZeroAsEvenOdd(list, 0.05, toWork, fromWork, &changed)
                                     : FillNonZeroAsEvenOdd(list, 0.05, &changed);
            };
            CZR_NuboPathList quick;
            c.build(quick);
            CZR_NuboPathList full;
            addLens(full);
            c.build(full);
            quick.RecomputeAllBounds();
            full.RecomputeAllBounds();
            bool quickChanged = false, fullChanged = false;
            ASSERT_TRUE(convert(quick, quickChanged));
            ASSERT_TRUE(convert(full, fullChanged));
            EXPECT_EQ(quickChanged, fullChanged);
            if (throughMatrix) {
                // Exact boxes before give exact boxes after, without recomputing them.
                for (CZR_NuboPathList* list : {&quick, &full}) {
                    const std::vector<double> boxes = Boxes(*list);
                    list->RecomputeAllBounds();
                    EXPECT_EQ(boxes, Boxes(*list));
                }
            }
            CZR_NuboPathList expected;
            addLens(expected);
            std::vector<double> values = NodeValues(expected);
            const std::vector<double> rest = NodeValues(quick);
            values.insert(values.end(), rest.begin(), rest.end());
            EXPECT_EQ(values, NodeValues(full));
        }
    }
}

TEST(NuboFillRule, UnusableInputLeavesTheListAlone)
{
    CZR_NuboPathList list;
    AddPolygon(list, {{0, 0}, {3e6, 0}, {0, 10}, {3e6, 10}});
    EXPECT_FALSE(FillNonZeroAsEvenOdd(list, 0.05));
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_FALSE(FillNonZeroAsEvenOdd(list, 0.0));
}



// Two curves into a sharp tip (the flattenings of both meet there) fill alike read nonzero or
// even-odd: the contour keeps every node where it is, so its corners at the ends of its straight
// side stay at x = 5 and 105 (outlined and refitted, they moved to 5.81 and 104.19).
TEST(NuboFillRule, AContourThatOnlyTouchesItselfKeepsItsNodes)
{
    CZR_NuboPathList list;
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    subPath->MoveTo(5, 110);
    subPath->CubicTo(40, 110, 60, 25, 55, 10);
    subPath->CubicTo(50, 25, 70, 110, 105, 110);
    subPath->Close();
    ASSERT_TRUE(list.AddSubPath(subPath.get()));
    subPath.release();
    std::vector<std::pair<double, double>> before;
    for (const auto& node : list.SubPaths()[0]->Nodes())
        before.emplace_back(node->x, node->y);
    const CZR_Matrix2D toWork(4.0 / 3.0, 0, 0, 4.0 / 3.0, 0, 0);
    const CZR_Matrix2D fromWork(0.75, 0, 0, 0.75, 0, 0);
    bool changed = true;
    ASSERT_TRUE(FillNonZeroAsEvenOdd(list, 0.05, toWork, fromWork, &changed));
    EXPECT_FALSE(changed);
    ASSERT_EQ(list.Count(), 1u);
    std::vector<std::pair<double, double>> after;
    for (const auto& node : list.SubPaths()[0]->Nodes())
        after.emplace_back(node->x, node->y);
    EXPECT_EQ(after, before);
    EXPECT_EQ(Disagreements(list, list), 0);
}

// A fill of hundreds of thousands of crossing contours asks more than the work it is given: it
// fails, leaves the list as it was and says the work ran out, so the importer can refuse the file.
TEST(NuboFillRule, AFillBeyondItsWorkIsRefusedAndLeftAlone)
{
    CZR_NuboPathList list;
    for (int i = 0; i < 20000; ++i)
        AddPolygon(list, {{0, 0}, {1000, 0.5 + i * 1e-3}, {0, 1}});
    FillRuleWork work(1'000'000);
    EXPECT_FALSE(FillNonZeroAsEvenOdd(list, 0.05, nullptr, &work));
    EXPECT_TRUE(work.Exhausted());
    EXPECT_EQ(list.Count(), 20000u);
    FillRuleWork plenty;
    CZR_NuboPathList few;
    AddPolygon(few, {{0, 0}, {100, 0}, {0, 100}});
    AddPolygon(few, {{50, 0}, {150, 0}, {50, 100}});
    EXPECT_TRUE(FillNonZeroAsEvenOdd(few, 0.05, nullptr, &plenty));
    EXPECT_FALSE(plenty.Exhausted());
    EXPECT_EQ(few.Count(), 1u);
}

} // namespace unity_NuboFillRuleTest
