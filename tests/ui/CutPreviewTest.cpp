// The cut preview: its data record, the renderer choice by brand and model, the artwork layouts and
// the control drawn headless.

#include "CutPreviewTestSupport.h"
#include "UiTestSupport.h"

#include "cutjob/NuboCutJob.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "devices/base/NuboDevice.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/services/DrawSettings.h"
#include "ui/controls/NuboControlCutPreview.h"
#include "ui/controls/NuboControlCutPreviewData.h"
#include "ui/controls/NuboControlCutPreview_Cutter.h"

#include <cmath>
#include <memory>
#include <typeinfo>

namespace unity_CutPreviewTest {

namespace {

using namespace uitest;
using namespace cutpreviewtest;

class PreviewDevice : public CZR_NuboDevice {
public:
    void GetPosition(double* x, double* y) override
    {
        *x = a;
        *y = b;
    }
    double a = 0.0;
    double b = 0.0;
};

std::unique_ptr<CZR_NuboObject> Square(double left, double top, double side, COLORREF fill = 0x0000FF)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{left * 96.0, top * 96.0, (left + side) * 96.0, (top + side) * 96.0});
    shape->UpdateBounds();
    shape->SetFillColor(fill);
    return shape;
}

const char* RendererName(CZR_NuboControlCutPreview_Cutter* renderer)
{
    if (!renderer)
        return "none";
    const std::type_info& type = typeid(*renderer);
    if (type == typeid(CZR_NuboControlCutPreview_Orvane))
        return "Orvane";
    if (type == typeid(CZR_NuboControlCutPreview_SilverBullet))
        return "SilverBullet";
    if (type == typeid(CZR_NuboControlCutPreview_Tavix))
        return "Tavix";
    if (type == typeid(CZR_NuboControlCutPreview_Gazelle))
        return "Gazelle";
    if (type == typeid(CZR_NuboControlCutPreview_Cameo))
        return "Cameo";
    if (type == typeid(CZR_NuboControlCutPreview_Portrait))
        return "Portrait";
    if (type == typeid(CZR_NuboControlCutPreview_SD))
        return "SD";
    if (type == typeid(CZR_NuboControlCutPreview_IVorn))
        return "IVorn";
    if (type == typeid(CZR_NuboControlCutPreview_KnkForce))
        return "KnkForce";
    if (type == typeid(CZR_NuboControlCutPreview_KnkZing))
        return "KnkZing";
    if (type == typeid(CZR_NuboControlCutPreview_Kovari))
        return "Kovari";
    if (type == typeid(CZR_NuboControlCutPreview_Ecraft))
        return "Ecraft";
    if (type == typeid(CZR_NuboControlCutPreview_Pazzles))
        return "Pazzles";
    return "other";
}

// ---- The data record ----------------------------------------------------------------------------

TEST(CutPreviewData, ListAndJobOptions)
{
    CZR_NuboControlCutPreviewData data;
    EXPECT_FALSE(data.AddObject(nullptr));
    EXPECT_FALSE(data.AddObjects({}));
    EXPECT_FALSE(data.GetMirrorH()) << "no job yet";
    data.SetMirrorH(true);
    EXPECT_FALSE(data.GetMirrorH());
    EXPECT_FALSE(data.GetSelectionOnly());

    auto a = Square(1, 1, 1), b = Square(3, 2, 2);
    EXPECT_TRUE(data.AddObjects({a.get(), b.get()}));
    double x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    ASSERT_TRUE(data.GetBounds(x0, y0, x1, y1));
    EXPECT_NEAR(x0, 1, 1e-9);
    EXPECT_NEAR(y0, 1, 1e-9);
    EXPECT_NEAR(x1, 5, 1e-9);
    EXPECT_NEAR(y1, 4, 1e-9);

    CZR_NuboCutJob job;
    data.SetJob(&job);
    data.SetMirrorH(true);
    data.SetMirrorV(true);
    EXPECT_TRUE(data.GetMirrorH());
    EXPECT_TRUE(data.GetMirrorV());
    data.SetSelectionOnly(true);
    EXPECT_EQ(job.selectionOnly, 1);
    x0 = 42;
    EXPECT_FALSE(data.GetBounds(x0, y0, x1, y1)) << "nothing selected";
    EXPECT_EQ(x0, 42);
    data.Clear();
    EXPECT_TRUE(data.GetObjects().empty());
}

