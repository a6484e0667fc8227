// The standard printed marks: where they lie around the design, how they are drawn on screen and
// on paper, and how the measured marks become the cut correction.

#include "cutters/regmarks/NuboRegMarks.h"

#include "core/GraphicsContext.h"
#include "core/XmlWriter.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/RegMarksGeometry.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "geometry/path/CutCorrection.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdio>

using namespace regmarks;

namespace {

// The object drawing modes the marks use.
constexpr uint32_t kOutlineMode = 0x1;
constexpr uint32_t kFillMode = 0x2;

std::string LabelOf(const CZR_NuboObjectShape& mark)
{
    return mark.GetName().GetText() ? mark.GetName().ToUtf8String() : std::string();
}

// Where the label of the corner goes (inches from the mark's box), truncated to whole pixels.
void LabelPoint(const CZR_NuboObjectShape& mark, int corner, double& px, double& py)
{
    const PathBox& box = mark.GetCurveBox();
    const double x = box.minX / kPixelsPerInch;
    const double y = box.minY / kPixelsPerInch;
    const double w = (box.maxX - box.minX) / kPixelsPerInch;
    const double h = (box.maxY - box.minY) / kPixelsPerInch;
    double lx = 0.0;
    double ly = 0.0;
    switch (corner) {
    case 0: // top-left
        lx = x - 0.15;
        ly = y + 0.1;
        break;
    case 1: // top-right
        lx = x + w + 0.1;
        ly = y + 0.1;
        break;
    case 2: // bottom-right
        lx = x + w + 0.1;
        ly = y + h;
        break;
    default: // bottom-left
        lx = x - 0.15;
        ly = y + h;
        break;
    }
    px = std::trunc(lx * kPixelsPerInch);
    py = std::trunc(ly * kPixelsPerInch);
}

void ShowLabel(cairo_t* cr, const CZR_NuboObjectShape& mark, int corner)
{
    const std::string label = LabelOf(mark);
    if (label.empty())
        return;
    double x = 0.0;
    double y = 0.0;
    LabelPoint(mark, corner, x, y);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, label.c_str());
    cairo_new_path(cr);
}

void StrokeOutline(CZR_NuboGraphicsContext& context, CZR_NuboObject& object)
{
    for (const CZR_NuboSubPath* subPath : object.OwnPathList().SubPaths())
        object.StrokeSubPath(context, *subPath);
}

bool FirstSubPathClosed(const CZR_NuboObject& object)
{
    const CZR_NuboSubPath* first = object.OwnPathList().SubPathAt(0);
    return first && first->closed;
}

bool Finite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

bool Unusable(const PointD& p)
{
    return !IsMeasured(p);
}

double Length(const PointD& a, const PointD& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

double Direction(const PointD& from, const PointD& to)
{
    return std::atan2(from.y - to.y, from.x - to.x) * kDegreesPerRadian;
}

bool Refuse()
{
    ResetCutCorrection();
    return false;
}

void UnitsOf(CZR_NuboCutter* cutter, double& ux, double& uy)
{
    CZR_NuboCutterSettings* settings = cutter ? cutter->GetCurrentSettings() : nullptr;
    ux = settings ? settings->units_inchx : 1016.0;
    uy = settings ? settings->units_inchy : 1016.0;
}

} // namespace

// --- Drawing every design shares ------------------------------------------------------------------

void CZR_NuboRegMarksBase::DrawPreview(CZR_NuboGraphicsContext& context)
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    context.Save();
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        if (CZR_NuboObjectShape* mark = Corner(i)) {
            mark->Draw(context, kOutlineMode, 0, 0);
            cairo_set_source_rgb(cr, 0, 0, 0);
            ShowLabel(cr, *mark, i);
        }
    }
    for (auto& list : mark_lists)
        for (auto& object : list)
            object->Draw(context, kOutlineMode, 0, 0);
    if (indicator)
        indicator->Draw(context, kFillMode, 0, 0);
    context.Restore();
}

