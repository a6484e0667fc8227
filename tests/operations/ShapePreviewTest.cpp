/*
 * Measures, collects and draws lists of document objects through a preview, and checks the numbers
 * and the pixels that come out. The drawing tests share one path: a white surface is made, the
 * preview fits its objects into a rectangle on it, and the result is read back through a PNG file.
 * DrawObjects leaves its scale and margins in the preview and DrawTiles works from that fit, so it
 * has to run after a successful DrawObjects. The preview's object list holds plain pointers, while
 * the tests keep the shapes alive through their own smart pointers or containers.
 */
#include "operations/preview/NuboShapePreview.h"

#include "core/FilePath.h"
#include "core/GraphicsContext.h"
#include "document/NuboTileLayout.h"
#include "tests/document/NuboObjectTestSupport.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <cmath>

namespace unity_ShapePreviewTest {

namespace {

constexpr uint32_t kFillAndOutline = 0x3;

// The channels start at -1, outside the range 0 to 255, so a pixel that was never read counts
// neither as white nor as blueish.
struct Pixel {
    int r = -1;
    int g = -1;
    int b = -1;
    bool IsWhite() const { return r == 255 && g == 255 && b == 255; }
    // The distance of 60 from the other channels rejects white and greys, whose channels are
    // equal, but accepts a line blended with the background: (128, 128, 255) passes because 128 is
    // below 195.
    bool IsBlueish() const { return b > 200 && r < b - 60 && g < b - 60; }
};

// The picture written as PNG and read back, as a preview image travels.
class Picture {
public:
    explicit Picture(const CZR_NuboGraphicsContext& context)
    {
        const auto path = TestFolder() / "preview.png";
        EXPECT_TRUE(context.WritePng(PathOf(path)));
        // The whole image is decoded here, so drawing on the context afterwards does not show in
        // this picture.
        m_surface = cairo_image_surface_create_from_png(path.c_str());
        EXPECT_EQ(cairo_surface_status(m_surface), CAIRO_STATUS_SUCCESS);
        // Cairo asks for a flush before the pixel memory is read directly.
        cairo_surface_flush(m_surface);
    }
    ~Picture() { cairo_surface_destroy(m_surface); }
    // The destructor releases the surface, so a copy would release the same one twice.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // There is no bounds check: x and y must lie within the image.
    Pixel At(int x, int y) const
    {
        const unsigned char* data = cairo_image_surface_get_data(m_surface);
        const int stride = cairo_image_surface_get_stride(m_surface);
        // The stride is in bytes and may be larger than four times the width, so rows must be
        // stepped with it. Each pixel is one native 32-bit value with red above green above blue:
        // 0xFFFF0000 gives 255, 0, 0. The top byte is dropped.
        const uint32_t argb = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
        return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)};
    }

private:
    cairo_surface_t* m_surface = nullptr;
};

// A white surface of the size.
std::unique_ptr<CZR_NuboGraphicsContext> WhiteSurface(int width, int height)
{
    auto context = std::make_unique<CZR_NuboGraphicsContext>();
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns something.
    EXPECT_TRUE(context->CreateSurface(width, height, 1));
    context->FillBackground(0xFFFFFF);
    return context;
}

// A red-filled rectangle without an outline, in inches.
std::unique_ptr<TestShape> RedRectangle(double left, double top, double right, double bottom)
{
    auto shape = MakeRectangle(left, top, right, bottom);
    // A COLORREF keeps red in its lowest byte, so this value is red, not blue.
    shape->SetFillColor(0x0000FF);
    // Without an outline the painted area ends exactly at the rectangle's edges, which the pixel
    // checks rely on.
    shape->SetStrokeType(kStrokeNone);
    return shape;
}

