// The derived objects built from the effect settings an object holds (document/services/
// EffectSettings.h): the lattice, the line fill and the pierce outline.

#include "core/DocumentUnits.h"
#include "document/NuboObject.h"
#include "document/NuboObjectShape.h"
#include "document/NuboObjectPierce.h"
#include "document/services/EffectSettings.h"
#include "geometry/math/Point.h"
#include "geometry/path/NuboSubPath.h"
#include "operations/clipper/ClipperBridge.h"
#include "operations/effects/NuboLatticeGenerator.h"
#include "operations/simplify/NuboShapeSet.h"

#include <cmath>

namespace {

constexpr double kLatticeRefitTolerance = 0.1;

// Clipper hands open paths back in either direction; each piece is turned to run as the line it
// was cut from: forward along the first line, every second line backwards when alternating.
void OrientHatchPieces(CZR_NuboObjectShape& shape, const PointD& origin, const PointD& forward, double step,
                       bool alternate)
{
    // A forward vector without length, or one that is not a number, gives no direction to compare
    // with, so the pieces stay as they came.
    const double length = std::hypot(forward.x, forward.y);
    if (!(length > 0.0))
        return;
    const double ux = forward.x / length;
    const double uy = forward.y / length;
    for (CZR_NuboSubPath* piece : shape.OwnPathList().SubPaths()) {
        const auto& nodes = piece->Nodes();
        if (piece->closed || nodes.size() < 2)
            continue;
        const double across = (nodes.front()->x - origin.x) * -uy + (nodes.front()->y - origin.y) * ux;
        const long index = std::lround(std::fabs(across) / step);
        const bool backwards = alternate && (index % 2) == 1;
        // The sign alone counts: below zero the piece runs against the first line. It is reversed
        // when that disagrees with the direction its line was drawn in.
        const double along = (nodes.back()->x - nodes.front()->x) * ux + (nodes.back()->y - nodes.front()->y) * uy;
        if ((along < 0.0) != backwards)
            piece->Reverse();
    }
}

} // namespace

// Two directions multiply, one alone counts its stripes: 20 by 30 stripes give 600, 20 vertical
// ones alone give 20.
double CZR_NuboLatticeSettings::CountCrossings(const CZR_NuboObject& object) const
{
    double w = 0.0;
    double h = 0.0;
    object.GetSize(w, h);
    const double across = (lines & kVertical) ? CZR_NuboLatticeGenerator::CountStripes(true, w, h, *this) : 0.0;
    const double down = (lines & kHorizontal) ? CZR_NuboLatticeGenerator::CountStripes(false, w, h, *this) : 0.0;
    // A negative count from either direction must not reach the sum below, where -1 and 20 would
    // pass as 19.
    if (across < 0.0 || down < 0.0)
        return -1.0;
    return across > 0.0 && down > 0.0 ? across * down : across + down;
}

