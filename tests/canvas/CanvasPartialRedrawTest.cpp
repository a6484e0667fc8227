// The object layer repainted only around what a step changed: after every kind of edit the kept
// picture must equal the whole drawing pixel for pixel, and the steps it cannot vouch for must be
// drawn whole.

#include "CanvasFixture.h"

#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/DrawSettings.h"
#include "platform/window/WindowBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace unity_CanvasPartialRedrawTest {

namespace {

using namespace canvastest;

// Makes one edit at a time on a page of 42 objects, redraws, and compares the canvas's kept object
// layer with the same layer drawn on a fresh surface. The page's root owns the objects; rects,
// cover and sharp are bare pointers to them. The edits form one list in a fixed order, each
// starting from the page the last one left. Equal pixels would also come from drawing everything
// again, so the canvas's two redraw counters are checked as well. The list runs once as set up and
// once at device scale 2.
class CanvasPartialRedrawTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        savedGrid = GetNuboPreferences().show_grid;
        GetNuboPreferences().show_grid = true;
        // A zoom that puts edges between pixels, so antialiasing reaches across them.
        Layout(6, 4, kMatShownAsSet, 1.37);
        // The pointer is put away from the drawing, so the picture does not depend on where it was
        // left.
        SetCursorPos(-1000, -1000);
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 8; ++column) {
                // A rect's index is row * 8 + column, so rects[39] is row 4, column 7. The
                // fractional sizes put more edges between pixels.
                const double x = 10 + column * 48.5, y = 12 + row * 47.25;
                CZR_NuboObject* rect = Add(x, y, x + 30.3, y + 29.1);
                rect->SetFillType(kFillColor);
                rect->SetFillColor(RGB(40 * row, 30 * column, 200));
                rect->SetStrokeType(kStrokeColor);
                rect->SetStrokeColor(RGB(200, 20 * column, 40 * row));
                rect->SetStrokeWidth(0.5 + (row + column) % 4);
                rects.push_back(rect);
            }
        // Overlapping its neighbour, so the order of the two shows.
        cover = Add(30, 20, 70, 50);
        // It lies across parts of rects[0] and rects[1]. Being partly transparent, it gives the
        // overlap one colour when on top and another when below, which the steps that bring
        // rects[1] to the front and send this one to the back rely on.
        cover->SetFillType(kFillColor);
        cover->SetFillColor(RGB(250, 200, 0));
        cover->SetFillAlpha(0.7);
        // Sharp corners under a thick mitred stroke reach far past the outline.
        sharp = Add(200, 260, 260, 275);
        sharp->SetStrokeType(kStrokeColor);
        sharp->SetStrokeWidth(8);
        sharp->SetLineJoin(0);
        // High enough for long mitre tips to be kept rather than cut off, so a repaint area taken
        // from the bare outline would miss pixels.
        sharp->SetMiterLimit(10);
        sharp->RotateSkew(0, 70);
        // The first edit already expects a partial repaint, which needs a finished picture to
        // start from.
        canvas->Redraw(1);
    }

    void TearDown() override
    {
        GetNuboPreferences().show_grid = savedGrid;
        CanvasTest::TearDown();
    }

    CZR_NuboObjectRoot& Root() { return *host.document->GetCurrentPage()->GetRoot(); }
    CZR_NuboSelection& Selection() { return host.document->GetCurrentPage()->GetSelection(); }

    // The path is written straight into the shape's own list, so the bounds are worked out by hand
    // before the page takes the shape. The pointer returned is good for as long as the page, or
    // whoever removes the shape, keeps it.
    CZR_NuboObject* Add(double left, double top, double right, double bottom)
    {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{left, top, right, bottom});
        shape->UpdateBounds();
        CZR_NuboObject* raw = shape.get();
        EXPECT_TRUE(Root().AddChild(std::move(shape)));
        return raw;
    }

    // The object layer as the canvas keeps it, against the same layer drawn whole elsewhere.
    void ExpectWholeDrawingsPixels()
    {
        ImagePixels kept, whole;
        CZR_NuboGraphicsContext& objects = canvas->GetObjectSurface();
        ASSERT_TRUE(objects.ToImage(kept));
        CZR_NuboGraphicsContext reference;
        // The scale is set before the surface is created, so that both pictures have the same size
        // in pixels.
        reference.SetDeviceScale(objects.GetDeviceScale());
        ASSERT_TRUE(reference.CreateSurface(objects.GetWidth(), objects.GetHeight(), kSurfaceWindow));
        canvas->DrawObjectLayer(reference, 255);
        ASSERT_TRUE(reference.ToImage(whole));
        ASSERT_EQ(kept.width, whole.width);
        ASSERT_EQ(kept.height, whole.height);
        const size_t bytes = static_cast<size_t>(kept.width) * kept.height * 4;
        if (std::memcmp(kept.pixels.get(), whole.pixels.get(), bytes) == 0)
            return;
        // Runs after a mismatch, to name the place. Byte offset 4000 in a picture 600 wide is
        // pixel 1000, reported as 400, 1.
        for (size_t i = 0; i < bytes; i += 4)
            if (std::memcmp(kept.pixels.get() + i, whole.pixels.get() + i, 4) != 0) {
                ADD_FAILURE() << "first different pixel at " << (i / 4) % kept.width << ", " << (i / 4) / kept.width;
                return;
            }
    }

    void EveryEditLeavesTheWholeDrawingsPicture();

    std::vector<CZR_NuboObject*> rects;
    CZR_NuboObject* cover = nullptr;
    CZR_NuboObject* sharp = nullptr;
    bool savedGrid = true;
};

