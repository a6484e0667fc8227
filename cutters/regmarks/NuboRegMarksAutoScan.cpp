// The marks the cutters' optical sensors find by themselves: corner marks with the feed arrow,
// the Tavix and i-Vorn corners with segment marks, the Mutoh corners, the Summa squares and bar,
// and the corrections of the Torrin 3 and KNK Orbit.

#include "cutters/regmarks/NuboRegMarks.h"

#include "core/RegistryKey.h"
#include "cutters/Cutter.h"
#include "cutters/regmarks/RegMarksGeometry.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "geometry/path/CutCorrection.h"
#include "geometry/path/NuboPathList.h"

#include <cmath>

using namespace regmarks;

namespace {

constexpr double kTenMmInches = 0.3937007874015748;
constexpr double kCutterUnits = 1016.0;

// The rectangle of the builds that widen the box by the mark size (Mutoh, Summa) or not.
MarkRect SizedRect(const CZR_NuboRegMarksBase& marks, CZR_NuboPage& page, const double box[4], bool sizeInModeOne,
                   bool modeTwoAsZero)
{
    const int32_t mode = page.GetRegistrationMode();
    const double grow = marks.margin + marks.size / kMmPerInch;
    const double* rect = page.GetRegistrationRect();
    if (mode == kRegistrationNone || (mode == kRegistrationCorners && modeTwoAsZero))
        return GrowBox(box[0], box[1], box[2], box[3], grow, grow, grow, grow, false);
    const double extra = sizeInModeOne ? marks.size / kMmPerInch : 0.0;
    if (mode == kRegistrationCorners)
        return GrowBox(box[0], box[1], box[2], box[3], rect[0], rect[1], rect[2], rect[3], true);
    return GrowBox(box[0], box[1], box[2], box[3], rect[0] + extra, rect[1] + extra, rect[2] + extra, rect[3] + extra,
                   false);
}

// The corner-mark rectangle: this object's margin, the page's per-side margins, or the page's
// margins as coordinates.
MarkRect CornerRect(const CZR_NuboRegMarksBase& marks, CZR_NuboPage& page, const double box[4])
{
    const int32_t mode = page.GetRegistrationMode();
    const double* rect = page.GetRegistrationRect();
    if (mode == kRegistrationNone)
        return GrowBox(box[0], box[1], box[2], box[3], marks.margin, marks.margin, marks.margin, marks.margin, false);
    return GrowBox(box[0], box[1], box[2], box[3], rect[0], rect[1], rect[2], rect[3], mode == kRegistrationCorners);
}

std::unique_ptr<CZR_NuboObjectShape> MakeArrow(std::initializer_list<PointD> points)
{
    auto arrow = MakeShape();
    AddPolyline(*arrow, points, true);
    arrow->SetFillColor(0xAAAAAA);
    arrow->SetStrokeType(kStrokeNone);
    FinishShape(*arrow, true);
    return arrow;
}

std::unique_ptr<CZR_NuboObjectShape>& Slot(CZR_NuboRegMarksBase& marks, int corner)
{
    switch (corner) {
    case 0:
        return marks.mark_tl;
    case 1:
        return marks.mark_tr;
    case 2:
        return marks.mark_br;
    default:
        return marks.mark_bl;
    }
}

// Index of the expected position of a corner in build order.
int ExpectedSlot(int corner)
{
    static const int kSlots[4] = {kMarkTopLeft, kMarkTopRight, kMarkBottomRight, kMarkBottomLeft};
    return kSlots[corner];
}

PointD CornerPoint(int corner, double X1, double Y1, double X2, double Y2)
{
    switch (corner) {
    case 0:
        return {X1, Y1};
    case 1:
        return {X2, Y1};
    case 2:
        return {X2, Y2};
    default:
        return {X1, Y2};
    }
}

void SetLabels(CZR_NuboRegMarksBase& marks, const char16_t* tl, const char16_t* tr, const char16_t* br,
               const char16_t* bl)
{
    SetLabel(marks.mark_tl.get(), tl);
    SetLabel(marks.mark_tr.get(), tr);
    SetLabel(marks.mark_br.get(), br);
    SetLabel(marks.mark_bl.get(), bl);
}

} // namespace