TEST(CutPreviewData, FiltersKeepTheOrderOfWhatStays)
{
    std::vector<std::unique_ptr<CZR_NuboObject>> objects;
    const int actions[] = {0, 1, 2, 3, 4, 5, 1};
    const int tools[] = {0, 1, 0, 1, 0, 1, 0};
    CZR_NuboControlCutPreviewData data;
    for (int i = 0; i < 7; ++i) {
        objects.push_back(Square(i, 0, 1));
        objects.back()->SetCutDrawType(actions[i]);
        objects.back()->SetTool(tools[i]);
        data.AddObject(objects.back().get());
    }
    CZR_NuboControlCutPreviewData copy;
    copy.objects = data.objects;
    data.DropActionOne();
    EXPECT_EQ(data.objects, (NuboObjectList{objects[0].get(), objects[2].get(), objects[3].get(), objects[4].get(),
                                            objects[5].get()}));
    data.DropActions0235();
    EXPECT_EQ(data.objects, (NuboObjectList{objects[4].get()}));

    copy.KeepTool(1);
    EXPECT_EQ(copy.objects, (NuboObjectList{objects[1].get(), objects[3].get(), objects[5].get()}));
    copy.KeepTool(7);
    EXPECT_TRUE(copy.objects.empty());
}

// ---- Renderer choice ----------------------------------------------------------------------------

TEST(CutPreviewRenderer, ChosenByBrandAndModel)
{
    struct Case {
        int brand, model;
        const char* renderer;
        int corner;
        uint32_t feedMarks;
    };
    const Case cases[] = {
        {18, 0, "Orvane", 3, 1},   {65, 2, "Orvane", 3, 1},   {61, 0, "SilverBullet", 3, 1}, {9, 0, "none", 0, 0},
        {10, 0, "Ecraft", 2, 0},   {12, 0, "Gazelle", 3, 0},  {13, 23, "IVorn", 0, 2},       {13, 1, "Tavix", 3, 1},
        {25, 0, "none", 2, 1},     {28, 4, "KnkZing", 3, 1},  {28, 1, "SilverBullet", 3, 1}, {29, 0, "KnkForce", 3, 1},
        {30, 0, "KnkZing", 3, 1},  {35, 0, "Kovari", 3, 1},   {37, 0, "Pazzles", 1, 2},      {54, 0, "SD", 0, 2},
        {54, 1, "Cameo", 0, 2},    {54, 2, "Portrait", 0, 2}, {54, 7, "none", 0, 2},         {56, 0, "Cameo", 0, 2},
        {57, 0, "Portrait", 0, 2}, {60, 0, "Kovari", 3, 0},   {67, 0, "none", 3, 1},         {3, 0, "none", 3, 0},
        {1, 0, "none", 3, 0},      {70, 0, "none", 3, 0},     {-5, 0, "none", 3, 0},
    };
    for (const Case& c : cases) {
        PreviewBrand cutter(c.brand, c.model);
        CZR_NuboDocument document;
        CZR_NuboControlCutPreview preview(nullptr);
        preview.SetCutter(&cutter);
        preview.CreateMatRenderer();
        EXPECT_STREQ(RendererName(preview.GetRenderer()), c.renderer) << c.brand << "/" << c.model;
        EXPECT_EQ(preview.originCorner, c.corner) << c.brand << "/" << c.model;
        EXPECT_EQ(preview.feedMarks, c.feedMarks) << c.brand << "/" << c.model;
        // Again: the same renderer stays.
        CZR_NuboControlCutPreview_Cutter* held = preview.GetRenderer();
        preview.CreateMatRenderer();
        EXPECT_EQ(preview.GetRenderer(), held);
        EXPECT_EQ(preview.feedMarks, c.feedMarks);
    }
}

