#include "operations/effects/NuboLatticeGenerator.h"

#include "core/DocumentUnits.h"
#include "document/NuboObjectShape.h"
#include "document/services/EffectSettings.h"

#include <cmath>

namespace {

// The box grows to w + 2d (and h + 2d) with the diagonal d taken in single precision.
bool WidenForTurning(double& w, double& h)
{
    const double d = static_cast<float>(std::sqrt(static_cast<double>(static_cast<float>(w * w + h * h))));
    if (!(w > 0.0) || !(h > 0.0) || !std::isfinite(d))
        return false;
    w = ((d - w) / w + 1.0) * 2.0 * w + w;
    h = ((d - h) / h + 1.0) * 2.0 * h + h;
    return true;
}

} // namespace

double CZR_NuboLatticeGenerator::CountStripes(bool vertical, double w, double h,
                                              const CZR_NuboLatticeSettings& settings)
{
    if ((settings.angle != 0.0 || settings.rotate != 0.0) && !WidenForTurning(w, h))
        return -1.0;
    const double pitch = settings.width + settings.gap;
    if (!std::isfinite(pitch) || !(pitch > 0.0))
        return -1.0;
    const double count = std::trunc((vertical ? w : h) / pitch + 1.0);
    if (!std::isfinite(count) || count > kMaxStripes)
        return -1.0;
    return count;
}

std::unique_ptr<CZR_NuboObjectShape> CZR_NuboLatticeGenerator::BuildStripes(bool vertical, double w, double h,
                                                                            const CZR_NuboLatticeSettings& settings,
                                                                            double left, double top)
{
    const double count = CountStripes(vertical, w, h, settings);
    if (count < 0.0 || !std::isfinite(left) || !std::isfinite(top))
        return nullptr;
    if ((settings.angle != 0.0 || settings.rotate != 0.0) && !WidenForTurning(w, h))
        return nullptr;
    const double pitch = settings.width + settings.gap;
    const auto n = static_cast<long>(count);
    const double cx = left + w / 2.0;
    const double cy = top + h / 2.0;
    const double u = kUnitsPerInch;
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    CZR_NuboPathList& list = shape->OwnPathList();
    double at = vertical ? u * left : u * top;
    for (long i = 0; i < n; ++i) {
        if (vertical) {
            list.BeginSubPath(at, u * top, CZR_NuboPathList::kEndCloseIfEndsMeet);
            list.LineTo(at + u * settings.width, u * top);
            list.LineTo(at + u * settings.width, u * top + u * h);
            list.LineTo(at, u * top + u * h);
        } else {
            list.BeginSubPath(u * left, at, CZR_NuboPathList::kEndCloseIfEndsMeet);
            list.LineTo(u * left + u * w, at);
            list.LineTo(u * left + u * w, at + u * settings.width);
            list.LineTo(u * left, at + u * settings.width);
        }
        list.EndSubPath(CZR_NuboPathList::kEndClose);
        at += u * pitch;
    }
    shape->SetRotateCenter(cx, cy);
    if (vertical)
        shape->RotateAbout(settings.angle, settings.angle, kMatrixCommit);
    shape->RotateAbout(settings.rotate, settings.rotate, kMatrixCommit);
    return shape;
}