void CZR_NuboRegMarksBase::DrawOutlines(CZR_NuboGraphicsContext& context)
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    context.Save();
    cairo_set_line_width(cr, thickness / kMmPerInch * kPixelsPerInch);
    for (int i = 0; i < 4; ++i)
        if (CZR_NuboObjectShape* mark = Corner(i))
            StrokeOutline(context, *mark);
    for (auto& list : mark_lists)
        for (auto& object : list)
            StrokeOutline(context, *object);
    if (indicator)
        StrokeOutline(context, *indicator);
    context.Restore();
}

void CZR_NuboRegMarksBase::DrawForPrint(CZR_NuboGraphicsContext& context)
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    context.Save();
    const double width = thickness / kMmPerInch * kPixelsPerInch;
    for (int i = 0; i < 4; ++i) {
        CZR_NuboObjectShape* mark = Corner(i);
        if (!mark)
            continue;
        if (FirstSubPathClosed(*mark))
            mark->Draw(context, kFillMode, 0, 0);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, width);
        StrokeOutline(context, *mark);
        cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
        ShowLabel(cr, *mark, i);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, width);
    for (auto& list : mark_lists)
        for (auto& object : list)
            StrokeOutline(context, *object);
    if (indicator)
        indicator->Draw(context, kFillMode, 0, 0);
    context.Restore();
}

void CZR_NuboRegMarksBase::DrawCornersFilled(CZR_NuboGraphicsContext& context)
{
    if (!context.GetCairo())
        return;
    context.Save();
    for (int i = 0; i < 4; ++i)
        if (CZR_NuboObjectShape* mark = Corner(i))
            mark->Draw(context, kOutlineMode | kFillMode, 0, 0);
    context.Restore();
}

void CZR_NuboRegMarksBase::DrawCornerOutlines(CZR_NuboGraphicsContext& context)
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    context.Save();
    cairo_set_line_width(cr, thickness / kMmPerInch * kPixelsPerInch);
    for (int i = 0; i < 4; ++i)
        if (CZR_NuboObjectShape* mark = Corner(i))
            StrokeOutline(context, *mark);
    context.Restore();
}

// --- The standard marks ---------------------------------------------------------------------------

CZR_NuboRegMarks::CZR_NuboRegMarks(CZR_NuboCutter* owner) : CZR_NuboRegMarksBase(owner) {}

CZR_NuboRegMarks::~CZR_NuboRegMarks() = default;

void CZR_NuboRegMarks::ResetDefaults()
{
    CZR_NuboRegMarksBase::ResetDefaults();
    layout = kRegLayoutThreeTop;
    thickness = 0.25;
    size = 20.0;
    margin = 0.25;
    show = false;
}