TEST(ShapePreviewTest, SizeAndTopLeftOfTheObjects)
{
    auto a = MakeRectangle(1, 2, 3, 3);
    auto b = MakeRectangle(0.5, 4, 1, 6);
    CZR_NuboShapePreview preview;
    // The corner starts at 7 so that the zeros expected below prove GetTopLeft writes both values
    // even for an empty list.
    double w = 0, h = 0, left = 7, top = 7;
    preview.GetTopLeft(left, top);
    EXPECT_EQ(left, 0.0);
    EXPECT_EQ(top, 0.0);
    // The union starts from fixed values, so an empty list has a negative size.
    preview.GetSize(w, h);
    EXPECT_DOUBLE_EQ(w, -10999998.0 / 96);
    EXPECT_DOUBLE_EQ(h, -10999998.0 / 96);

    // The size follows whatever the list holds at the moment of the call, so the list can be
    // changed between calls without any reset.
    preview.objects = {a.get()};
    preview.GetSize(w, h);
    EXPECT_DOUBLE_EQ(w, 2.0);
    EXPECT_DOUBLE_EQ(h, 1.0);
    preview.objects.push_back(b.get());
    preview.GetSize(w, h);
    // The union runs from 0.5 to 3 across and from 2 to 6 down, which gives 2.5 by 4 inches.
    EXPECT_DOUBLE_EQ(w, 2.5);
    EXPECT_DOUBLE_EQ(h, 4.0);
    preview.GetTopLeft(left, top);
    EXPECT_DOUBLE_EQ(left, 0.5);
    EXPECT_DOUBLE_EQ(top, 2.0);
}

// Containers are replaced by their contents in tree order, except for the text group, which enters
// the list as a single object.
TEST(ShapePreviewTest, CollectOpensContainersAndSkipsHiddenObjects)
{
    TestContainer root(kObjectKindPageRoot);
    auto* layer = AddTo(root, std::make_unique<TestContainer>(kObjectKindLayerFolder));
    auto* shown = AddTo(*layer, MakeRectangle(0, 0, 1, 1));
    auto* hiddenGroup = AddTo(*layer, std::make_unique<TestContainer>(kObjectKindGroup));
    auto* inHidden = AddTo(*hiddenGroup, MakeRectangle(1, 1, 2, 2));
    hiddenGroup->SetVisible(false);
    auto* hiddenShape = AddTo(*layer, MakeRectangle(2, 2, 3, 3));
    hiddenShape->SetVisible(false);
    auto* text = AddTo(*layer, std::make_unique<TestContainer>(kObjectKindTextGroup)); // not opened
    AddTo(*text, MakeRectangle(3, 3, 4, 4));

    CZR_NuboShapePreview visible;
    // The rectangle in the hidden group is visible itself, but a hidden parent keeps its whole
    // subtree out.
    visible.CollectDrawableObjects(NuboObjectList{&root}, false);
    EXPECT_EQ(visible.objects, (NuboObjectList{shown, text}));
    CZR_NuboShapePreview all;
    // With true, hidden objects are taken too, and the null entry in the list has to be skipped.
    all.CollectDrawableObjects(NuboObjectList{&root, nullptr}, true);
    EXPECT_EQ(all.objects, (NuboObjectList{shown, inHidden, hiddenShape, text}));
}

TEST(ShapePreviewTest, ObjectIsFittedAndCentred)
{
    // 2 x 1 inches into 200 x 200: the width fits, 50 units of margin above and below.
    auto shape = RedRectangle(1, 1, 3, 2);
    auto context = WhiteSurface(220, 220);
    CZR_NuboShapePreview preview;
    preview.CollectDrawableObjects(NuboObjectList{shape.get()}, false);
    // The object is 192 x 96 units. The scale is the smaller of 200 / 192 and 200 / 96, so the
    // drawn height is 96 * 200 / 192 = 100 and the margin (200 - 100) / 2 = 50.
    ASSERT_TRUE(preview.DrawObjects(*context, RECT{10, 10, 210, 210}, kFillAndOutline));
    EXPECT_EQ(preview.marginX, 0);
    EXPECT_EQ(preview.marginY, 50);
    EXPECT_DOUBLE_EQ(preview.scale, 200.0 / 192.0);
    // Each saved state must be restored, while GetScale still reports the scale of the fit.
    EXPECT_EQ(context->GetSaveDepth(), 0);
    EXPECT_DOUBLE_EQ(context->GetScale(), preview.scale);

    const Picture picture(*context);
    // The rectangle starts at 10, so with the margin of 50 the object fills the rows 60 to 159.
    EXPECT_TRUE(picture.At(110, 59).IsWhite());
    EXPECT_FALSE(picture.At(110, 60).IsWhite());
    EXPECT_FALSE(picture.At(110, 159).IsWhite());
    EXPECT_TRUE(picture.At(110, 160).IsWhite());
    EXPECT_TRUE(picture.At(9, 110).IsWhite());
    EXPECT_FALSE(picture.At(11, 110).IsWhite());
    EXPECT_FALSE(picture.At(208, 110).IsWhite());
    EXPECT_TRUE(picture.At(211, 110).IsWhite());
    EXPECT_EQ(picture.At(110, 110).r, 255);
}