TEST(CutPreviewRenderer, FeedKindByBrand)
{
    const struct {
        int brand, model, feed;
    } cases[] = {{18, 0, 3}, {61, 0, 3}, {29, 0, 3}, {67, 0, 3}, {13, 1, 3}, {13, 23, 0}, {10, 0, 1},
                 {37, 0, 1}, {25, 0, 2}, {54, 1, 0}, {9, 0, 0},  {3, 0, 0},  {-1, 0, 0}};
    for (const auto& c : cases) {
        PreviewBrand cutter(c.brand, c.model);
        EXPECT_EQ(cutter.GetFeedKind(), c.feed) << c.brand << "/" << c.model;
    }
}

TEST(CutPreviewRenderer, AnotherFamilyReplacesTheRendererAndItsFeedMarks)
{
    PreviewBrand graphtec(18, 0), cameo(54, 1), force(29, 0);
    CZR_NuboControlCutPreview preview(nullptr);
    preview.SetCutter(&graphtec);
    preview.CreateMatRenderer();
    EXPECT_STREQ(RendererName(preview.GetRenderer()), "Orvane");
    preview.SetCutter(&cameo);
    preview.CreateMatRenderer();
    EXPECT_STREQ(RendererName(preview.GetRenderer()), "Cameo");
    EXPECT_EQ(preview.feedMarks, 2u);
    EXPECT_EQ(preview.originCorner, 0);
    preview.SetCutter(&force);
    preview.CreateMatRenderer();
    CZR_NuboControlCutPreview_Cutter* held = preview.GetRenderer();
    preview.CreateMatRenderer();
    EXPECT_EQ(preview.GetRenderer(), held) << "the same cutter keeps its renderer";
}

// ---- Artwork layouts ----------------------------------------------------------------------------

TEST(CutPreviewRenderer, CameoAroundATwelveInchMat)
{
    PreviewBrand cutter(54, 1);
    CZR_NuboDocument document;
    CZR_NuboControlCutPreview_Cameo cameo;
    cameo.SetCutter(&cutter);
    ASSERT_TRUE(cameo.Setup(&document, 12.0, 12.0));
    EXPECT_NEAR(cameo.matOffsetX, 4.00, 0.01);
    EXPECT_NEAR(cameo.matOffsetY, 3.77, 0.01);
    EXPECT_NEAR(cameo.GetArtworkWidth(), 21.00, 0.01);
    EXPECT_NEAR(cameo.GetArtworkHeight(), 6.98, 0.01);
    EXPECT_NEAR(cameo.GetPiece(1)->GetLeft(), 18.00, 0.01);
    EXPECT_NEAR(cameo.GetPiece(2)->GetLeft() + cameo.GetPiece(2)->GetWidth() - 14.0, cameo.matOffsetX, 0.01);
    // A second Setup holds one set.
    ASSERT_TRUE(cameo.Setup(&document, 12.0, 12.0));
    EXPECT_EQ(cameo.CountPieces(), 4);
    EXPECT_NEAR(cameo.matOffsetX, 4.00, 0.01);
}

TEST(CutPreviewRenderer, IVornStartsAnInchRightOfTheHousing)
{
    PreviewBrand cutter(13, 23);
    CZR_NuboDocument document;
    CZR_NuboControlCutPreview_IVorn ivorn;
    ivorn.SetCutter(&cutter);
    ASSERT_TRUE(ivorn.Setup(&document, 12.0, 12.0));
    EXPECT_NEAR(ivorn.matOffsetX, ivorn.GetPiece(0)->GetWidth() + 1.0, 0.01);
}