bool CZR_NuboRegMarks::Build(CZR_NuboDocument& document, CZR_NuboPage& page)
{
    ClearMarks();
    build_failed = 0;
    double left = 0, top = 0, right = 0, bottom = 0;
    if (!ObjectsBox(*this, page, left, top, right, bottom)) {
        build_failed = 1;
        return false;
    }
    const int32_t mode = page.GetRegistrationMode();
    const double* rect = page.GetRegistrationRect();
    const MarkRect r =
        mode == kRegistrationNone
            ? GrowBox(left, top, right, bottom, margin, margin, margin, margin, false)
            : GrowBox(left, top, right, bottom, rect[0], rect[1], rect[2], rect[3], mode == kRegistrationCorners);
    bounds_left = r.left;
    bounds_top = r.top;
    bounds_right = r.right;
    bounds_bottom = r.bottom;

    PointD corners[4] = {{r.left * kPixelsPerInch, r.top * kPixelsPerInch},
                         {r.right * kPixelsPerInch, r.top * kPixelsPerInch},
                         {r.right * kPixelsPerInch, r.bottom * kPixelsPerInch},
                         {r.left * kPixelsPerInch, r.bottom * kPixelsPerInch}};
    if (mode == kRegistrationCorners) {
        const double* absolute = page.GetRegistrationCorners();
        for (int i = 0; i < 4; ++i)
            corners[i] = {absolute[2 * i] * kPixelsPerInch, absolute[2 * i + 1] * kPixelsPerInch};
    }
    const double h = size / kMmPerInch * kPixelsPerInch * 0.5;
    // Corner order top-left, top-right, bottom-right, bottom-left; the arms point inwards.
    static const int kSlot[4] = {kMarkTopLeft, kMarkTopRight, kMarkBottomRight, kMarkBottomLeft};
    static const double kDirX[4] = {1, -1, -1, 1};
    static const double kDirY[4] = {1, 1, -1, -1};
    std::unique_ptr<CZR_NuboObjectShape>* owners[4] = {&mark_tl, &mark_tr, &mark_br, &mark_bl};
    for (int i = 0; i < 4; ++i) {
        const double X = corners[i].x;
        const double Y = corners[i].y;
        expected[kSlot[i]] = ToCutter(cutter, X, Y);
        auto shape = MakeShape();
        const double dx = kDirX[i];
        const double dy = kDirY[i];
        AddPolyline(*shape, {{std::min(X + dx * 6, X + dx * (6 + h)), Y}, {std::max(X + dx * 6, X + dx * (6 + h)), Y}});
        AddPolyline(*shape, {{X, std::min(Y + dy * 6, Y + dy * (6 + h))}, {X, std::max(Y + dy * 6, Y + dy * (6 + h))}});
        AddPolyline(*shape, {{X - 0.5, Y - 0.5},
                             {X + 0.5, Y - 0.5},
                             {X + 0.5, Y + 0.5},
                             {X - 0.5, Y + 0.5},
                             {X - 0.5, Y - 0.5},
                             {X + 0.5, Y - 0.5},
                             {X + 0.5, Y + 0.5},
                             {X - 0.5, Y + 0.5},
                             {X - 0.5, Y - 0.5}});
        FinishShape(*shape, false);
        *owners[i] = std::move(shape);
    }

    if (mode != kRegistrationCorners) {
        const bool upright = IsUpright(document);
        if (layout == kRegLayoutThreeTop) {
            if (upright) {
                mark_bl.reset();
                if (labels) {
                    SetLabel(mark_tl.get(), u"1");
                    SetLabel(mark_tr.get(), u"2");
                    SetLabel(mark_br.get(), u"3");
                }
            } else {
                mark_br.reset();
                if (labels) {
                    SetLabel(mark_bl.get(), u"1");
                    SetLabel(mark_tl.get(), u"2");
                    SetLabel(mark_tr.get(), u"3");
                }
            }
        } else if (layout == kRegLayoutThreeBottom) {
            if (upright)
                mark_tr.reset();
            else
                mark_tl.reset();
        }
    }
    return true;
}