void CanvasPartialRedrawTest::EveryEditLeavesTheWholeDrawingsPicture()
{
    // Owns the deleted rect until the next step puts it back at heldAt, so rects[11] stays valid
    // in between.
    std::unique_ptr<CZR_NuboObject> held;
    long heldAt = -1;
    CZR_NuboObject* group = nullptr;
    CZR_NuboObject* clipGroup = nullptr;
    struct Edit {
        const char* name;
        std::function<void()> apply;
        bool partly; // a partial repaint is expected
    };
    const Edit edits[] = {
        {"nothing changed", [] {}, true},
        {"moved", [&] { rects[5]->Move(7.3, 4.1, 0); }, true},
        {"moved back", [&] { rects[5]->Move(-7.3, -4.1, 0); }, true},
        {"fill colour", [&] { rects[6]->SetFillColor(RGB(10, 200, 30)); }, true},
        {"fill opacity", [&] { rects[7]->SetFillAlpha(0.4); }, true},
        {"stroke colour and width", [&] {
             rects[8]->SetStrokeColor(RGB(0, 0, 0));
             rects[8]->SetStrokeWidth(6);
         }, true},
        {"no stroke", [&] { rects[9]->SetStrokeType(kStrokeNone); }, true},
        {"hidden", [&] { rects[10]->SetVisible(false); }, true},
        {"shown", [&] { rects[10]->SetVisible(true); }, true},
        {"deleted", [&] { held = Root().RemoveChild(rects[11], false, &heldAt); }, true},
        {"deletion undone", [&] { ASSERT_TRUE(Root().InsertChild(std::move(held), heldAt)); }, true},
        {"added", [&] { rects.push_back(Add(100, 200, 140, 230)); }, true},
        {"replaced by its copy", [&] {
             // The bare pointer is taken before ReplaceChild is handed the copy, and rects[12] is
             // then set to it, so that later steps do not reach for the replaced object.
             std::unique_ptr<CZR_NuboObject> copy = rects[12]->Clone(kCloneGeometry, 0xFFFF);
             CZR_NuboObject* raw = copy.get();
             copy->Move(2, 2, 0);
             ASSERT_TRUE(Root().ReplaceChild(rects[12], copy));
             rects[12] = raw;
         }, true},
        {"read back as copies, one of them moved", [&] {
             // As an undo reads the page from its snapshot: new objects, drawn as the old ones.
             for (size_t k = 22; k < 40; ++k) {
                 // Eighteen objects are exchanged but one looks different, number 30. The step
                 // must still count as partial, so new objects that draw like the old ones may not
                 // force a whole drawing.
                 std::unique_ptr<CZR_NuboObject> copy = rects[k]->Clone(kCloneGeometry, 0xFFFF);
                 CZR_NuboObject* raw = copy.get();
                 if (k == 30)
                     copy->Move(0, 6, 0);
                 ASSERT_TRUE(Root().ReplaceChild(rects[k], copy));
                 rects[k] = raw;
             }
         }, true},
        {"read back as copies, two of them on top", [&] {
             for (size_t k = 22; k < 40; ++k) {
                 std::unique_ptr<CZR_NuboObject> copy = rects[k]->Clone(kCloneGeometry, 0xFFFF);
                 CZR_NuboObject* raw = copy.get();
                 ASSERT_TRUE(Root().ReplaceChild(rects[k], copy));
                 rects[k] = raw;
             }
             // Taking a copy out and adding it again puts it at the end of the drawing order, so
             // new objects and a new order arrive in the same redraw.
             for (size_t k : {25, 26}) {
                 std::unique_ptr<CZR_NuboObject> taken = Root().RemoveChild(rects[k], false);
                 ASSERT_TRUE(Root().AddChild(std::move(taken)));
             }
         }, true},
        {"grouped", [&] {
             Selection().SelectSingle(rects[13]);
             Selection().Select(rects[14], false);
             ASSERT_TRUE(host.document->GetCurrentPage()->GroupSelection());
             group = rects[13]->GetParent();
         }, true},
        {"group moved", [&] { group->Move(3, 5, 0); }, true},
        {"ungrouped", [&] {
             Selection().SelectSingle(group);
             ASSERT_TRUE(host.document->GetCurrentPage()->UngroupSelection());
         }, true},
        {"brought to front", [&] { rects[1]->BringToFront(); }, true},
        {"sent to back", [&] { cover->SendToBack(); }, true},
        {"selected", [&] { Selection().SelectSingle(rects[16]); }, true},
        {"two far apart", [&] {
             // Opposite corners of the grid: the first rect starts at 10, 12 and the last at
             // 349.5, 201.
             rects[0]->SetFillColor(RGB(1, 2, 3));
             rects[39]->SetFillColor(RGB(3, 2, 1));
         }, true},
        {"sharp corners flipped", [&] { sharp->FlipHorizontal(false, 0); }, true},
        {"sharp corners moved", [&] { sharp->Move(-3.5, 2.5, 0); }, true},
        {"moved out of the window", [&] { rects[17]->Move(3000, 0, 0); }, true},
        {"moved back into it", [&] { rects[17]->Move(-3000, 0, 0); }, true},
        {"clip group added", [&] {
             // The two rectangles share 320 to 380 across and 30 to 70 down. Adding the group and
             // removing it both expect a whole drawing; the step after them must be partial again.
             auto clipped = std::make_unique<CZR_NuboObjectGroup>();
             auto content = std::make_unique<CZR_NuboObjectShape>();
             content->OwnPathList().AddRectangle(ShapeRect{300, 30, 380, 90});
             content->SetFillType(kFillColor);
             auto path = std::make_unique<CZR_NuboObjectShape>();
             path->OwnPathList().AddRectangle(ShapeRect{320, 0, 400, 70});
             clipped->AddChild(std::move(content));
             clipped->AddChild(std::move(path));
             clipped->SetClipMode(1);
             clipGroup = clipped.get();
             ASSERT_TRUE(Root().AddChild(std::move(clipped)));
         }, false},
        {"clip group removed", [&] { (void)Root().RemoveChild(clipGroup, true); }, false},
        {"first step after the whole drawing", [&] { rects[18]->Move(1, 1, 0); }, true},
        {"outlines only", [] { GetNuboPreferences().outlines_only = true; }, false},
        {"moved in outlines", [&] { rects[19]->Move(1, 1, 0); }, true},
        {"outlines off", [] { GetNuboPreferences().outlines_only = false; }, false},
        {"zoomed", [&] { canvas->SetZoom(1.5); }, false},
        {"moved at the new zoom", [&] { rects[20]->Move(-2, 3, 0); }, true},
        {"everything moved", [&] {
             // Moves the 40 grid rects and the added one together, a change wide enough that a
             // whole drawing is expected.
             for (CZR_NuboObject* rect : rects)
                 rect->Move(1, 0, 0);
         }, false},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        // Read before the edit, because an edit may cause redraws of its own. That is also why the
        // expected kind is checked as at least one more, while a partial step must leave the whole
        // count untouched.
        const int partly = canvas->GetPartialRedrawCount(), whole = canvas->GetWholeRedrawCount();
        edit.apply();
        canvas->Redraw(0);
        if (edit.partly) {
            EXPECT_GE(canvas->GetPartialRedrawCount(), partly + 1);
            EXPECT_EQ(canvas->GetWholeRedrawCount(), whole);
        } else {
            EXPECT_GE(canvas->GetWholeRedrawCount(), whole + 1);
        }
        ExpectWholeDrawingsPixels();
    }
    // This preference is global and TearDown puts back just the grid setting, so it is switched
    // off here for later tests.
    GetNuboPreferences().outlines_only = false;
}

TEST_F(CanvasPartialRedrawTest, EveryEditLeavesTheWholeDrawingsPicture)
{
    EveryEditLeavesTheWholeDrawingsPicture();
}

// On a HiDPI screen the kept layer holds the screen's pixels: the parts drawn again, given in
// window units, cover every pixel an edit touched.
TEST_F(CanvasPartialRedrawTest, EveryEditLeavesTheWholeDrawingsPictureAtAScreensScale)
{
    headless->SetSurfaceScale(2);
    TopLevelScaleChanged(parent);
    Pump();
    // Without this check the test could pass at scale 1 and prove nothing new.
    ASSERT_EQ(canvas->GetObjectSurface().GetDeviceScale(), 2);
    // Draws the picture at the new scale first, since the list opens with a step that must be
    // partial.
    canvas->Redraw(1);
    EveryEditLeavesTheWholeDrawingsPicture();
}

} // namespace

} // namespace unity_CanvasPartialRedrawTest