bool CZR_NuboLatticeSettings::Fits(const CZR_NuboObject& object) const
{
    return CountCrossings(object) <= kMaxCrossings;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboLatticeSettings::BuildLattice(CZR_NuboObject& object) const
{
    if (!OutlineFitsEffects(*object.GetPathList(0)) || !Fits(object))
        return nullptr;
    double w = 0.0;
    double h = 0.0;
    double left = 0.0;
    double top = 0.0;
    object.GetSize(w, h);
    object.GetPosition(left, top);
    std::unique_ptr<CZR_NuboObjectShape> vertical;
    std::unique_ptr<CZR_NuboObjectShape> horizontal;
    if (lines & kVertical)
        vertical = CZR_NuboLatticeGenerator::BuildStripes(true, w, h, *this, left, top);
    if (lines & kHorizontal)
        horizontal = CZR_NuboLatticeGenerator::BuildStripes(false, w, h, *this, left, top);
    // A requested direction that could not be built cancels the lattice, rather than leaving one
    // with stripes in the other direction alone.
    if (((lines & kVertical) && !vertical) || ((lines & kHorizontal) && !horizontal))
        return nullptr;
    std::unique_ptr<CZR_NuboObjectShape> combined;
    // With one direction the ternary picks the pointer that is set and moves it. With no direction
    // requested it moves a null pointer, which the next check turns into a null result.
    if (vertical && horizontal)
        combined = BooleanOpToShape(vertical.get(), horizontal.get(), kClipUnion, false);
    else
        combined = std::move(vertical ? vertical : horizontal);
    if (!combined)
        return nullptr;
    double cw = 0.0;
    double ch = 0.0;
    combined->GetSize(cw, ch);
    // Puts the middle of the stripes on the middle of the object's box, since their size can
    // differ from it: for a left of 20, a width of 100 and stripes 110 wide, the new left is 20 +
    // 50 - 55 = 15.
    combined->SetPosition(left + w / 2.0 - cw / 2.0, top + h / 2.0 - ch / 2.0);
    // The stripes are operand A and the object B. The plain lattice is the part of the stripes
    // inside the object; the inverse one is the object with the stripes cut out, so swapping the
    // operands would change the inverse result.
    std::unique_ptr<CZR_NuboObject> result =
        BooleanOpToShape(combined.get(), &object, inverse ? kClipBMinusA : kClipIntersection, false);
    if (!result)
        return nullptr;
    CZR_NuboShapeSet set;
    set.Build({result.get()}, nullptr, kLatticeRefitTolerance);
    object.CopyAppearance(*result, kCopyStroke | kCopyFill);
    result->AddFonts(object.GetFonts());
    result->SetOwner(&object);
    return result;
}

namespace {

// The side of the square of lines that covers the outline however the lines are turned.
double FillSquareSide(const PathBox& box)
{
    // The diagonal is the longest extent the box can show at any angle; 40 units are added to it.
    // A box of 300 by 400 gives 500 + 40 = 540.
    const double w = box.maxX - box.minX;
    const double h = box.maxY - box.minY;
    return std::sqrt(w * w + h * h) + 40.0;
}

} // namespace

// An upper bound for the lines BuildFillLines draws over all directions, or -1 when the settings
// or the outline allow no count. A side of 540 and a step of 10 give 54 + 1 = 55 lines per
// direction, and two extra directions make 165.
double CZR_NuboLineFillSettings::CountLines(const CZR_NuboObject& source) const
{
    const double step = spacing * kUnitsPerInch;
    const CZR_NuboPathList* outline = source.GetPathList(0);
    if (!outline || !std::isfinite(step) || !(step > 0.0) || extraDirections < 0 || extraDirections > 359)
        return -1.0;
    const double perDirection = std::trunc(FillSquareSide(outline->OutlineBox()) / step) + 1.0;
    if (!std::isfinite(perDirection))
        return -1.0;
    return perDirection * (extraDirections + 1);
}

bool CZR_NuboLineFillSettings::Fits(const CZR_NuboObject& source) const
{
    const double count = CountLines(source);
    const double perDirection = count / (extraDirections + 1);
    // The estimate grows with the square of the lines in one direction but only in proportion to
    // the number of directions, so halving the spacing costs more than doubling the directions.
    // The first test refuses the -1 of CountLines.
    return count >= 0.0 && (perDirection + kLinesPerSetWork) * count <= kMaxFillWork;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboLineFillSettings::BuildFillLines(double angle, CZR_NuboObject* source) const
{
    if (!source)
        return nullptr;
    const double step = spacing * kUnitsPerInch;
    // A spacing of zero, below zero or not a number would never reach the end of the square
    // (project files can hold any value), so it gives no fill.
    if (!std::isfinite(step) || !(step > 0.0) || !std::isfinite(angle) || !OutlineFitsEffects(*source->GetPathList(0)))
        return nullptr;
    const PathBox& box = source->GetPathList(0)->OutlineBox();
    const double w = box.maxX - box.minX;
    const double h = box.maxY - box.minY;
    const double side = FillSquareSide(box);
    if (!std::isfinite(side))
        return nullptr;
    // Widens the box evenly to the square, so both keep the same middle and the turn below leaves
    // the outline covered. A width of 300 in a side of 540 gains 120 on the left and on the right.
    const double left = box.minX - (side - w) / 2.0;
    const double right = box.maxX + (side - w) / 2.0;
    const double top = box.minY - (side - h) / 2.0;
    const double bottom = top + side;
    const double n = std::trunc(side / step);
    // Written as a negated comparison so that a value that is not a number is refused too.
    if (!(n <= static_cast<double>(kMaxFillLines)))
        return nullptr;

    auto lines = std::make_unique<CZR_NuboObjectShape>();
    CZR_NuboPathList& list = lines->OwnPathList();
    bool backwards = false;
    long count = 0;
    // Half of what the whole steps leave over goes before the first line: a side of 545 with a
    // step of 10 starts 2 units down and gives 55 lines. The count also ends the loop if y is so
    // large that adding the step no longer changes it.
    for (double y = top + std::trunc((side - n * step) / 2.0); y < bottom && count <= kMaxFillLines; y += step) {
        const double from = backwards ? right : left;
        const double to = backwards ? left : right;
        list.BeginSubPath(from, y, CZR_NuboPathList::kEndCloseIfEndsMeet);
        list.LineTo(to, y);
        list.EndSubPath(CZR_NuboPathList::kEndCloseIfEndsMeet);
        backwards = alternate && !backwards;
        ++count;
    }
    if (angle != 0.0) {
        // The rotation centre is given in inches, while the lines are in document units.
        lines->SetRotateCenter((left + right) / 2.0 / kUnitsPerInch, (top + bottom) / 2.0 / kUnitsPerInch);
        lines->RotateAbout(angle, angle, kMatrixCommit);
    }
    // Read after the turn, because OrientHatchPieces measures against the lines as they are
    // clipped. The first line is drawn left to right even when alternating, so it gives the
    // forward direction.
    const CZR_NuboSubPath* first = list.SubPathAt(0);
    if (!first || first->Nodes().size() < 2)
        return nullptr;
    const PointD origin{first->Nodes().front()->x, first->Nodes().front()->y};
    const PointD forward{first->Nodes().back()->x - origin.x, first->Nodes().back()->y - origin.y};
    // The lines are open, so the intersection keeps their pieces inside the closed outline; the
    // object's own outline is hatched, never an outline derived from it.
    ClipperPathOptions options;
    options.refitCurves = 0;
    options.pathListFlags = 0;
    std::unique_ptr<CZR_NuboObjectShape> clipped = BooleanOpObjects(lines.get(), source, kClipIntersection, options);
    if (clipped)
        OrientHatchPieces(*clipped, origin, forward, step, alternate);
    return clipped;
}

// Builds everything before touching the object: a null result leaves it unchanged, while success
// can give it a stroke and takes its fill away.
std::unique_ptr<CZR_NuboObject> CZR_NuboLineFillSettings::BuildFill(CZR_NuboObject& object) const
{
    // Too many lines would keep the program busy for seconds clipping them.
    if (!Fits(object))
        return nullptr;
    // Directions are spread over half a turn, as a line turned by 180 degrees covers itself again.
    // Two extra directions give steps of 60 degrees: angle, angle + 60 and angle + 120.
    const double turn = extraDirections > 0 ? 180.0 / (extraDirections + 1) : 0.0;
    auto fill = std::make_unique<CZR_NuboObjectShape>();
    for (int32_t k = 0; k <= extraDirections; ++k) {
        std::unique_ptr<CZR_NuboObject> lines = BuildFillLines(angle + k * turn, &object);
        if (!lines)
            return nullptr;
        fill->OwnPathList().AppendCopies(lines->GetPathList(0), 0);
    }
    if (keepOutline)
        fill->OwnPathList().AppendCopies(object.GetPathList(0), 0);
    int32_t strokeType = kStrokeNone;
    object.GetStrokeType(strokeType);
    // An object without a stroke gets one in its fill colour. This must come before
    // CopyAppearance, which hands the stroke on to the open fill lines.
    if (strokeType == kStrokeNone) {
        COLORREF colour = 0;
        object.GetFillColor(colour);
        object.SetStrokeType(kStrokeColor);
        object.SetStrokeColor(colour);
    }
    object.CopyAppearance(*fill, kCopyStroke | kCopyFill);
    // Cleared only after the copy above, so the new shape still receives the object's former fill
    // settings.
    object.SetFillType(kFillNone);
    fill->AddFonts(object.GetFonts());
    fill->SetOwner(&object);
    return fill;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboPierceSettings::BuildPierce(CZR_NuboObject& source) const
{
    auto pierce = std::make_unique<CZR_NuboObjectPierce>();
    if (!pierce->Build(&source, this))
        return nullptr;
    pierce->SetOwner(&source);
    return pierce;
}
