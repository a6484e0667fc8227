/*
 * Draws shapes onto a small white cairo surface and reads single pixels back to see which parts
 * were painted, in which colour and at which alpha. Clear prepares the surface, a shape is built
 * and drawn with a flags word, and PixelOf samples points chosen to lie well inside a fill or
 * exactly on a line. Several tests also require a save depth of 0 afterwards, so that drawing
 * leaves no cairo state behind. The fixture puts the shared draw settings back after each test,
 * which lets a test change them freely.
 */
#include "core/GraphicsContext.h"
#include "document/NuboPrintCommands.h"
#include "document/PenLibrary.h"
#include "document/services/DrawSettings.h"
#include "tests/document/DocumentTestSupport.h"
#include "tests/document/NuboObjectTestSupport.h"

#include <cairo.h>
#include <cmath>

namespace unity_ObjectDrawTest {

namespace {

// Bits of the flags word passed to Draw. The tests combine them with further bits written as plain
// hex numbers.
constexpr uint32_t kFill = 0x2;
constexpr uint32_t kOutline = 0x1;
constexpr uint32_t kCutView = 0x2000;

// Red, green, blue and alpha of one pixel of an ARGB32 surface.
struct Pixel {
    int r, g, b, a;
    bool operator==(const Pixel&) const = default;
};

Pixel PixelOf(cairo_surface_t* surface, int x, int y)
{
    // Cairo may hold back drawing, so the surface has to be flushed before its memory is read
    // directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows may be padded, which is why the row offset comes from the stride and not from the width
    // times four.
    const int stride = cairo_image_surface_get_stride(surface);
    // An ARGB32 pixel is one 32-bit word in native byte order, with alpha in the top byte. Reading
    // it whole and shifting works on either byte order. The colours are premultiplied by alpha,
    // which makes no difference for the opaque pixels compared here. The coordinates are not
    // checked.
    const uint32_t v = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    return Pixel{static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF),
                 static_cast<int>(v >> 24)};
}

// A fresh 100 x 100 white surface, one pixel per document unit.
void Clear(CZR_NuboGraphicsContext& context)
{
    ASSERT_TRUE(context.CreateSurface(100, 100, kSurfaceArgb32));
    cairo_t* cr = context.GetCairo();
    // The save and restore pair keeps the white source colour from remaining set for the drawing
    // that follows.
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_restore(cr);
    context.SetScale(1.0);
}

// A pattern that paints blue tiles, or green at the output resolution, and notes where it was put.
class PaintingPattern : public CZR_NuboObject {
public:
    // Stores the position without moving anything, so that a test can compare it with the shape's
    // corner. The initial -1 values show that no call has been made.
    bool SetPosition(double left, double top) override
    {
        placedLeft = left;
        placedTop = top;
        return true;
    }
    // The two entry points paint different colours, so the pixel tells which of them the shape
    // called.
    void DrawImage(CZR_NuboGraphicsContext& context, uint32_t) override { Paint(context, 0, 0, 1); }
    void DrawFillImage(CZR_NuboGraphicsContext& context, uint32_t) override { Paint(context, 0, 1, 0); }
    double placedLeft = -1.0;
    double placedTop = -1.0;

private:
    static void Paint(CZR_NuboGraphicsContext& context, double r, double g, double b)
    {
        // Throws away the current path on purpose: a shape that outlines itself after its pattern
        // must not count on the path still being there. The paint below covers whatever the clip
        // allows, so the clip alone confines it to the shape.
        cairo_new_path(context.GetCairo());
        cairo_set_source_rgb(context.GetCairo(), r, g, b);
        cairo_paint(context.GetCairo());
    }
};

class PatternShape : public TestShape {
public:
    // Gives the shape a pattern and switches its fill type to match. The shape owns the pattern,
    // so the returned pointer is good for as long as the shape lives.
    PaintingPattern* GivePattern()
    {
        auto pattern = std::make_unique<PaintingPattern>();
        PaintingPattern* raw = pattern.get();
        MutableExtra().patternObject = std::move(pattern);
        m_fillType = kFillPattern;
        return raw;
    }
};

// The value a channel takes when drawn at alpha over white.
int OverWhite(int channel, double alpha)
{
    // For example 0 at 0.8 gives 51, and 200 at 0.6 gives 120 + 102 = 222.
    return static_cast<int>(std::lround(channel * alpha + 255 * (1.0 - alpha)));
}

bool Near(const Pixel& a, const Pixel& b)
{
    // One step of difference per channel is allowed for rounding in the blending. Alpha is not
    // compared.
    return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1;
}

// GetDrawSettings hands out a shared object by reference. Copying it before and writing it back
// after each test keeps a changed fillClosedOnly or canvasZoom from reaching the next one.
class ObjectDrawTest : public ::testing::Test {
protected:
    void SetUp() override { saved = GetDrawSettings(); }
    void TearDown() override { GetDrawSettings() = saved; }
    NuboDrawSettings saved;
};

} // namespace