bool CZR_NuboRegMarks::ComputeCorrection(CZR_NuboDocument& document)
{
    double ux = 0, uy = 0;
    UnitsOf(cutter, ux, uy);
    CZR_NuboPage* page = document.GetCurrentPage();
    if (page && page->GetRegistrationMode() == kRegistrationCorners)
        return ComputeAbsoluteCorrection(ux, uy);
    if (layout == kRegLayoutThreeBottom)
        return true;
    if (layout == kRegLayoutThreeTop && !IsUpright(document)) {
        // The turned layout keeps no bottom-right mark: its edges run from the top-left mark to
        // the top-right and bottom-left ones, and its centre lies on their diagonal.
        const PointD e[4] = {{expected[0].x / ux, expected[0].y / uy},
                             {expected[1].x / ux, expected[1].y / uy},
                             {expected[2].x / ux, expected[2].y / uy},
                             {expected[3].x / ux, expected[3].y / uy}};
        const PointD m[4] = {{measured[0].x / ux, measured[0].y / uy},
                             {measured[1].x / ux, measured[1].y / uy},
                             {measured[2].x / ux, measured[2].y / uy},
                             {measured[3].x / ux, measured[3].y / uy}};
        const PointD &eTL = e[kMarkTopLeft], &eTR = e[kMarkTopRight], &eBL = e[kMarkBottomLeft];
        const PointD &mTL = m[kMarkTopLeft], &mTR = m[kMarkTopRight], &mBL = m[kMarkBottomLeft];
        if (Unusable(mTL) || Unusable(mTR) || Unusable(mBL))
            return Refuse();
        const double ex = Length(eTL, eTR);
        const double ey = Length(eTL, eBL);
        const double cx = (eTR.x + eBL.x) / 2.0;
        const double cy = (eTR.y + eBL.y) / 2.0;
        const double ox = (mTR.x + mBL.x) / 2.0 - cx;
        const double oy = (mTR.y + mBL.y) / 2.0 - cy;
        const double sx = Length(mTL, mTR) / ex;
        const double sy = Length(mTL, mBL) / ey;
        const double rotation = Direction(eTL, eTR) - Direction(mTL, mTR);
        if (!(ex > 0.0) || !(ey > 0.0) || !(sx > 0.0) || !(sy > 0.0) || !Finite({sx, sy, ox, oy, rotation, cx, cy}))
            return Refuse();
        StoreCutCorrection(sx, sy, ox, oy, rotation, cx, cy);
        return true;
    }
    return ComputeStandardCorrection(ux, uy);
}

bool CZR_NuboRegMarks::ComputeStandardCorrection(double ux, double uy)
{
    if (!(ux > 0.0) || !(uy > 0.0))
        return Refuse();
    const PointD eTL{expected[kMarkTopLeft].x / ux, expected[kMarkTopLeft].y / uy};
    const PointD eTR{expected[kMarkTopRight].x / ux, expected[kMarkTopRight].y / uy};
    const PointD eBR{expected[kMarkBottomRight].x / ux, expected[kMarkBottomRight].y / uy};
    const PointD mTL{measured[kMarkTopLeft].x / ux, measured[kMarkTopLeft].y / uy};
    const PointD mTR{measured[kMarkTopRight].x / ux, measured[kMarkTopRight].y / uy};
    const PointD mBR{measured[kMarkBottomRight].x / ux, measured[kMarkBottomRight].y / uy};
    if (Unusable(mTL) || Unusable(mTR) || Unusable(mBR))
        return Refuse();
    const double ex = Length(eTL, eTR);
    const double ey = Length(eTR, eBR);
    const double cx = (eTL.x + eBR.x) / 2.0;
    const double cy = (eTL.y + eBR.y) / 2.0;
    const double ox = (mTL.x + mBR.x) / 2.0 - cx;
    const double oy = (mTL.y + mBR.y) / 2.0 - cy;
    const double sx = Length(mTL, mTR) / ex;
    const double sy = Length(mTR, mBR) / ey;
    const double rotation = Direction(eTL, eTR) - Direction(mTL, mTR);
    if (!(ex > 0.0) || !(ey > 0.0) || !(sx > 0.0) || !(sy > 0.0) || !Finite({sx, sy, ox, oy, rotation, cx, cy}))
        return Refuse();
    StoreCutCorrection(sx, sy, ox, oy, rotation, cx, cy);
    return true;
}