// --- Corner marks ---------------------------------------------------------------------------------

CZR_NuboRegMarks_AutoScan::CZR_NuboRegMarks_AutoScan(CZR_NuboCutter* owner) : CZR_NuboRegMarks(owner)
{
    thickness_min = 0.38;
    thickness_max = 5.0;
    default_thickness = thickness = 0.38;
    size_min = 1.0;
    size_max = 100.0;
    default_size = size = 20.0;
    margin_min = 0.01;
    margin_max = 10.0;
    default_margin = margin = 0.7874015748031497;
    layout = kRegLayoutFour;
    labels = false;
    arrow = false;
}

void CZR_NuboRegMarks_AutoScan::ResetDefaults()
{
    CZR_NuboRegMarksBase::ResetDefaults();
    margin = layout == kRegLayoutEdge ? kTenMmInches : size / kMmPerInch;
}

bool CZR_NuboRegMarks_AutoScan::SetMargin(double inches)
{
    return StoreClamped(margin, inches, margin_min, margin_max);
}

bool CZR_NuboRegMarks_AutoScan::SetSize(double mm)
{
    return StoreClamped(size, mm, size_min, size_max);
}

bool CZR_NuboRegMarks_AutoScan::SetThickness(double mm)
{
    return StoreClamped(thickness, mm, thickness_min, thickness_max);
}

bool CZR_NuboRegMarks_AutoScan::Build(CZR_NuboDocument& document, CZR_NuboPage& page)
{
    double box[4];
    if (!StartBuild(*this, page, box))
        return false;
    const MarkRect r = CornerRect(*this, page, box);
    StoreBounds(*this, r);
    const double X1 = r.left * kPixelsPerInch, Y1 = r.top * kPixelsPerInch;
    const double X2 = r.right * kPixelsPerInch, Y2 = r.bottom * kPixelsPerInch;
    const double s = size / kMmPerInch * kPixelsPerInch;
    const bool upright = IsUpright(document);
    for (int corner = 0; corner < 4; ++corner) {
        const PointD point = CornerPoint(corner, X1, Y1, X2, Y2);
        expected[ExpectedSlot(corner)] = ToCutter(cutter, point.x, point.y);
        auto shape = MakeShape();
        AddCornerL(*shape, corner, X1, Y1, X2, Y2, s, false);
        FinishShape(*shape, false);
        Slot(*this, corner) = std::move(shape);
        if (arrow && corner == 1 && !upright)
            indicator = MakeArrow({{X2 + 30, Y1 + 30}, {X2 + 50, Y1 + 20}, {X2 + 50, Y1 + 40}});
        if (arrow && corner == 2 && upright)
            indicator = MakeArrow({{X2 - 30, Y2 + 30}, {X2 - 20, Y2 + 50}, {X2 - 40, Y2 + 50}});
    }
    if (labels) {
        if (upright && layout == kRegLayoutEdge)
            SetLabels(*this, u"", u"", u"1", u"2");
        else if (upright)
            SetLabels(*this, u"3", u"2", u"1", u"4");
        else if (layout == kRegLayoutEdge)
            SetLabels(*this, u"", u"1", u"2", u"");
        else
            SetLabels(*this, u"2", u"1", u"4", u"3");
    }
    if (layout == kRegLayoutEdge) {
        mark_tl.reset();
        if (upright)
            mark_tr.reset();
        else
            mark_bl.reset();
        indicator.reset();
    }
    return true;
}

bool CZR_NuboRegMarks_AutoScan::ComputeCorrection(CZR_NuboDocument&)
{
    return ComputeStandardCorrection(kCutterUnits, kCutterUnits);
}

// --- Fixed thickness --------------------------------------------------------------------------------

void RegMarksFixedThickness::ResetDefaults()
{
    CZR_NuboRegMarksBase::ResetDefaults();
}

bool RegMarksFixedThickness::SetThickness(double mm)
{
    if (mm != 1.0)
        return false;
    thickness = default_thickness;
    return true;
}

void RegMarksFixedThickness::LoadFromRegistry(const char16_t* prefix, CZR_RegistryKey& key)
{
    CZR_NuboRegMarksBase::LoadFromRegistry(prefix, key);
    thickness = default_thickness;
}