TEST_F(ObjectDrawTest, CutViewColoursByCutDrawTypeSurviveAPngRoundTrip)
{
    const struct {
        int32_t type;
        Pixel colour;
    } cases[] = {
        {kCutDrawCut, {255, 0, 0, 255}},         {kCutDrawDraw, {0, 0, 255, 255}},
        {kCutDrawScore, {0, 255, 0, 255}},       {kCutDrawPrintCutCut, {255, 0, 0, 255}},
        {kCutDrawPrintCutPrint, {0, 0, 0, 255}}, {kCutDrawColorLayerKeyCut, {99, 0, 210, 255}},
        {kCutDrawFlexCut, {160, 0, 0, 255}},
    };
    const auto folder = DocumentTestFolder();
    for (const auto& c : cases) {
        CZR_NuboGraphicsContext context;
        Clear(context);
        // Whole-pixel edges so the one-pixel line covers pixels exactly.
        auto shape = MakeRectangle(10.5 / 96.0, 10.5 / 96.0, 80.5 / 96.0, 80.5 / 96.0);
        shape->SetCutDrawType(c.type);
        shape->Draw(context, kCutView | 0x40000, 0, 0);
        // The type is part of the name, so one case does not overwrite the picture of another.
        const std::string png = (folder / ("cut" + std::to_string(c.type) + ".png")).string();
        ASSERT_EQ(cairo_surface_write_to_png(context.GetSurface(), png.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_t* read = cairo_image_surface_create_from_png(png.c_str());
        // Cairo returns a surface object even when reading fails, so the status has to be asked
        // for.
        ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
        // The left edge lies at 10.5 and the line is one pixel wide, so it spans 10 to 11 and
        // column 10 holds the undiluted colour.
        EXPECT_EQ(PixelOf(read, 10, 40), c.colour) << c.type;
        EXPECT_EQ(PixelOf(read, 40, 40), (Pixel{255, 255, 255, 255})) << "cut view draws no fill";
        // The surface read from the file belongs to the test, unlike the one held by the context.
        cairo_surface_destroy(read);
    }
}

TEST_F(ObjectDrawTest, FlagsChooseWhichObjectsDraw)
{
    const struct {
        bool visible;
        bool selected;
        int32_t type;
        // As the rows show, 0x10000 lets hidden objects draw, 0x200000 leaves out unselected ones,
        // 0x400000 leaves out selected ones, and 0x80000 leaves out a score object but not a cut
        // one.
        uint32_t flags;
        bool drawn;
    } cases[] = {
        {true, false, kCutDrawCut, 0, true},        {false, false, kCutDrawCut, 0, false},
        {false, false, kCutDrawCut, 0x10000, true}, {true, false, kCutDrawCut, 0x200000, false},
        {true, true, kCutDrawCut, 0x200000, true},  {true, true, kCutDrawCut, 0x400000, false},
        {true, false, kCutDrawCut, 0x400000, true}, {true, false, kCutDrawScore, 0x80000, false},
        {true, false, kCutDrawCut, 0x80000, true},
    };
    for (const auto& c : cases) {
        CZR_NuboGraphicsContext context;
        Clear(context);
        auto shape = MakeRectangle(10 / 96.0, 10 / 96.0, 80 / 96.0, 80 / 96.0);
        shape->SetFillColor(RGB(0, 0, 0));
        shape->SetVisible(c.visible);
        shape->SetSelected(c.selected, false);
        shape->SetCutDrawType(c.type);
        shape->Draw(context, kFill | c.flags, 0, 0);
        // Both sides are booleans: a black centre means the object was drawn, any other colour
        // that it was skipped.
        EXPECT_EQ(PixelOf(context.GetSurface(), 40, 40) == (Pixel{0, 0, 0, 255}), c.drawn)
            << c.visible << c.selected << " " << std::hex << c.flags;
        // Holds for skipped objects too: leaving Draw early must not leave a saved state open.
        EXPECT_EQ(context.GetSaveDepth(), 0);
    }
}

TEST_F(ObjectDrawTest, OpenSubPathsAreStrokedNotFilledWhileFillClosedOnly)
{
    for (bool closedOnly : {true, false}) {
        GetDrawSettings().fillClosedOnly = closedOnly;
        CZR_NuboGraphicsContext context;
        Clear(context);
        TestShape shape;
        auto* open = new CZR_NuboSubPath();
        // Sub-path points are in document units, one pixel each on this surface, whereas
        // MakeRectangle takes inches of 96 units.
        open->MoveTo(10.5, 10.5);
        open->LineTo(90.5, 10.5);
        open->LineTo(90.5, 90.5);
        shape.OwnPathList().AddSubPath(open);
        shape.SetFillColor(RGB(0, 0, 255));
        shape.SetStrokeColor(RGB(255, 0, 0));
        shape.SetStrokeType(1);
        shape.SetStrokeWidth(1.0);
        shape.Draw(context, kFill | kOutline, 0, 0);
        // Inside the triangle the open path would enclose: filled only when open paths are filled.
        EXPECT_EQ(PixelOf(context.GetSurface(), 70, 30) == (Pixel{0, 0, 255, 255}), !closedOnly);
        // The top edge at y 10.5 covers row 10 and is stroked under both settings; the setting
        // affects the fill alone.
        EXPECT_EQ(PixelOf(context.GetSurface(), 50, 10), (Pixel{255, 0, 0, 255})) << closedOnly;
    }
}

TEST_F(ObjectDrawTest, FittedDrawingCentresAndKeepsTheAspect)
{
    CZR_NuboGraphicsContext context;
    Clear(context);
    auto shape = MakeRectangle(1, 1, 3, 2); // 2 x 1 inch
    shape->SetFillColor(RGB(0, 0, 0));
    shape->UpdateBounds();
    // The shape is 192 x 96 units, so the width decides the scale: 100 / 192. That makes the
    // height 96 * 100 / 192 = 50 and leaves (100 - 50) / 2 = 25 rows free above and below.
    shape->DrawFitted(context, RECT{0, 0, 100, 100}, kFill, 0, 0);
    // 100 pixels wide, 50 high, centred: rows 25 to 75.
    EXPECT_EQ(PixelOf(context.GetSurface(), 50, 24), (Pixel{255, 255, 255, 255}));
    // The samples keep a pixel away from the edges, so they do not depend on how an edge row is
    // blended.
    EXPECT_EQ(PixelOf(context.GetSurface(), 50, 26), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(PixelOf(context.GetSurface(), 1, 50), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(PixelOf(context.GetSurface(), 98, 74), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(PixelOf(context.GetSurface(), 50, 76), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(context.GetSaveDepth(), 0);
}

TEST_F(ObjectDrawTest, SelectedCurveNodesShowTheirHandles)
{
    GetDrawSettings().canvasZoom = 2.0;
    CZR_NuboGraphicsContext context;
    Clear(context);
    TestShape shape;
    auto* path = new CZR_NuboSubPath();
    path->MoveTo(10, 50);
    // The move and the curve make four nodes: the start, two controls and the end.
    path->CubicTo(10, 10, 90, 10, 90, 50);
    shape.OwnPathList().AddSubPath(path);
    path->Nodes()[0]->selected = 1;
    // Neither fill nor outline is asked for. With the start node selected, both controls of its
    // segment must be marked as drawn.
    shape.Draw(context, 0x40, 0, 0);
    EXPECT_TRUE(path->Nodes()[1]->handleDrawn);
    EXPECT_TRUE(path->Nodes()[2]->handleDrawn) << "the segment's second control, toward the end node";
    EXPECT_EQ(context.GetSaveDepth(), 0);
}

TEST_F(ObjectDrawTest, AMillionNodesDrawAndPrint)
{
    TestShape shape;
    auto* path = new CZR_NuboSubPath();
    // A polygon close to a circle: a million edges, none crossing another.
    path->MoveTo(90, 50);
    // Starts at 1 because the move above already placed the point at angle 0, (50 + 40, 50). A
    // radius of 40 around (50, 50) keeps the polygon on the surface.
    for (int i = 1; i < 1000000; ++i)
        path->LineTo(50 + 40 * std::cos(i * 6.283185307179586 / 1e6), 50 + 40 * std::sin(i * 6.283185307179586 / 1e6));
    // Supplies the last edge, from the final point back to the start.
    path->closed = 1;
    shape.OwnPathList().AddSubPath(path);
    CZR_NuboGraphicsContext context;
    Clear(context);
    shape.Draw(context, kFill | kOutline | 0x40, 0, 0);
    EXPECT_EQ(context.GetSaveDepth(), 0);
    std::vector<std::unique_ptr<CZR_NuboPrintCommands>> out;
    shape.MakePrintCommands(out);
    ASSERT_EQ(out.size(), 1u);
    // One move and 999,999 lines make 1,000,000 nodes, and the number of steps has to match them.
    EXPECT_EQ(out[0]->steps.size(), 1000000u);
}

TEST_F(ObjectDrawTest, PatternsFillThePathAtFourFifthsOfTheFillAlpha)
{
    const struct {
        uint32_t flags;
        // The pattern is painted at 0.8 times this value: 1.0 gives 0.8 and a zero channel reads
        // 51, 0.5 gives 0.4 and it reads 153. The row with 0x80000 expects green, which means
        // DrawFillImage was called in place of DrawImage.
        double fillAlpha;
        Pixel inside;
    } cases[] = {
        {kFill, 1.0, {OverWhite(0, 0.8), OverWhite(0, 0.8), 255, 255}},
        {kFill, 0.5, {OverWhite(0, 0.4), OverWhite(0, 0.4), 255, 255}},
        {kFill | 0x80000, 1.0, {OverWhite(0, 0.8), 255, OverWhite(0, 0.8), 255}},
        {kFill | kOutline, 1.0, {OverWhite(0, 0.8), OverWhite(0, 0.8), 255, 255}},
    };
    for (const auto& c : cases) {
        CZR_NuboGraphicsContext context;
        Clear(context);
        PatternShape shape;
        shape.OwnPathList().AddRectangle(ShapeRect{20.5, 30.5, 80.5, 90.5});
        shape.UpdateBounds();
        shape.SetFillAlpha(c.fillAlpha);
        shape.SetStrokeType(1);
        shape.SetStrokeColor(RGB(255, 0, 0));
        PaintingPattern* pattern = shape.GivePattern();
        shape.Draw(context, c.flags, 0, 0);
        EXPECT_TRUE(Near(PixelOf(context.GetSurface(), 50, 60), c.inside)) << std::hex << c.flags << " " << c.fillAlpha;
        EXPECT_EQ(PixelOf(context.GetSurface(), 10, 10), (Pixel{255, 255, 255, 255})) << "clipped to the path";
        // The pattern is placed at the shape's top left corner in inches, hence the division of
        // the document units by 96.
        EXPECT_DOUBLE_EQ(pattern->placedLeft, 20.5 / 96.0);
        EXPECT_DOUBLE_EQ(pattern->placedTop, 30.5 / 96.0);
        // The path outlives the pattern for the outline.
        EXPECT_EQ(PixelOf(context.GetSurface(), 20, 60) == (Pixel{255, 0, 0, 255}), (c.flags & kOutline) != 0);
        EXPECT_EQ(context.GetSaveDepth(), 0);
    }
    // Without a pattern object the fill colour stands in.
    CZR_NuboGraphicsContext context;
    Clear(context);
    auto shape = MakeRectangle(20 / 96.0, 30 / 96.0, 80 / 96.0, 90 / 96.0);
    shape->SetFillColor(RGB(0, 0, 0));
    shape->SetFillType(kFillPattern);
    shape->Draw(context, kFill, 0, 0);
    EXPECT_EQ(PixelOf(context.GetSurface(), 50, 60), (Pixel{0, 0, 0, 255}));
}

// A sub-path flagged with a trailing curve draws without its last curve.
TEST_F(ObjectDrawTest, TheTrailingCurveIsLeftOut)
{
    for (int32_t flag : {0, 1}) {
        CZR_NuboGraphicsContext context;
        Clear(context);
        TestShape shape;
        auto* path = new CZR_NuboSubPath();
        path->MoveTo(10, 50.5);
        path->LineTo(50, 50.5);
        // All control points share y 50.5, so the curve is a straight run along row 50. The line
        // covers x 10 to 50 and the curve 50 to 90, which is why x 30 and x 70 are sampled.
        path->CubicTo(60, 50.5, 80, 50.5, 90, 50.5);
        // This is the field Draw takes the trailing curve flag from.
        path->reserved = flag;
        shape.OwnPathList().AddSubPath(path);
        shape.SetStrokeType(1);
        shape.SetStrokeColor(RGB(0, 0, 0));
        shape.Draw(context, kOutline, 0, 0);
        EXPECT_EQ(PixelOf(context.GetSurface(), 30, 50), (Pixel{0, 0, 0, 255})) << flag;
        EXPECT_EQ(PixelOf(context.GetSurface(), 70, 50) == (Pixel{0, 0, 0, 255}), flag == 0) << flag;
    }
}

// The thick preview of a "draw" object in the cut view shows its pen; the grey outline of an
// object without a stroke keeps the stroke alpha.
TEST_F(ObjectDrawTest, PenPreviewAndGreyOutlineColours)
{
    CZR_NuboPen pen;
    pen.color = RGB(0, 200, 0);
    const struct {
        // With a pen the preview takes the pen's colour, without one the stroke colour. Both rows
        // expect an alpha of 0.6 although the stroke alpha is 0.5. The grey row does use 0.5: 136
        // * 0.5 + 127.5 gives about 196.
        bool withPen;
        int32_t strokeType;
        uint32_t flags;
        Pixel edge; // at the left edge, half a preview width outside the one-pixel line
    } cases[] = {
        {true, kStrokeColor, kCutView, {OverWhite(0, 0.6), OverWhite(200, 0.6), OverWhite(0, 0.6), 255}},
        {false, kStrokeColor, kCutView, {OverWhite(255, 0.6), OverWhite(0, 0.6), OverWhite(0, 0.6), 255}},
        {false, kStrokeNone, 0x4000, {OverWhite(136, 0.5), OverWhite(136, 0.5), OverWhite(136, 0.5), 255}},
    };
    for (const auto& c : cases) {
        CZR_NuboGraphicsContext context;
        Clear(context);
        auto shape = MakeRectangle(20.5 / 96.0, 20.5 / 96.0, 80.5 / 96.0, 80.5 / 96.0);
        shape->SetCutDrawType(kCutDrawDraw);
        if (c.withPen)
            shape->SetPen(&pen);
        shape->SetStrokeType(c.strokeType);
        shape->SetStrokeColor(RGB(255, 0, 0));
        shape->SetStrokeAlpha(0.5);
        shape->Draw(context, c.flags, 0, 0);
        // The thin line sits in column 20. Column 17 lies outside it, so in the cut view the
        // colour found there comes from the thick preview alone.
        const int x = (c.flags & kCutView) ? 17 : 20;
        EXPECT_TRUE(Near(PixelOf(context.GetSurface(), x, 50), c.edge))
            << c.withPen << " " << PixelOf(context.GetSurface(), x, 50).r << ","
            << PixelOf(context.GetSurface(), x, 50).g << "," << PixelOf(context.GetSurface(), x, 50).b;
    }
}

} // namespace unity_ObjectDrawTest
