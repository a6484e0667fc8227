// The brands' own mark designs: Graphtec and SkyCut L corners, the KNK Force camera corners, the
// Roland circles and the two Silhouette sets.

#include "cutters/regmarks/NuboRegMarks.h"

#include "cutters/Cutter.h"
#include "cutters/regmarks/RegMarksGeometry.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "geometry/path/NuboPathList.h"

#include <cmath>

using namespace regmarks;

namespace {

constexpr double kCutterUnits = 1016.0;
// The brands of the Silhouette CAMEO 3, Curio and Portrait 2, whose marks start with a square.
constexpr int32_t kSquareMarkBrandKinds[] = {55, 56, 57};

struct Margins {
    double left, right, top, bottom; // pixels
};

// The per-side margins of the Roland, Silhouette and SkyCut builds: the page's own in the modes
// that name them, otherwise this object's margin plus the mark size.
Margins SideMargins(const CZR_NuboRegMarksBase& marks, const CZR_NuboPage& page, bool pageMarginsInModeOneOnly)
{
    const int32_t mode = page.GetRegistrationMode();
    const bool usePage = pageMarginsInModeOneOnly ? mode == kRegistrationRectangle : mode != kRegistrationNone;
    if (usePage) {
        const double* rect = const_cast<CZR_NuboPage&>(page).GetRegistrationRect();
        return {rect[0] * kPixelsPerInch, rect[1] * kPixelsPerInch, rect[2] * kPixelsPerInch, rect[3] * kPixelsPerInch};
    }
    const double m = (marks.margin + marks.size / kMmPerInch) * kPixelsPerInch;
    return {m, m, m, m};
}

void StoreSideBounds(CZR_NuboRegMarksBase& marks, const double box[4], const Margins& m, bool absolute)
{
    StoreBounds(marks, GrowBox(box[0], box[1], box[2], box[3], m.left / kPixelsPerInch, m.right / kPixelsPerInch,
                               m.top / kPixelsPerInch, m.bottom / kPixelsPerInch, absolute));
}

std::unique_ptr<CZR_NuboObjectShape> MakeCircle(double left, double top, double right, double bottom)
{
    auto shape = MakeShape();
    shape->OwnPathList().AddEllipse(ShapeRect{left, top, right, bottom});
    shape->SetStrokeType(kStrokeNone);
    FinishShape(*shape, true);
    return shape;
}

std::unique_ptr<CZR_NuboObjectShape> MakeL(std::initializer_list<PointD> points)
{
    auto shape = MakeShape();
    AddPolyline(*shape, points);
    FinishShape(*shape, false);
    return shape;
}

MarkRect StandardRect(const CZR_NuboRegMarksBase& marks, CZR_NuboPage& page, const double box[4])
{
    const int32_t mode = page.GetRegistrationMode();
    const double* rect = page.GetRegistrationRect();
    if (mode == kRegistrationNone)
        return GrowBox(box[0], box[1], box[2], box[3], marks.margin, marks.margin, marks.margin, marks.margin, false);
    return GrowBox(box[0], box[1], box[2], box[3], rect[0], rect[1], rect[2], rect[3], mode == kRegistrationCorners);
}

} // namespace

// --- Graphtec -------------------------------------------------------------------------------------

CZR_NuboRegMarks_Graphtec::CZR_NuboRegMarks_Graphtec(CZR_NuboCutter* owner) : CZR_NuboRegMarks(owner)
{
    default_size = size = 20.0;
    default_thickness = thickness = 1.0;
    margin = size / kMmPerInch;
}

void CZR_NuboRegMarks_Graphtec::ResetDefaults()
{
    CZR_NuboRegMarksBase::ResetDefaults();
    margin = size / kMmPerInch;
}

// The cutter's sensor knows one mark size and line only.
bool CZR_NuboRegMarks_Graphtec::SetMargin(double)
{
    margin = size / kMmPerInch;
    return true;
}