void CZR_NuboRegMarks_AutoScanKnkForce::ResetDefaults()
{
    CZR_NuboRegMarksBase::ResetDefaults();
}

void CZR_NuboRegMarks_AutoScanKnkForce::LoadFromRegistry(const char16_t* prefix, CZR_RegistryKey& key)
{
    CZR_NuboRegMarksBase::LoadFromRegistry(prefix, key);
    thickness = default_thickness;
}

// --- Mutoh ----------------------------------------------------------------------------------------

bool CZR_NuboRegMarks_AutoScanMutoh::Build(CZR_NuboDocument& document, CZR_NuboPage& page)
{
    double box[4];
    if (!StartBuild(*this, page, box))
        return false;
    const MarkRect r = SizedRect(*this, page, box, true, false);
    StoreBounds(*this, r);
    const double X1 = r.left * kPixelsPerInch, Y1 = r.top * kPixelsPerInch;
    const double X2 = r.right * kPixelsPerInch, Y2 = r.bottom * kPixelsPerInch;
    const double s = size / kMmPerInch * kPixelsPerInch;
    const bool upright = IsUpright(document);
    for (int corner = 0; corner < 4; ++corner) {
        const PointD point = CornerPoint(corner, X1, Y1, X2, Y2);
        expected[ExpectedSlot(corner)] = ToCutter(cutter, point.x, point.y);
        // Upright the top-left and bottom-right corners are L corners, otherwise the other two.
        const bool box3 = upright ? (corner == 1 || corner == 3) : (corner == 0 || corner == 2);
        auto shape = MakeShape();
        switch (corner) {
        case 0:
            if (box3)
                AddPolyline(*shape, {{X1 + s, Y1}, {X1, Y1}, {X1, Y1 + s}, {X1 + s, Y1 + s}});
            else
                AddPolyline(*shape, {{X1 + s, Y1}, {X1, Y1}, {X1, Y1 + s}});
            break;
        case 1:
            if (box3)
                AddPolyline(*shape, {{X2 - s, Y1}, {X2, Y1}, {X2, Y1 + s}, {X2 - s, Y1 + s}});
            else
                AddPolyline(*shape, {{X2 - s, Y1}, {X2, Y1}, {X2, Y1 + s}});
            break;
        case 2:
            if (box3)
                AddPolyline(*shape, {{X2, Y2 - s}, {X2, Y2}, {X2 - s, Y2}, {X2 - s, Y2 - s}});
            else
                AddPolyline(*shape, {{X2, Y2 - s}, {X2, Y2}, {X2 - s, Y2}});
            break;
        default:
            if (box3)
                AddPolyline(*shape, {{X1, Y2 - s}, {X1, Y2}, {X1 + s, Y2}, {X1 + s, Y2 - s}});
            else
                AddPolyline(*shape, {{X1, Y2 - s}, {X1, Y2}, {X1 + s, Y2}});
            break;
        }
        FinishShape(*shape, false);
        Slot(*this, corner) = std::move(shape);
        if (arrow && corner == 1 && !upright)
            indicator = MakeArrow({{X2 + 30, Y1 + 30}, {X2 + 50, Y1 + 20}, {X2 + 50, Y1 + 40}});
    }
    return true;
}

// --- Summa ----------------------------------------------------------------------------------------

namespace {

std::unique_ptr<CZR_NuboObjectShape> MakeFilledRect(double left, double top, double right, double bottom)
{
    auto shape = MakeShape();
    shape->OwnPathList().AddRectangle(ShapeRect{left, top, right, bottom});
    shape->SetStrokeType(kStrokeNone);
    FinishShape(*shape, true);
    return shape;
}

} // namespace