TEST(CutPreviewRenderer, OrientationZeroTurnsTheArtworkToStartAtTheOrigin)
{
    PreviewBrand cutter(54, 1);
    CZR_NuboDocument document;
    document.SetOrientation(0, false);
    ASSERT_EQ(document.GetOrientation(), 0);
    CZR_NuboControlCutPreview_Cameo cameo;
    cameo.SetCutter(&cutter);
    ASSERT_TRUE(cameo.Setup(&document, 12.0, 12.0));
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    for (int i = 0; i < 4; ++i) {
        CZR_NuboObject* piece = cameo.GetPiece(i);
        ASSERT_NE(piece, nullptr);
        left = std::min(left, piece->GetLeft());
        top = std::min(top, piece->GetTop());
        right = std::max(right, piece->GetLeft() + piece->GetWidth());
        bottom = std::max(bottom, piece->GetTop() + piece->GetHeight());
    }
    EXPECT_NEAR(left, 0.0, 0.01);
    EXPECT_NEAR(top, 0.0, 0.01);
    EXPECT_NEAR(right, 6.98, 0.02) << "turned: the height runs across";
    EXPECT_NEAR(bottom, 21.0, 0.02);
    // The former left end lies at the bottom, the carriage along the left edge.
    EXPECT_NEAR(cameo.GetPiece(0)->GetTop() + cameo.GetPiece(0)->GetHeight(), 21.0, 0.02);
    EXPECT_NEAR(cameo.GetPiece(2)->GetLeft(), 0.0, 0.02);
    EXPECT_NEAR(cameo.matOffsetX, 3.77, 0.01);
    EXPECT_NEAR(cameo.matOffsetY, 5.0, 0.01);
}

TEST(CutPreviewRenderer, RollerBarFollowsTheMaterial)
{
    struct Case {
        double material;
        double bar;
    };
    const Case cases[] = {{24.0, 25.0}, {25.0, 37.0}, {12.9, 13.0}, {0.5, 13.0}, {-3.0, 13.0}, {NAN, 13.0}};
    PreviewBrand cutter(65, 0);
    CZR_NuboDocument document;
    for (const Case& c : cases) {
        CZR_NuboControlCutPreview_Orvane orvane;
        orvane.SetCutter(&cutter);
        ASSERT_TRUE(orvane.Setup(&document, c.material, 12.0));
        EXPECT_NEAR(orvane.GetPiece(2)->GetWidth(), c.bar, 0.01) << c.material;
        EXPECT_NEAR(orvane.GetPiece(3)->GetWidth(), c.bar, 0.01) << c.material;
    }
    CZR_NuboControlCutPreview_Gazelle gazelle;
    PreviewBrand bosskut(12, 0);
    gazelle.SetCutter(&bosskut);
    ASSERT_TRUE(gazelle.Setup(&document, 30.0, 12.0));
    EXPECT_NEAR(gazelle.GetPiece(2)->GetWidth(), 14.0, 0.01);
}

TEST(CutPreviewRenderer, RollPlotterLayout)
{
    PreviewBrand cutter(65, 0);
    CZR_NuboDocument document;
    CZR_NuboControlCutPreview_Orvane orvane;
    orvane.SetCutter(&cutter);
    ASSERT_TRUE(orvane.Setup(&document, 12.0, 12.0));
    CZR_NuboObject* left = orvane.GetPiece(0);
    CZR_NuboObject* bar = orvane.GetPiece(2);
    EXPECT_NEAR(bar->GetTop() - left->GetTop(), 0.6, 0.01) << "the Orvane bar sits lower";
    EXPECT_NEAR(orvane.matOffsetX, left->GetWidth() + 0.5, 0.01);
    EXPECT_NEAR(orvane.matOffsetY, 0.0, 1e-9);
    EXPECT_NEAR(left->GetTop(), 12.0 - bar->GetHeight(), 0.01) << "the bar runs along the area's bottom";

    PreviewBrand silver(61, 0);
    CZR_NuboControlCutPreview_SilverBullet bullet;
    bullet.SetCutter(&silver);
    ASSERT_TRUE(bullet.Setup(&document, 12.0, 12.0));
    CZR_NuboObject* head = bullet.GetPiece(4);
    EXPECT_NEAR(head->GetLeft() + head->GetWidth(), bullet.GetPiece(2)->GetLeft() + bullet.GetPiece(2)->GetWidth(),
                0.01);
}

TEST(CutPreviewRenderer, WithoutACutterNothingIsSetUp)
{
    CZR_NuboDocument document;
    CZR_NuboControlCutPreview_Orvane orvane;
    EXPECT_FALSE(orvane.Setup(&document, 12.0, 12.0));
    EXPECT_EQ(orvane.CountPieces(), 0);
    CZR_NuboControlCutPreview_Cameo cameo;
    EXPECT_FALSE(cameo.Setup(&document, 12.0, 12.0));
    EXPECT_EQ(cameo.GetArtworkWidth(), 0.0);
}