bool CZR_NuboRegMarks_Graphtec::SetSize(double)
{
    size = 20.0;
    return true;
}

bool CZR_NuboRegMarks_Graphtec::SetThickness(double)
{
    thickness = 1.0;
    return true;
}

bool CZR_NuboRegMarks_Graphtec::Build(CZR_NuboDocument& document, CZR_NuboPage& page)
{
    double box[4];
    if (!StartBuild(*this, page, box))
        return false;
    const double* rect = page.GetRegistrationRect();
    const MarkRect r = page.GetRegistrationMode() == kRegistrationRectangle
                           ? GrowBox(box[0], box[1], box[2], box[3], rect[0], rect[1], rect[2], rect[3], false)
                           : GrowBox(box[0], box[1], box[2], box[3], margin, margin, margin, margin, false);
    StoreBounds(*this, r);
    const double X1 = r.left * kPixelsPerInch, Y1 = r.top * kPixelsPerInch;
    const double X2 = r.right * kPixelsPerInch, Y2 = r.bottom * kPixelsPerInch;
    const double s = size / kMmPerInch * kPixelsPerInch;
    expected[kMarkTopLeft] = ToCutter(cutter, X1, Y1);
    expected[kMarkTopRight] = ToCutter(cutter, X2, Y1);
    expected[kMarkBottomRight] = ToCutter(cutter, X2, Y2);
    expected[kMarkBottomLeft] = ToCutter(cutter, X1, Y2);
    std::unique_ptr<CZR_NuboObjectShape>* slots[4] = {&mark_tl, &mark_tr, &mark_br, &mark_bl};
    for (int corner = 0; corner < 4; ++corner) {
        auto shape = MakeShape();
        AddCornerL(*shape, corner, X1, Y1, X2, Y2, s, false);
        FinishShape(*shape, false);
        *slots[corner] = std::move(shape);
    }
    if (IsUpright(document)) {
        SetLabel(mark_tr.get(), u"1");
        SetLabel(mark_tl.get(), u"2");
        SetLabel(mark_bl.get(), u"3");
        SetLabel(mark_br.get(), u"4");
    } else {
        SetLabel(mark_br.get(), u"1");
        SetLabel(mark_tr.get(), u"2");
        SetLabel(mark_tl.get(), u"3");
        SetLabel(mark_bl.get(), u"4");
    }
    return true;
}

bool CZR_NuboRegMarks_Graphtec::ComputeCorrection(CZR_NuboDocument&)
{
    return ComputeStandardCorrection(kCutterUnits, kCutterUnits);
}

// --- KNK Force printed marks ----------------------------------------------------------------------

CZR_NuboRegMarksKnkForce::CZR_NuboRegMarksKnkForce(CZR_NuboCutter* owner) : CZR_NuboRegMarks(owner) {}

void CZR_NuboRegMarksKnkForce::ResetDefaults()
{
    CZR_NuboRegMarksBase::ResetDefaults();
    layout = kRegLayoutThreeTop;
    thickness = 0.25;
    size = 12.0;
    margin = 0.25;
    show = false;
}