bool CZR_NuboRegMarks_AutoScanSumma::Build(CZR_NuboDocument&, CZR_NuboPage& page)
{
    double box[4];
    if (!StartBuild(*this, page, box))
        return false;
    const MarkRect r = SizedRect(*this, page, box, true, false);
    StoreBounds(*this, r);
    const double X1 = r.left * kPixelsPerInch, Y1 = r.top * kPixelsPerInch;
    const double X2 = r.right * kPixelsPerInch, Y2 = r.bottom * kPixelsPerInch;
    const double s = size / kMmPerInch * kPixelsPerInch;
    const double squares[4][4] = {
        {X1, Y1, X1 + s, Y1 + s}, {X2 - s, Y1, X2, Y1 + s}, {X2 - s, Y2 - s, X2, Y2}, {X1, Y2 - s, X1 + s, Y2}};
    for (int corner = 0; corner < 4; ++corner) {
        const PointD point = CornerPoint(corner, X1, Y1, X2, Y2);
        expected[ExpectedSlot(corner)] = ToCutter(cutter, point.x, point.y);
        const double* q = squares[corner];
        Slot(*this, corner) = MakeFilledRect(q[0], q[1], q[2], q[3]);
    }
    return true;
}

void CZR_NuboRegMarks_AutoScanSumma::DrawPreview(CZR_NuboGraphicsContext& context)
{
    for (int i = 0; i < 4; ++i)
        if (CZR_NuboObjectShape* mark = Corner(i))
            mark->Draw(context, 0x2, 0, 0);
}

void CZR_NuboRegMarks_AutoScanSumma::DrawOutlines(CZR_NuboGraphicsContext& context)
{
    DrawCornerOutlines(context);
}

CZR_NuboRegMarks_AutoScanSummaOposXY::CZR_NuboRegMarks_AutoScanSummaOposXY(CZR_NuboCutter* owner)
    : CZR_NuboRegMarks_AutoScanSumma(owner)
{
    layout = kRegLayoutOposXY;
}

CZR_NuboRegMarks_AutoScanSummaOposXY::~CZR_NuboRegMarks_AutoScanSummaOposXY() = default;

bool CZR_NuboRegMarks_AutoScanSummaOposXY::Build(CZR_NuboDocument& document, CZR_NuboPage& page)
{
    bar.reset();
    if (!CZR_NuboRegMarks_AutoScanSumma::Build(document, page))
        return false;
    const double X1 = bounds_left * kPixelsPerInch, Y1 = bounds_top * kPixelsPerInch;
    const double X2 = bounds_right * kPixelsPerInch, Y2 = bounds_bottom * kPixelsPerInch;
    const double b = kPixelsPerInch * 0.11811023622047245;
    const double i = bar_inset / kMmPerInch * kPixelsPerInch;
    const double o = bar_offset / kMmPerInch * kPixelsPerInch;
    const double t = Y2 - o - b / 2.0;
    const double l = X2 - o - b / 2.0;
    bar = IsUpright(document) ? MakeFilledRect(X1 + i, t, X2 - i, t + b) : MakeFilledRect(l, Y1 + i, l + b, Y2 - i);
    return true;
}

void CZR_NuboRegMarks_AutoScanSummaOposXY::DrawPreview(CZR_NuboGraphicsContext& context)
{
    CZR_NuboRegMarks_AutoScanSumma::DrawPreview(context);
    if (bar)
        bar->Draw(context, 0x2, 0, 0);
}

void CZR_NuboRegMarks_AutoScanSummaOposXY::DrawOutlines(CZR_NuboGraphicsContext& context)
{
    CZR_NuboRegMarks_AutoScanSumma::DrawOutlines(context);
    if (!bar)
        return;
    CZR_NuboGraphicsContext& c = context;
    for (const CZR_NuboSubPath* subPath : bar->OwnPathList().SubPaths())
        bar->StrokeSubPath(c, *subPath);
}

// --- Torrin 3 -------------------------------------------------------------------------------------

namespace {

// The crossing of the diagonals a-c and b-d when the segments cross, else the midpoint of a-c.
PointD DiagonalCentre(const PointD& a, const PointD& b, const PointD& c, const PointD& d)
{
    const double rx = c.x - a.x, ry = c.y - a.y;
    const double sx = d.x - b.x, sy = d.y - b.y;
    const double denominator = rx * sy - ry * sx;
    if (denominator != 0.0) {
        const double t = ((b.x - a.x) * sy - (b.y - a.y) * sx) / denominator;
        const double u = ((b.x - a.x) * ry - (b.y - a.y) * rx) / denominator;
        if (t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0)
            return {a.x + t * rx, a.y + t * ry};
    }
    return {(a.x + c.x) / 2.0, (a.y + c.y) / 2.0};
}

double Degrees(const PointD& from, const PointD& to)
{
    return std::atan2(from.y - to.y, from.x - to.x) * kDegreesPerRadian;
}

} // namespace