bool CZR_NuboRegMarks::ComputeAbsoluteCorrection(double ux, double uy)
{
    if (!(ux > 0.0) || !(uy > 0.0))
        return Refuse();
    PointD e[4];
    PointD m[4];
    for (int i = 0; i < 4; ++i) {
        e[i] = {expected[i].x / ux, expected[i].y / uy};
        m[i] = {measured[i].x / ux, measured[i].y / uy};
        if (Unusable(m[i]))
            return Refuse();
    }
    const PointD &eTL = e[kMarkTopLeft], &eTR = e[kMarkTopRight], &eBL = e[kMarkBottomLeft], &eBR = e[kMarkBottomRight];
    const PointD &mTL = m[kMarkTopLeft], &mTR = m[kMarkTopRight], &mBR = m[kMarkBottomRight];
    const double cx = (eTL.x + eBR.x) / 2.0;
    const double cy = (eTL.y + eBR.y) / 2.0;
    const double ox = (mTL.x + mBR.x) / 2.0 - cx;
    const double oy = (mTL.y + mBR.y) / 2.0 - cy;
    const double rotation = Direction(eTL, eTR) - Direction(mTL, mTR);
    const double oldX = Length(mTL, mTR) / Length(eTL, eTR);
    const double oldY = Length(mTR, mBR) / Length(eTR, eBR);

    const double angle = -rotation / kDegreesPerRadian;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    PointD r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = {c * m[i].x + s * m[i].y, c * m[i].y - s * m[i].x};
    const PointD &rTL = r[kMarkTopLeft], &rTR = r[kMarkTopRight], &rBL = r[kMarkBottomLeft], &rBR = r[kMarkBottomRight];
    const double spanX = std::max(eTR.x, eBR.x) - std::min(eBL.x, eTL.x);
    const double spanY = std::max(eBL.y, eBR.y) - std::min(eTL.y, eTR.y);
    const double sx = (std::max(rTR.x, rBR.x) - std::min(rTL.x, rBL.x)) / spanX;
    const double sy = (std::max(rBL.y, rBR.y) - std::min(rTL.y, rTR.y)) / spanY;
    if (!(spanX > 0.0) || !(spanY > 0.0) || !(sx > 0.0) || !(sy > 0.0) || !Finite({sx, sy, ox, oy, rotation, cx, cy}))
        return Refuse();
    char line[160];
    std::snprintf(line, sizeof line, "SCALE old %f, %f", oldX, oldY);
    Log(line);
    std::snprintf(line, sizeof line, "SCALE new %f, %f", sx, sy);
    Log(line);
    StoreCutCorrection(sx, sy, ox, oy, rotation, cx, cy);
    return true;
}

bool CZR_NuboRegMarks::ReadXml(const XmlElement&)
{
    return true;
}

bool CZR_NuboRegMarks::WriteXml(const char* elementName, CZR_XmlWriter& writer)
{
    writer.WriteNarrow("<").WriteNarrow(elementName ? elementName : "regmarks");
    writer.WriteNarrow(" show=\"").WriteNarrow(show ? "true" : "false");
    writer.WriteNarrow("\" margin=\"").WriteDouble(margin);
    writer.WriteNarrow("\" size=\"").WriteDouble(size);
    writer.WriteNarrow("\" thick=\"").WriteDouble(thickness);
    writer.WriteNarrow("\" />\n");
    return true;
}

void CZR_NuboRegMarks::DrawTarget(CZR_NuboGraphicsContext& context, double x, double y)
{
    cairo_t* cr = context.GetCairo();
    if (!cr || !Finite({x, y}))
        return;
    const double X = x * kPixelsPerInch;
    const double Y = y * kPixelsPerInch;
    const double h = size / kMmPerInch * kPixelsPerInch * 0.5;
    const double g = 0.07 * kPixelsPerInch;
    const double d = 0.02 * kPixelsPerInch;
    cairo_new_path(cr);
    cairo_move_to(cr, X - g - h, Y);
    cairo_line_to(cr, X - g, Y);
    cairo_move_to(cr, X + g, Y);
    cairo_line_to(cr, X + g + h, Y);
    cairo_move_to(cr, X, Y - g - h);
    cairo_line_to(cr, X, Y - g);
    cairo_move_to(cr, X, Y + g);
    cairo_line_to(cr, X, Y + g + h);
    cairo_stroke(cr);
    const double left = std::trunc(X - d);
    const double top = std::trunc(Y - d);
    cairo_rectangle(cr, left, top, std::trunc(X + d) - left, std::trunc(Y + d) - top);
    cairo_fill(cr);
}