TEST(CutPreviewRenderer, ForegroundPutsTheTranslucencyBack)
{
    CZR_NuboDocument document;
    CZR_NuboGraphicsContext gc;
    ASSERT_TRUE(gc.CreateSurface(200, 200, 1));
    objectTranslucency = 0.65;
    PreviewBrand gazelleCutter(12, 0), orvaneCutter(65, 0), knkCutter(29, 0), ecraftCutter(10, 0);
    CZR_NuboControlCutPreview_Gazelle gazelle;
    CZR_NuboControlCutPreview_Orvane orvane;
    CZR_NuboControlCutPreview_KnkForce force;
    CZR_NuboControlCutPreview_Ecraft ecraft;
    std::pair<CZR_NuboControlCutPreview_Cutter*, CZR_NuboCutter*> renderers[] = {
        {&gazelle, &gazelleCutter}, {&orvane, &orvaneCutter}, {&force, &knkCutter}, {&ecraft, &ecraftCutter}};
    for (auto [renderer, cutter] : renderers) {
        renderer->SetCutter(cutter);
        ASSERT_TRUE(renderer->Setup(&document, 12.0, 12.0));
        renderer->DrawForeground(gc);
        EXPECT_DOUBLE_EQ(objectTranslucency, 0.65);
        EXPECT_EQ(gc.GetSaveDepth(), 0);
    }
    objectTranslucency = 0.8;
}

// ---- The control --------------------------------------------------------------------------------

class CutPreviewControlTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        parent = TopLevel(u"Preview", 0, 0, 700, 500);
        CreateWindowExW(0, u"WNDCLASS_CONTROLNUBOCUTPREVIEW", u"", WS_CHILD | WS_VISIBLE, 0, 0, 600, 400, parent,
                        reinterpret_cast<HMENU>(static_cast<uintptr_t>(1492)), nullptr, nullptr);
    }
    // Makes the preview (which registers its class) before the window.
    std::unique_ptr<CZR_NuboControlCutPreview> Make(CZR_NuboCutter* cutter)
    {
        auto preview = std::make_unique<CZR_NuboControlCutPreview>(&document);
        preview->SetCutter(cutter);
        preview->CreateMatRenderer();
        if (!GetDlgItem(parent, 1492))
            CreateWindowExW(0, u"WNDCLASS_CONTROLNUBOCUTPREVIEW", u"", WS_CHILD | WS_VISIBLE, 0, 0, 600, 400, parent,
                            reinterpret_cast<HMENU>(static_cast<uintptr_t>(1492)), nullptr, nullptr);
        preview->SetScrollView(&view);
        EXPECT_TRUE(preview->AttachToDialogItem(1492, &parent, 0));
        return preview;
    }
    COLORREF Pixel(int x, int y)
    {
        COLORREF c = CLR_INVALID;
        GetWindowPixel(GetDlgItem(parent, 1492), x, y, &c);
        return c;
    }

    HWND parent = nullptr;
    CZR_NuboDocument document;
    CZR_NuboControlCutPreviewScrollView view;
};

TEST_F(CutPreviewControlTest, WindowToMatAndPanning)
{
    PreviewBrand cutter(54, 1);
    auto preview = Make(&cutter);
    preview->zoom = 0.5;
    preview->matOffsetX = 4.0;
    preview->matOffsetY = 3.77;
    view.SetScrollPosition(0, 0);
    double px = -1, py = -1;
    preview->WindowToMat(212, 229, px, py);
    EXPECT_NEAR(px, 0.0, 0.01);
    EXPECT_NEAR(py, 0.58, 0.01);

    // The origin view reports the click and starts no pan.
    CZR_Point<double> clicked{-1, -1};
    preview->clickEvent.Subscribe([&](CZR_Point<double> p) { clicked = p; });
    preview->SetMode(1);
    preview->OnLButtonDown(212, 229, 0);
    EXPECT_NEAR(clicked.y, 0.58, 0.01);
    EXPECT_EQ(preview->dragState, 0);

    preview->SetMode(0);
    preview->OnLButtonDown(100, 100, 0);
    EXPECT_EQ(preview->dragState, 1);
    preview->OnMouseMove(105, 95, 0);
    EXPECT_EQ(preview->dragState, 1) << "5 pixels do not pan";
    EXPECT_FALSE(preview->userPanned);
    preview->OnMouseMove(106, 100, 0);
    EXPECT_EQ(preview->dragState, 2);
    EXPECT_TRUE(preview->userPanned);
    preview->OnLButtonUp(106, 100, 0);
    EXPECT_EQ(preview->dragState, 0);

    for (int i = 0; i < 30; ++i)
        preview->ZoomOut();
    EXPECT_DOUBLE_EQ(preview->zoom, 0.1);
    preview->ZoomIn();
    EXPECT_NEAR(preview->zoom, 0.2, 1e-12);
}