bool CZR_NuboRegMarksKnkForce::Build(CZR_NuboDocument& document, CZR_NuboPage& page)
{
    double box[4];
    build_failed = 0;
    if (!StartBuild(*this, page, box)) {
        build_failed = 1;
        return false;
    }
    const MarkRect r = StandardRect(*this, page, box);
    StoreBounds(*this, r);
    const double X1 = r.left * kPixelsPerInch, Y1 = r.top * kPixelsPerInch;
    const double X2 = r.right * kPixelsPerInch, Y2 = r.bottom * kPixelsPerInch;
    const double s = size / kMmPerInch * kPixelsPerInch;
    expected[kMarkTopLeft] = ToCutter(cutter, X1, Y1);
    mark_tl = MakeL({{X1 + s, Y1}, {X1, Y1}, {X1, Y1 + s}});
    expected[kMarkTopRight] = ToCutter(cutter, X2, Y1);
    mark_tr = MakeL({{X2 - s, Y1}, {X2, Y1}, {X2, Y1 + s}});
    expected[kMarkBottomRight] = ToCutter(cutter, X2, Y2);
    mark_br = MakeL({{X2 - s, Y2}, {X2, Y2}, {X2, Y2 - s}});
    expected[kMarkBottomLeft] = ToCutter(cutter, X1, Y2);
    mark_bl = MakeL({{X1 + s, Y2}, {X1, Y2}, {X1, Y2 - s}});
    if (page.GetRegistrationMode() != kRegistrationCorners) {
        const bool upright = IsUpright(document);
        if (layout == kRegLayoutThreeTop)
            (upright ? mark_bl : mark_br).reset();
        else if (layout == kRegLayoutThreeBottom)
            (upright ? mark_tr : mark_tl).reset();
    }
    return true;
}

// --- Roland ---------------------------------------------------------------------------------------

CZR_NuboRegMarksRoland::CZR_NuboRegMarksRoland(CZR_NuboCutter* owner) : CZR_NuboRegMarksBase(owner) {}

CZR_NuboRegMarksRoland::~CZR_NuboRegMarksRoland() = default;

void CZR_NuboRegMarksRoland::ResetDefaults()
{
    CZR_NuboRegMarksBase::ResetDefaults();
    thickness = 0.5;
    size = 10.0;
    margin = default_margin;
    margin_l = margin_r = margin_t = margin_b = 0.625;
    show = false;
}

bool CZR_NuboRegMarksRoland::SetSize(double mm)
{
    return StoreWithin(size, mm, 2.0, 100.0);
}

bool CZR_NuboRegMarksRoland::SetThickness(double mm)
{
    return StoreWithin(thickness, mm, 0.2, 4.0);
}

bool CZR_NuboRegMarksRoland::ReadXml(const XmlElement& element)
{
    return ReadSilhouetteElement(element);
}

bool CZR_NuboRegMarksRoland::WriteSilhouetteXml(CZR_XmlWriter& writer)
{
    return WriteSilhouetteElement(writer);
}

void CZR_NuboRegMarksRoland::DrawPreview(CZR_NuboGraphicsContext& context)
{
    DrawCornersFilled(context);
}

void CZR_NuboRegMarksRoland::DrawOutlines(CZR_NuboGraphicsContext& context)
{
    DrawCornerOutlines(context);
}

bool CZR_NuboRegMarksRoland::Build(CZR_NuboDocument& document, CZR_NuboPage& page)
{
    size = 10.0;
    ClearMarks();
    if (!cutter)
        return false;
    double box[4];
    if (!StartBuild(*this, page, box))
        return false;
    const Margins m = SideMargins(*this, page, false);
    StoreSideBounds(*this, box, m, page.GetRegistrationMode() == kRegistrationCorners);
    const double Xb1 = box[0] * kPixelsPerInch, Yb1 = box[1] * kPixelsPerInch;
    const double Xb2 = box[2] * kPixelsPerInch, Yb2 = box[3] * kPixelsPerInch;
    const double s = size / kMmPerInch * kPixelsPerInch;
    if (IsUpright(document))
        mark_tl = MakeCircle(Xb1 - m.left, Yb1 - m.top, Xb1 - m.left + s, Yb1 - m.top + s);
    else
        mark_tl = MakeCircle(Xb2 + m.right - s, Yb1 - m.top, Xb2 + m.right, Yb1 - m.top + s);
    mark_br = MakeCircle(Xb2 + m.right - s, Yb2 + m.top - s, Xb2 + m.right, Yb2 + m.top);
    mark_bl = MakeCircle(Xb1 - m.right, Yb2 + m.bottom - s, Xb1 - m.right + s, Yb2 + m.bottom);
    return true;
}

// --- Silhouette -----------------------------------------------------------------------------------

