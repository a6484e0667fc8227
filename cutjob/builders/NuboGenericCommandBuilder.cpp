/*
 * Keeps an exact sub-path beside the flattened points of the cut paths that the HPGL builder
 * makes. The base class calls the two take hooks as lines and curves come in, and NewCutPath sees
 * to it that the path they receive is the derived kind. The compensation values are fixed at
 * construction, so Begin and SetCompensationParameters leave them alone. Mirroring has to turn
 * both forms of a path together.
 */
#include "cutjob/builders/NuboGenericCommandBuilder.h"

#include "geometry/math/Matrix2D.h"

namespace {

// The first piece opens the sub-path at its own start. For later pieces x and y are ignored, so
// each has to begin where the last one ended.
CZR_NuboSubPath& ExactPath(CZR_NuboHpglCommandCutPath& path, double x, double y)
{
    auto& generic = static_cast<CZR_NuboGenericCommandCutPath&>(path);
    if (!generic.exactPath) {
        generic.exactPath = std::make_unique<CZR_NuboSubPath>();
        generic.exactPath->MoveTo(x, y);
    }
    return *generic.exactPath;
}

} // namespace

HpglCompensationParameters CZR_NuboGenericCommandBuilder::FixedParameters()
{
    HpglCompensationParameters parameters;
    for (HpglToolCompensation& tool : parameters.tools)
        tool = {28.0, 56.0, true, true};
    parameters.overcutMode = 0;
    parameters.flatteningStep = 40;
    return parameters;
}

CZR_NuboGenericCommandBuilder::CZR_NuboGenericCommandBuilder()
{
    FixCompensationParameters(FixedParameters());
}

std::unique_ptr<CZR_NuboHpglCommandCutPath> CZR_NuboGenericCommandBuilder::NewCutPath() const
{
    return std::make_unique<CZR_NuboGenericCommandCutPath>();
}

void CZR_NuboGenericCommandBuilder::TakeExactLine(CZR_NuboHpglCommandCutPath& path, double x1, double y1, double x2,
                                                  double y2)
{
    ExactPath(path, x1, y1).LineTo(x2, y2);
}

void CZR_NuboGenericCommandBuilder::TakeExactCurve(CZR_NuboHpglCommandCutPath& path, const double points[8])
{
    ExactPath(path, points[0], points[1]).CubicTo(points[2], points[3], points[4], points[5], points[6], points[7]);
}

void CZR_NuboGenericCommandBuilder::Mirror(bool flagA, bool flagB, double centreX, double centreY)
{
    CZR_NuboHpglCommandBuilder::Mirror(flagA, flagB, centreX, centreY);
    // The exact path is flipped without the truncation the base applies to finished points: about
    // centreX 50, an x of 20.6 becomes 79.4 here and 80 there.
    if (!flagA && !flagB)
        return;
    // flagB turns x about centreX, flagA turns y about centreY, as for the finished points.
    const CZR_Matrix2D flip(flagB ? -1.0 : 1.0, 0.0, 0.0, flagA ? -1.0 : 1.0, flagB ? 2.0 * centreX : 0.0,
                            flagA ? 2.0 * centreY : 0.0);
    for (const auto& command : CommandList().commands) {
        if (command->GetKind() != CZR_NuboHpglCommand::kCutPath)
            continue;
        auto* path = dynamic_cast<CZR_NuboGenericCommandCutPath*>(command.get());
        if (path && path->exactPath)
            path->exactPath->Transform(flip);
    }
}