TEST_F(CutPreviewControlTest, OrientationZeroClickIsTurned)
{
    ASSERT_TRUE(document.SetMatSize(12000, 24000));
    document.SetOrientation(0, false);
    auto preview = Make(nullptr);
    preview->zoom = 1.0;
    preview->matOffsetX = 0;
    preview->matOffsetY = 0;
    view.SetScrollPosition(0, 0);
    double px = 0, py = 0;
    preview->WindowToMat(20 + 96 * 2, 20 + 96 * 5, px, py);
    EXPECT_NEAR(px, 24.0 - 5.0, 1e-9);
    EXPECT_NEAR(py, 2.0, 1e-9);
}

// The left ruler's labels of two digits and more stay inside the band: none runs out of its left
// edge (where "10", "11" and "12" once showed as ".0", ".1" and ".2"), and each is drawn.
TEST_F(CutPreviewControlTest, TheLeftRulersLongLabelsStayInsideTheBand)
{
    ASSERT_TRUE(document.SetMatSize(12000, 24000));
    document.SetOrientation(0, false);
    PreviewBrand cutter(54, 1);
    auto preview = Make(&cutter);
    CZR_NuboControlCutPreviewData data;
    preview->SetData(&data, false);
    preview->UpdateSize(4);
    int sx = 0, sy = 0;
    view.GetScrollPosition(sx, sy);
    const double step = preview->zoom * 96.0;
    ASSERT_GT(step, 12.0) << "room between ticks for a label of two digits";
    auto dark = [&](int x, int y) {
        const COLORREF c = Pixel(x, y);
        return c != CLR_INVALID && GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128;
    };
    int checked = 0;
    for (int i : {9, 10, 11, 12, 15, 20}) {
        SCOPED_TRACE(i);
        const int tick = static_cast<int>(preview->matOffsetY * step + preview->marginY - sy + i * step);
        if (tick + step > 400)
            continue;
        ++checked;
        int ink = 0;
        int leftmost = preview->rulerSize;
        for (int y = tick - static_cast<int>(step / 2) + 1; y < tick + static_cast<int>(step / 2); ++y)
            for (int x = 1; x < preview->rulerSize - 4; ++x)
                if (dark(x, y)) {
                    ++ink;
                    leftmost = std::min(leftmost, x);
                }
        EXPECT_GT(ink, 6) << "the label is drawn";
        EXPECT_GE(leftmost, 2) << "the label reaches the band's edge and is cut there";
    }
    EXPECT_GE(checked, 5);
}

TEST_F(CutPreviewControlTest, CameoPreviewShowsTheWhiteCuttingArea)
{
    PreviewBrand cutter(54, 1);
    auto preview = Make(&cutter);
    CZR_NuboControlCutPreviewData data;
    auto square = Square(1, 1, 2);
    data.AddObject(square.get());
    preview->SetData(&data, false);
    preview->UpdateSize(4);
    ASSERT_GT(preview->zoom, 0.1);
    int sx = 0, sy = 0;
    view.GetScrollPosition(sx, sy);
    auto toWindow = [&](double u, double v, int& x, int& y) {
        x = static_cast<int>(preview->originX - sx + preview->zoom * (96 * preview->matOffsetX + u * 96));
        y = static_cast<int>(preview->originY - sy + preview->zoom * (96 * preview->matOffsetY + v * 96));
    };
    int x = 0, y = 0;
    toWindow(6.0, 8.0, x, y);
    EXPECT_EQ(Pixel(x, y), 0xFFFFFFu) << "the cutting area is white";
    toWindow(2.0, 2.0, x, y);
    EXPECT_NE(Pixel(x, y), 0xFFFFFFu) << "the object is drawn";
    EXPECT_EQ(Pixel(2, 2), 0xDDDDDDu) << "the rulers' corner";
    EXPECT_EQ(preview->gc.GetSaveDepth(), 0);
}

