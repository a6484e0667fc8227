// The derived objects built from the effect settings an object holds (document/services/
// EffectSettings.h): the lattice and the pierce outline. The line fill comes with the tool
// operations.

#include "document/NuboObject.h"
#include "document/NuboObjectPierce.h"
#include "document/services/EffectSettings.h"
#include "operations/clipper/ClipperBridge.h"
#include "operations/effects/NuboLatticeGenerator.h"
#include "operations/simplify/NuboShapeSet.h"

namespace {

constexpr double kLatticeRefitTolerance = 0.1;

} // namespace

std::unique_ptr<CZR_NuboObject> CZR_NuboLatticeSettings::BuildLattice(CZR_NuboObject& object) const
{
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
    if (((lines & kVertical) && !vertical) || ((lines & kHorizontal) && !horizontal))
        return nullptr;
    std::unique_ptr<CZR_NuboObjectShape> combined;
    if (vertical && horizontal)
        combined = BooleanOpToShape(vertical.get(), horizontal.get(), kClipUnion, false);
    else
        combined = std::move(vertical ? vertical : horizontal);
    if (!combined)
        return nullptr;
    double cw = 0.0;
    double ch = 0.0;
    combined->GetSize(cw, ch);
    combined->SetPosition(left + w / 2.0 - cw / 2.0, top + h / 2.0 - ch / 2.0);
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

std::unique_ptr<CZR_NuboObject> CZR_NuboLineFillSettings::BuildFill(CZR_NuboObject&) const
{
    // Stub: the tool operations (line fill) fill this.
    return nullptr;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboPierceSettings::BuildPierce(CZR_NuboObject& source) const
{
    auto pierce = std::make_unique<CZR_NuboObjectPierce>();
    if (!pierce->Build(&source, this))
        return nullptr;
    pierce->SetOwner(&source);
    return pierce;
}