CZR_NuboRegMarksSilhouette::CZR_NuboRegMarksSilhouette(CZR_NuboCutter* owner) : CZR_NuboRegMarksRoland(owner) {}

CZR_NuboRegMarksSilhouette::~CZR_NuboRegMarksSilhouette() = default;

void CZR_NuboRegMarksSilhouette::ResetDefaults()
{
    CZR_NuboRegMarksRoland::ResetDefaults();
    size = 20.0;
}

bool CZR_NuboRegMarksSilhouette::Build(CZR_NuboDocument& document, CZR_NuboPage& page)
{
    ClearMarks();
    if (!cutter)
        return false;
    bool squareSet = false;
    for (int32_t kind : kSquareMarkBrandKinds)
        squareSet = squareSet || cutter->kind == kind;
    if (!squareSet) {
        if (cutter->current_model == 1 || cutter->current_model == 2)
            squareSet = true;
        else if (cutter->current_model != 0)
            return false;
    }
    double box[4];
    if (!StartBuild(*this, page, box))
        return false;
    const Margins m = SideMargins(*this, page, true);
    StoreSideBounds(*this, box, m, false);
    const double Xb1 = box[0] * kPixelsPerInch, Yb1 = box[1] * kPixelsPerInch;
    const double Xb2 = box[2] * kPixelsPerInch, Yb2 = box[3] * kPixelsPerInch;
    const double s = size / kMmPerInch * kPixelsPerInch;
    const double q = kPixelsPerInch * 0.1968503937007874;
    auto square = [](double left, double top, double right, double bottom) {
        auto shape = MakeShape();
        shape->OwnPathList().AddRectangle(ShapeRect{left, top, right, bottom});
        FinishShape(*shape, true);
        return shape;
    };
    if (IsUpright(document)) {
        const double x = Xb1 - m.left, y = Yb1 - m.top;
        mark_tl = squareSet ? square(x, y, x + q, y + q) : MakeL({{x, y + s}, {x, y}, {x + s, y}});
        const double rx = Xb2 + m.right, ry = Yb1 - m.top;
        mark_tr = MakeL({{rx - s, ry}, {rx, ry}, {rx, ry + s}});
        const double bx = Xb1 - m.right, by = Yb2 + m.bottom;
        mark_bl = MakeL({{bx + s, by}, {bx, by}, {bx, by - s}});
    } else {
        const double x = Xb1 - m.top, y = Yb1 - m.right;
        mark_tl = MakeL({{x, y + s}, {x, y}, {x + s, y}});
        const double bx = Xb1 - m.top, by = Yb2 + m.left;
        mark_bl = squareSet ? square(bx, by - q, bx + q, by) : MakeL({{bx + s, by}, {bx, by}, {bx, by - s}});
        const double rx = Xb2 + m.bottom, ry = Yb2 + m.left;
        mark_br = MakeL({{rx - s, ry}, {rx, ry}, {rx, ry - s}});
    }
    return true;
}

// --- SkyCut ---------------------------------------------------------------------------------------

CZR_NuboRegMarksSkyCut::CZR_NuboRegMarksSkyCut(CZR_NuboCutter* owner) : CZR_NuboRegMarks(owner)
{
    thickness_min = 1.0;
    thickness_max = 2.0;
    default_thickness = thickness = 1.0;
    size_min = 10.0;
    size_max = 50.0;
    default_size = size = 15.0;
    margin_min = 0.01;
    margin_max = 1.9685;
    default_margin = margin = 0.5905511811023623;
    layout = kRegLayoutFour;
    mark_style = 2;
}

void CZR_NuboRegMarksSkyCut::ResetDefaults()
{
    CZR_NuboRegMarksBase::ResetDefaults();
    show = false;
    if (silhouette_style) {
        thickness = 0.5;
        size = 5.0;
        margin_l = margin_r = margin_t = margin_b = 0.625;
    }
}