TEST_F(CutPreviewControlTest, CopiesAndOriginPlacement)
{
    auto preview = Make(nullptr); // no cutter: the bare mat, origin corner 3
    CZR_NuboControlCutPreviewData data;
    CZR_NuboCutJob job;
    job.copiesOn = 1;
    job.columns = 3;
    job.rows = 2;
    job.spacingX = 0.5;
    job.spacingY = 0.5;
    job.matWidth = 12.0;
    job.matHeight = 12.0;
    data.SetJob(&job);
    auto square = Square(0, 0, 1);
    data.AddObject(square.get());
    preview->SetData(&data, false);
    preview->originCorner = 0;
    preview->UpdateSize(4);
    preview->zoom = 0.25;
    view.SetScrollPosition(0, 0);
    preview->UpdateSize(0);
    auto at = [&](double u, double v) {
        return Pixel(static_cast<int>(preview->originX + preview->zoom * 96 * u),
                     static_cast<int>(preview->originY + preview->zoom * 96 * v));
    };
    int copies = 0;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            copies += at(0.5 + 1.5 * column, 0.5 + 1.5 * row) != 0xFFFFFFu;
    EXPECT_EQ(copies, 6);
    EXPECT_EQ(at(0.5 + 1.5 * 3, 0.5), 0xFFFFFFu) << "no seventh";
    EXPECT_EQ(at(0.5, 0.5 + 1.5 * 2), 0xFFFFFFu);

    // Copies switched off: the grid left in the job is not what will be cut, one design is.
    job.copiesOn = 0;
    preview->UpdateSize(0);
    copies = 0;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            copies += at(0.5 + 1.5 * column, 0.5 + 1.5 * row) != 0xFFFFFFu;
    EXPECT_EQ(copies, 1);
}

TEST_F(CutPreviewControlTest, UpdateSizeEightDrawsWithoutPainting)
{
    auto preview = Make(nullptr);
    CZR_NuboControlCutPreviewData data;
    preview->SetData(&data, false);
    preview->UpdateSize(4);
    const COLORREF before = Pixel(300, 300);
    document.SetUnits(0);
    preview->marginX = 200; // moves the mat on the surface
    preview->UpdateSize(8);
    EXPECT_EQ(Pixel(300, 300), before);
    preview->UpdateSize(0);
    EXPECT_EQ(preview->gc.GetSaveDepth(), 0);
}

TEST_F(CutPreviewControlTest, OriginViewMarksTheStartPosition)
{
    PreviewBrand cutter(18, 0);
    cutter.model.cutmode = CZR_NuboCutterSettings::CUTMODE_ORIGIN;
    PreviewDevice device;
    device.cutter = &cutter;
    device.a = 2.0;
    device.b = 3.0;
    auto preview = Make(nullptr);
    CZR_NuboControlCutPreviewData data;
    data.SetDevice(&device);
    auto square = Square(5, 5, 1);
    data.AddObject(square.get());
    preview->SetData(&data, false);
    preview->SetMode(1);
    preview->UpdateSize(4);
    preview->zoom = 0.5;
    view.SetScrollPosition(0, 0);
    preview->UpdateSize(0);
    auto at = [&](double u, double v) {
        return Pixel(static_cast<int>(preview->originX + preview->zoom * 96 * u),
                     static_cast<int>(preview->originY + preview->zoom * 96 * v));
    };
    EXPECT_EQ(at(3.0, 2.0), 0x0000FFu) << "the marker at (b, a)";
    EXPECT_EQ(at(5.5, 5.5), 0xFFFFFFu) << "no objects in the origin view";
}

} // namespace

} // namespace unity_CutPreviewTest