bool CZR_NuboRegMarks_AutoScanTorrin3::ComputeCorrection(CZR_NuboDocument&)
{
    PointD e[4];
    PointD m[4];
    for (int i = 0; i < 4; ++i) {
        e[i] = {expected[i].x / kCutterUnits, expected[i].y / kCutterUnits};
        m[i] = {measured[i].x / kCutterUnits, measured[i].y / kCutterUnits};
        if (!IsMeasured(measured[i])) {
            ResetCutCorrection();
            return false;
        }
    }
    const PointD &eTL = e[kMarkTopLeft], &eTR = e[kMarkTopRight], &eBL = e[kMarkBottomLeft], &eBR = e[kMarkBottomRight];
    const PointD &mTL = m[kMarkTopLeft], &mTR = m[kMarkTopRight], &mBL = m[kMarkBottomLeft], &mBR = m[kMarkBottomRight];
    const double ex = std::hypot(eTL.x - eTR.x, eTL.y - eTR.y);
    const double ey = std::hypot(eTR.x - eBR.x, eTR.y - eBR.y);
    const double sx = std::hypot(mTL.x - mTR.x, mTL.y - mTR.y) / ex;
    const double sy = std::hypot(mTR.x - mBR.x, mTR.y - mBR.y) / ey;
    const PointD ec = DiagonalCentre(eTL, eTR, eBR, eBL);
    const PointD mc = DiagonalCentre(mTL, mTR, mBR, mBL);
    const double ox = mc.x - ec.x;
    const double oy = mc.y - ec.y;
    const double rotation = ((Degrees(eBL, eBR) - Degrees(mBL, mBR)) + (Degrees(eTL, eTR) - Degrees(mTL, mTR))) / 2.0;
    if (!(ex > 0.0) || !(ey > 0.0) || !(sx > 0.0) || !(sy > 0.0) || !std::isfinite(sx) || !std::isfinite(sy) ||
        !std::isfinite(ox) || !std::isfinite(oy) || !std::isfinite(rotation) || !std::isfinite(eTL.x) ||
        !std::isfinite(eTL.y)) {
        ResetCutCorrection();
        return false;
    }
    StoreCutCorrection(sx, sy, ox, oy, rotation, eTL.x, eTL.y);
    SetRegistrationPoints(eTL, eTR, eBL, eBR, mTL, mTR, mBL, mBR);
    return true;
}

// --- Tavix and i-Vorn -----------------------------------------------------------------------------

void CZR_NuboRegMarks_AutoScanTavix::ResetDefaults()
{
    CZR_NuboRegMarksBase::ResetDefaults();
    layout = kRegLayoutFour;
}

bool CZR_NuboRegMarks_AutoScanTavix::SetMargin(double inches)
{
    return CZR_NuboRegMarksBase::SetMargin(inches);
}

bool CZR_NuboRegMarks_AutoScanTavix::SetSize(double mm)
{
    return CZR_NuboRegMarksBase::SetSize(mm);
}

bool CZR_NuboRegMarks_AutoScanTavix::SetThickness(double mm)
{
    return CZR_NuboRegMarksBase::SetThickness(mm);
}

bool CZR_NuboRegMarks_AutoScanTavix::Build(CZR_NuboDocument& document, CZR_NuboPage& page)
{
    return BuildTavix(document, page, false);
}

bool CZR_NuboRegMarks_AutoScanTavixIVorn::Build(CZR_NuboDocument& document, CZR_NuboPage& page)
{
    return BuildTavix(document, page, true);
}