TEST(ShapePreviewTest, EmptyRectangleOrListDrawsNothing)
{
    auto shape = RedRectangle(0, 0, 1, 1);
    auto context = WhiteSurface(50, 50);
    CZR_NuboShapePreview empty;
    EXPECT_FALSE(empty.DrawObjects(*context, RECT{0, 0, 50, 50}, kFillAndOutline));
    empty.DrawTiles(*context); // no fit yet: nothing
    CZR_NuboShapePreview preview;
    preview.objects = {shape.get()};
    // The three rectangles have no width, no height, and a right edge left of the left one (10 -
    // 40 = -30).
    for (const RECT& rect : {RECT{0, 0, 0, 50}, RECT{0, 0, 50, 0}, RECT{40, 0, 10, 50}})
        EXPECT_FALSE(preview.DrawObjects(*context, rect, kFillAndOutline));
    EXPECT_EQ(context->GetSaveDepth(), 0);
    const Picture picture(*context);
    for (int y = 0; y < 50; y += 7) {
        for (int x = 0; x < 50; x += 7)
            EXPECT_TRUE(picture.At(x, y).IsWhite()) << x << "," << y;
    }
}

// Counts the blue pixels of a column.
int BlueInColumn(const Picture& picture, int x, int height)
{
    int count = 0;
    for (int y = 0; y < height; ++y)
        count += picture.At(x, y).IsBlueish();
    return count;
}

TEST(ShapePreviewTest, TilesShowTheirOverlapBesideTheSeam)
{
    // Two 1 inch tiles side by side with 0.5 inch overlap, drawn at 2 device units per unit.
    auto shape = MakeRectangle(0, 0, 2, 1);
    // With neither fill nor outline the shape only supplies the extent for the fit, so the
    // coloured pixels come from the tiles.
    shape->SetFillType(kFillNone);
    shape->SetStrokeType(kStrokeNone);
    CZR_NuboTileLayout layout;
    layout.AddTile({0, 0, 96, 96});
    layout.AddTile({96, 0, 192, 96});
    // The overlap is in inches: 0.5 is 48 units, or 96 pixels at scale 2. The seam is at pixel
    // 192, so the overlap lines fall at 96 and 288.
    layout.columnOverlap = 0.5;
    layout.columnOverlapOn = 1;
    auto context = WhiteSurface(384, 192);
    CZR_NuboShapePreview preview;
    preview.objects = {shape.get()};
    preview.tileLayout = &layout;
    ASSERT_TRUE(preview.DrawObjects(*context, RECT{0, 0, 384, 192}, kFillAndOutline));
    EXPECT_DOUBLE_EQ(preview.scale, 2.0);
    preview.DrawTiles(*context);
    EXPECT_EQ(context->GetSaveDepth(), 0);
    {
        const Picture picture(*context);
        // Dashed: the lines 48 units either side of the seam at 96 are blue in about half their rows.
        for (int x : {95, 96, 287, 288}) {
            const int blue = BlueInColumn(picture, x, 192);
            EXPECT_GT(blue, 40) << x;
            EXPECT_LT(blue, 150) << x;
        }
        for (int x : {60, 150, 192, 240, 330})
            EXPECT_EQ(BlueInColumn(picture, x, 192), 0) << x;
        // The seam itself is a tile edge: red.
        const Pixel seam = picture.At(192, 100);
        EXPECT_GT(seam.r, 200);
        EXPECT_LT(seam.b, 160);
    }

    // A tile left out is shaded; one tile alone shows no overlap lines.
    layout.GetTile(1)->active = 0;
    auto shaded = WhiteSurface(384, 192);
    ASSERT_TRUE(preview.DrawObjects(*shaded, RECT{0, 0, 384, 192}, kFillAndOutline));
    preview.DrawTiles(*shaded);
    {
        const Picture picture(*shaded);
        EXPECT_LT(picture.At(330, 100).r, 60);
        EXPECT_TRUE(picture.At(60, 100).IsWhite());
    }
    layout.ClearTiles();
    layout.AddTile({0, 0, 96, 96});
    auto single = WhiteSurface(384, 192);
    ASSERT_TRUE(preview.DrawObjects(*single, RECT{0, 0, 384, 192}, kFillAndOutline));
    preview.DrawTiles(*single);
    const Picture picture(*single);
    // Steps of 3 still land on 96 and 288, the columns where the overlap lines stood with two
    // tiles.
    for (int x = 0; x < 384; x += 3)
        EXPECT_EQ(BlueInColumn(picture, x, 192), 0) << x;
}

