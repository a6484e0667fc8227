// Weed boxes: the box around designs and the weed lines cut against them by mode.

#include "document/NuboObjectWeedBox.h"
#include "tests/effects/EffectsTestSupport.h"

#include <gtest/gtest.h>

namespace unity_WeedBoxTest {

namespace {

using Pieces = std::vector<std::pair<double, double>>;

Pieces PiecesOf(const CZR_NuboWeedLine& line)
{
    Pieces pieces;
    for (size_t i = 0; i + 1 < line.positions.size(); i += 2)
        pieces.push_back({line.positions[i], line.positions[i + 1]});
    return pieces;
}

void ExpectPieces(const Pieces& expected, const CZR_NuboWeedLine& line)
{
    const Pieces got = PiecesOf(line);
    ASSERT_EQ(expected.size(), got.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(expected[i].first, got[i].first, 1e-6) << i;
        EXPECT_NEAR(expected[i].second, got[i].second, 1e-6) << i;
    }
}

// A letter "O": an outer circle of radius 100 about (200, 150) and a hole of radius 50.
std::unique_ptr<CZR_NuboObjectShape> LetterO()
{
    auto o = MakeCircle(200, 150, 100);
    o->OwnPathList().AddEllipse(ShapeRect{150, 100, 250, 200});
    return o;
}

} // namespace

TEST(WeedBox, LinesAreCutAgainstTheDesignsByMode)
{
    // Two squares from 100 to 200 and 300 to 400 across; the box has a half-inch margin, 52 to
    // 448. A line at y = 150 units.
    auto a = MakeRect(100, 100, 200, 200);
    auto b = MakeRect(300, 100, 400, 200);
    auto o = LetterO();
    auto triangle = MakePolyline({300, 150, 350, 250, 250, 250}, true); // its apex touches y = 150
    NuboObjectList two = {a.get(), b.get()};
    NuboObjectList one = {a.get()};
    NuboObjectList letter = {o.get()};
    NuboObjectList touched = {a.get(), triangle.get()};
    struct Case {
        const char* name;
        const NuboObjectList* designs;
        int32_t mode;
        double anchorX; // units
        Pieces pieces;
    } cases[] = {
        {"mode 0 stops at each design", &two, 0, 60, {{52, 100}, {200, 300}, {400, 448}}},
        {"mode 1 crosses the material", &one, 1, 60, {{100, 200}}},
        {"mode 1 over two designs", &two, 1, 60, {{100, 200}, {300, 400}}},
        {"mode 2 keeps the piece about its anchor", &two, 2, 250, {{200, 300}}},
        {"mode 3 over a letter O", &letter, 3, 60, {{52, 100}, {150, 250}, {300, 348}}},
        {"one touch does not interrupt", &touched, 0, 60, {{52, 100}, {200, 398}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboObjectWeedBox box;
        ASSERT_TRUE(box.Create(0.5, 0.5, *c.designs));
        ASSERT_TRUE(box.AddHorizontalLine(c.mode, c.anchorX / 96.0, 150.0 / 96.0));
        ExpectPieces(c.pieces, *box.HorizontalLines().front());
        // The cut shape holds the box and one open sub-path per piece.
        std::unique_ptr<CZR_NuboObjectShape> shape = box.BuildShape();
        EXPECT_EQ(1 + c.pieces.size(), shape->OwnPathList().Count());
    }
}

TEST(WeedBox, VerticalLinesAndTheirPieces)
{
    auto a = MakeRect(100, 100, 200, 200);
    auto b = MakeRect(100, 300, 200, 400);
    NuboObjectList designs = {a.get(), b.get()};
    CZR_NuboObjectWeedBox box;
    ASSERT_TRUE(box.Create(0.25, 0.5, designs));
    EXPECT_NEAR(100.0 / 96.0 - 0.25, box.GetBox().minX, 1e-12);
    EXPECT_NEAR(400.0 / 96.0 + 0.5, box.GetBox().maxY, 1e-12);
    ASSERT_TRUE(box.AddVerticalLine(0, 150.0 / 96.0, 1.0));
    ExpectPieces({{52, 100}, {200, 300}, {400, 448}}, *box.VerticalLines().front());
    // Moving the margins moves the box and every line's ends.
    ASSERT_TRUE(box.Update(0.25, 0.25));
    ExpectPieces({{76, 100}, {200, 300}, {400, 424}}, *box.VerticalLines().front());
}

TEST(WeedBox, LinesAreFoundNearAndRefusedOutside)
{
    auto a = MakeRect(100, 100, 200, 200);
    NuboObjectList designs = {a.get()};
    CZR_NuboObjectWeedBox box;
    ASSERT_TRUE(box.Create(0.5, 0.5, designs));
    EXPECT_FALSE(box.AddHorizontalLine(0, 1.0, box.GetBox().minY - 0.01));
    EXPECT_FALSE(box.AddVerticalLine(0, box.GetBox().maxX + 0.01, 1.0));
    EXPECT_TRUE(box.HorizontalLines().empty());
    EXPECT_TRUE(box.VerticalLines().empty());
    ASSERT_TRUE(box.AddVerticalLine(3, 150.0 / 96.0, 1.0));
    CZR_NuboWeedLine* line = box.VerticalLines().front().get();
    EXPECT_EQ(line, box.FindLine(152.0 / 96.0, 0.0));
    EXPECT_EQ(nullptr, box.FindLine(153.0 / 96.0, 0.0));
    EXPECT_TRUE(box.RemoveLine(line));
    EXPECT_FALSE(box.RemoveLine(line));

    // Without lines the cut shape is the box alone, unfilled and grey.
    box.SetName(WideStringBuffer(u"weed"));
    std::unique_ptr<CZR_NuboObjectShape> shape = box.BuildShape();
    ASSERT_EQ(1u, shape->OwnPathList().Count());
    EXPECT_TRUE(shape->OwnPathList().SubPathAt(0)->closed);
    int32_t fill = -1;
    shape->GetFillType(fill);
    EXPECT_EQ(kFillNone, fill);
    COLORREF stroke = 0;
    shape->GetStrokeColor(stroke);
    EXPECT_EQ(0x888888u, stroke);
    EXPECT_EQ(u"weed", shape->GetName().ToWString());

    // No designs, no box.
    NuboObjectList none;
    CZR_NuboObjectWeedBox empty;
    EXPECT_FALSE(empty.Create(0.5, 0.5, none));
    EXPECT_FALSE(empty.Update(0.5, 0.5));
}

} // namespace unity_WeedBoxTest