bool CZR_NuboRegMarks_AutoScanTavix::BuildTavix(CZR_NuboDocument& document, CZR_NuboPage& page, bool crossOnLeft)
{
    double box[4];
    if (!StartBuild(*this, page, box))
        return false;
    const MarkRect r = SizedRect(*this, page, box, false, true);
    StoreBounds(*this, r);
    const double X1 = r.left * kPixelsPerInch, Y1 = r.top * kPixelsPerInch;
    const double X2 = r.right * kPixelsPerInch, Y2 = r.bottom * kPixelsPerInch;
    const double s = size / kMmPerInch * kPixelsPerInch;
    const bool upright = IsUpright(document);
    // The cross corner: Tavix bottom-right (upright) or top-right; i-Vorn top-left or bottom-left.
    const int cross = crossOnLeft ? (upright ? 0 : 3) : (upright ? 2 : 1);
    for (int corner = 0; corner < 4; ++corner) {
        const PointD point = CornerPoint(corner, X1, Y1, X2, Y2);
        expected[ExpectedSlot(corner)] = ToCutter(cutter, point.x, point.y);
        // The sensor starts from the cross, so the job's origin is taken from there.
        if (corner == cross) {
            ref_x = point.x / kPixelsPerInch;
            ref_y = point.y / kPixelsPerInch;
        }
        auto shape = MakeShape();
        if (corner != cross) {
            AddCornerL(*shape, corner, X1, Y1, X2, Y2, s, false);
        } else if (corner == 2) {
            AddPolyline(*shape, {{X2 - s, Y2}, {X2 + 10, Y2}});
            AddPolyline(*shape, {{X2, Y2 + 10}, {X2, Y2 - s}});
        } else if (corner == 1) {
            AddPolyline(*shape, {{X2 - s, Y1}, {X2 + 10, Y1}});
            AddPolyline(*shape, {{X2, Y1 - 10}, {X2, Y1 + s}});
        } else if (corner == 0) {
            AddPolyline(*shape, {{X1, Y1 + s}, {X1, Y1 - 10}});
            AddPolyline(*shape, {{X1 - 10, Y1}, {X1 + s, Y1}});
        } else {
            AddPolyline(*shape, {{X1, Y2 - s}, {X1, Y2 + 10}});
            AddPolyline(*shape, {{X1 - 10, Y2}, {X1 + s, Y2}});
        }
        FinishShape(*shape, false);
        Slot(*this, corner) = std::move(shape);
    }
    // The sensor reads the numbers, so they are printed whatever the labels option says.
    if (!crossOnLeft) {
        if (upright)
            SetLabels(*this, u"3", u"4", u"1", u"2");
        else
            SetLabels(*this, u"4", u"1", u"2", u"3");
    } else {
        if (upright)
            SetLabels(*this, u"1", u"2", u"3", u"4");
        else
            SetLabels(*this, u"2", u"3", u"4", u"1");
    }

    if (!seg_marks)
        return true;
    const double sx = seg_x / kMmPerInch * kPixelsPerInch;
    const double sy = seg_y / kMmPerInch * kPixelsPerInch;
    auto segment = [](std::initializer_list<PointD> bar, std::initializer_list<PointD> arm) {
        auto shape = MakeShape();
        AddPolyline(*shape, bar);
        AddPolyline(*shape, arm);
        FinishShape(*shape, false);
        return shape;
    };
    // Steps accumulate in whole pixels; a spacing below one pixel would never end, and a design
    // spread over kilometres by a damaged file would make marks without end.
    constexpr long kMostSegmentMarks = 100000;
    if (sy >= 1.0 && sy < Y2 - Y1) {
        const double height = std::trunc(Y2 - Y1);
        const double step = std::trunc(sy);
        long k = 1;
        for (double total = step; total < height && k <= kMostSegmentMarks; total += step, ++k) {
            const double y = Y1 + k * sy;
            mark_lists[2].push_back(segment({{X1, y - s}, {X1, y + s}}, {{X1, y}, {X1 + s, y}}));
            mark_lists[3].push_back(segment({{X2, y - s}, {X2, y + s}}, {{X2, y}, {X2 - s, y}}));
        }
    }
    if (sx >= 1.0 && sx < X2 - X1) {
        const double width = std::trunc(X2 - X1);
        const double step = std::trunc(sx);
        long k = 1;
        for (double total = step; total < width && k <= kMostSegmentMarks; total += step, ++k) {
            const double x = X1 + k * sx;
            mark_lists[0].push_back(segment({{x - s, Y1}, {x + s, Y1}}, {{x, Y1}, {x, Y1 + s}}));
            mark_lists[1].push_back(segment({{x - s, Y2}, {x + s, Y2}}, {{x, Y2}, {x, Y2 - s}}));
        }
    }
    return true;
}