TEST(ShapePreviewTest, OverlayDrawsInTheFittedUnitsInRed)
{
    struct BoxPainter : PreviewOverlayPainter {
        void Draw(CZR_NuboGraphicsContext& context) override
        {
            // The right half of the object, in document units.
            cairo_rectangle(context.GetCairo(), 192, 96, 96, 96);
            cairo_fill(context.GetCairo());
            ++calls;
        }
        int calls = 0;
    } painter;
    auto shape = MakeRectangle(1, 1, 3, 2);
    auto context = WhiteSurface(200, 200);
    CZR_NuboShapePreview preview;
    preview.objects = {shape.get()};
    ASSERT_TRUE(preview.DrawOverlay(painter, *context, RECT{0, 0, 200, 200}));
    EXPECT_EQ(painter.calls, 1);
    EXPECT_EQ(context->GetSaveDepth(), 0);
    const Picture picture(*context);
    // The object begins at 96, 96 and is scaled by 200 / 192, with 50 pixels of margin above. The
    // painted box therefore covers x 100 to 200 and y 50 to 150, and the two white samples lie
    // left of it and above it.
    const Pixel inside = picture.At(150, 100);
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(inside.g, 0);
    EXPECT_TRUE(picture.At(50, 100).IsWhite());
    EXPECT_TRUE(picture.At(150, 40).IsWhite());
}

TEST(ShapePreviewTest, LeafObjectsAreDrawnDepthFirst)
{
    struct CountingShape : TestShape {
        // Records the call instead of drawing, which lets the test use a context without a
        // surface. The order pointer must be set before the first call.
        void Draw(CZR_NuboGraphicsContext&, uint32_t flags, COLORREF, COLORREF) override
        {
            order->push_back(this);
            lastFlags = flags;
        }
        std::vector<CZR_NuboObject*>* order = nullptr;
        uint32_t lastFlags = 0;
    };
    std::vector<CZR_NuboObject*> order;
    TestContainer group;
    auto* inner = AddTo(group, std::make_unique<TestContainer>());
    auto* first = AddTo(*inner, std::make_unique<CountingShape>());
    auto* second = AddTo(group, std::make_unique<CountingShape>());
    // Both shapes write to one list, so the order between different branches of the tree can be
    // seen.
    first->order = second->order = &order;
    CZR_NuboGraphicsContext context;
    DrawLeafObjects(&group, context, 0x42);
    EXPECT_EQ(order, (std::vector<CZR_NuboObject*>{first, second}));
    EXPECT_EQ(second->lastFlags, 0x42u);
    // An object without children is drawn itself, which adds the third entry.
    DrawLeafObjects(second, context, 0);
    EXPECT_EQ(order.size(), 3u);
    DrawLeafObjects(nullptr, context, 0);
}

} // namespace

} // namespace unity_ShapePreviewTest