bool CZR_NuboRegMarksSkyCut::SetSize(double mm)
{
    return StoreWithin(size, mm, 2.0, 100.0);
}

bool CZR_NuboRegMarksSkyCut::SetThickness(double mm)
{
    return StoreWithin(thickness, mm, 0.2, 4.0);
}

bool CZR_NuboRegMarksSkyCut::ReadXml(const XmlElement& element)
{
    return ReadSilhouetteElement(element);
}

bool CZR_NuboRegMarksSkyCut::WriteSilhouetteXml(CZR_XmlWriter& writer)
{
    return WriteSilhouetteElement(writer);
}

void CZR_NuboRegMarksSkyCut::DrawPreview(CZR_NuboGraphicsContext& context)
{
    DrawCornersFilled(context);
}

void CZR_NuboRegMarksSkyCut::DrawOutlines(CZR_NuboGraphicsContext& context)
{
    DrawCornerOutlines(context);
}

bool CZR_NuboRegMarksSkyCut::Build(CZR_NuboDocument& document, CZR_NuboPage& page)
{
    ClearMarks();
    if (!cutter)
        return false;
    if (silhouette_style)
        size = 5.0;
    double box[4];
    if (!StartBuild(*this, page, box))
        return false;
    const Margins m = SideMargins(*this, page, false);
    StoreSideBounds(*this, box, m, page.GetRegistrationMode() == kRegistrationCorners);
    const double Xb1 = box[0] * kPixelsPerInch, Yb1 = box[1] * kPixelsPerInch;
    const double Xb2 = box[2] * kPixelsPerInch, Yb2 = box[3] * kPixelsPerInch;
    const double s = size / kMmPerInch * kPixelsPerInch;
    if (silhouette_style) {
        const bool upright = IsUpright(document);
        const PointD tl = upright ? PointD{Xb1 - m.left, Yb1 - m.top} : PointD{Xb2 + m.right, Yb1 - m.top};
        const PointD tr = upright ? PointD{Xb2 + m.right, Yb1 - m.top} : PointD{Xb1 - m.right, Yb1 - m.top};
        const PointD br{Xb2 + m.right, Yb2 + m.top};
        const PointD bl{Xb1 - m.right, Yb2 + m.bottom};
        const double r = s / 2.0;
        expected[kMarkTopLeft] = ToCutter(cutter, tl.x, tl.y);
        mark_tl = MakeCircle(tl.x - r, tl.y - r, tl.x + r, tl.y + r);
        expected[kMarkTopRight] = ToCutter(cutter, tr.x, tr.y);
        mark_tr = MakeCircle(tr.x - r, tr.y - r, tr.x + r, tr.y + r);
        expected[kMarkBottomRight] = ToCutter(cutter, br.x, br.y);
        mark_br = MakeCircle(br.x - r, br.y - r, br.x + r, br.y + r);
        expected[kMarkBottomLeft] = ToCutter(cutter, bl.x, bl.y);
        mark_bl = MakeCircle(bl.x - r, bl.y - r, bl.x + r, bl.y + r);
        return true;
    }
    const double X1 = Xb1 - m.left, Y1 = Yb1 - m.top, X2 = Xb2 + m.right, Y2 = Yb2 + m.bottom;
    std::unique_ptr<CZR_NuboObjectShape>* slots[4] = {&mark_tl, &mark_tr, &mark_br, &mark_bl};
    const int expectedSlots[4] = {kMarkTopLeft, kMarkTopRight, kMarkBottomRight, kMarkBottomLeft};
    const PointD corners[4] = {{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}};
    for (int corner = 0; corner < 4; ++corner) {
        expected[expectedSlots[corner]] = ToCutter(cutter, corners[corner].x, corners[corner].y);
        auto shape = MakeShape();
        AddCornerL(*shape, corner, X1, Y1, X2, Y2, s, false);
        FinishShape(*shape, false);
        *slots[corner] = std::move(shape);
    }
    return true;
}