// --- KNK Orbit ------------------------------------------------------------------------------------

CZR_NuboRegMarks_KnkOrbit::CZR_NuboRegMarks_KnkOrbit(CZR_NuboCutter* owner) : CZR_NuboRegMarks_AutoScan(owner)
{
    thickness_min = 0.25;
    thickness_max = 5.0;
    default_thickness = thickness = 1.0;
    size_min = 1.0;
    size_max = 100.0;
    default_size = size = 12.5;
    margin_min = -0.4921259842519685;
    margin_max = 10.0;
    default_margin = margin = 0.4921259842519685;
}

bool CZR_NuboRegMarks_KnkOrbit::ComputeCorrection(CZR_NuboDocument& document)
{
    double width = 0.0;
    double height = 0.0;
    document.GetMatSize(width, height);
    double ox = 0.0;
    double oy = 0.0;
    if (IsUpright(document)) {
        ox = width - expected[kMarkBottomRight].x / kCutterUnits;
        oy = height - expected[kMarkBottomRight].y / kCutterUnits;
    } else {
        ox = width - expected[kMarkTopRight].x / kCutterUnits;
        oy = -expected[kMarkTopRight].y / kCutterUnits;
    }
    if (!std::isfinite(ox) || !std::isfinite(oy)) {
        ResetCutCorrection();
        return false;
    }
    StoreCutCorrection(1.0, 1.0, ox, oy, 0.0, 0.0, 0.0);
    return true;
}

// --- Pazzles --------------------------------------------------------------------------------------

CZR_NuboRegMarks_AutoScanPazzles::CZR_NuboRegMarks_AutoScanPazzles(CZR_NuboCutter* owner) : CZR_NuboRegMarks(owner)
{
    thickness_min = 0.38;
    thickness_max = 5.0;
    default_thickness = thickness = 0.9;
    size_min = 20.0;
    size_max = 100.0;
    default_size = size = 12.7;
    margin_min = 0.6;
    margin_max = 10.0;
    default_margin = margin = 0.6;
    layout = kRegLayoutOneTopRight;
}

void CZR_NuboRegMarks_AutoScanPazzles::ResetDefaults()
{
    CZR_NuboRegMarksBase::ResetDefaults();
    layout = kRegLayoutOneTopRight;
    margin = size / kMmPerInch;
}

bool CZR_NuboRegMarks_AutoScanPazzles::SetMargin(double inches)
{
    // Any finite margin is taken; the user places the single mark by hand.
    if (!std::isfinite(inches))
        return false;
    margin = inches;
    return true;
}

bool CZR_NuboRegMarks_AutoScanPazzles::SetSize(double mm)
{
    if (!std::isfinite(mm))
        return false;
    size = mm < size_min ? default_size : mm;
    if (margin < size / kMmPerInch)
        margin = size / kMmPerInch;
    return true;
}

bool CZR_NuboRegMarks_AutoScanPazzles::SetThickness(double mm)
{
    if (!std::isfinite(mm))
        return false;
    thickness = std::max(mm, default_thickness);
    return true;
}

bool CZR_NuboRegMarks_AutoScanPazzles::Build(CZR_NuboDocument&, CZR_NuboPage& page)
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
    double x = box[0] * kPixelsPerInch;
    double y = box[1] * kPixelsPerInch;
    switch (layout) {
    case kRegLayoutOneTopLeft:
        x = X1, y = Y1;
        break;
    case kRegLayoutOneTopRight:
        x = X2 - s, y = Y1;
        break;
    case kRegLayoutOneBottomLeft:
        x = X1, y = Y2 - s;
        break;
    case kRegLayoutOneBottomRight:
        x = X2 - s, y = Y2 - s;
        break;
    default:
        break;
    }
    // These cutters are aligned by hand on the printed mark: its position stays in document pixels.
    expected[kMarkTopLeft] = {x, y + s};
    mark_tl = MakeShape();
    AddPolyline(*mark_tl, {{x, y}, {x, y + s}, {x + s, y + s}});
    FinishShape(*mark_tl, false);
    return true;
}

bool CZR_NuboRegMarks_AutoScanPazzles::ComputeCorrection(CZR_NuboDocument&)
{
    return true;
}
