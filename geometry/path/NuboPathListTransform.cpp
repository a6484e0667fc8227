// Transforms of a whole list and the list-wide reshaping operations. A transform first checks every
// sub-path, so a refused transform leaves the whole list as it was.

#include "geometry/math/Matrix2D.h"
#include "geometry/path/NuboCurveFitter.h"
#include "geometry/path/NuboPathList.h"

#include <cmath>

bool CZR_NuboPathList::Transform(const CZR_Matrix2D& matrix)
{
    for (const CZR_NuboSubPath* subPath : m_subPaths)
        if (!subPath->CanTransform(matrix))
            return false;
    if (m_subPaths.empty())
        return matrix.IsFinite();
    for (CZR_NuboSubPath* subPath : m_subPaths)
        subPath->ApplyTransform(matrix);
    RebuildBoxesFromSubPaths();
    return true;
}

bool CZR_NuboPathList::TransformProjective(const CZR_Matrix2D& matrix)
{
    for (const CZR_NuboSubPath* subPath : m_subPaths)
        if (!subPath->CanTransformProjective(matrix))
            return false;
    for (CZR_NuboSubPath* subPath : m_subPaths)
        subPath->ApplyTransformProjective(matrix);
    RebuildBoxesFromSubPaths();
    return true;
}

bool CZR_NuboPathList::Translate(double dx, double dy)
{
    if (!IsFinitePoint(dx, dy))
        return false;
    for (const CZR_NuboSubPath* subPath : m_subPaths)
        if (!subPath->CanTranslate(dx, dy))
            return false;
    for (CZR_NuboSubPath* subPath : m_subPaths)
        subPath->ApplyTranslate(dx, dy);
    if (m_subPaths.empty()) {
        m_controlBox = {};
        m_outlineBox = {};
    } else {
        RebuildBoxesFromSubPaths();
    }
    NotifyOwner();
    return true;
}

bool CZR_NuboPathList::MoveBaseAndFlip(bool flip, double dx, double dy, double height)
{
    if (m_subPaths.empty())
        return true;
    for (const CZR_NuboSubPath* subPath : m_subPaths)
        if (!subPath->CanMoveBase(flip, dx, dy, height))
            return false;
    for (CZR_NuboSubPath* subPath : m_subPaths)
        subPath->ApplyMoveBase(flip, dx, dy, height);
    RebuildBoxesFromSubPaths();
    NotifyOwner();
    return true;
}

bool CZR_NuboPathList::Flatten(double step, double scale, bool subdivideLines)
{
    if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(scale))
        return false;
    for (CZR_NuboSubPath* subPath : m_subPaths)
        subPath->Flatten(step, scale, subdivideLines);
    return true;
}

bool CZR_NuboPathList::RefitCurves()
{
    CZR_NuboCurveFitter fitter;
    std::vector<PointD> run;
    for (CZR_NuboSubPath* subPath : m_subPaths) {
        std::unique_ptr<CZR_NuboSubPath> dense = subPath->FlattenBaseEvenly(0.03, 1.0);
        if (!dense)
            continue;
        run.clear();
        run.reserve(dense->NodeCount());
        for (const auto& node : dense->Nodes())
            run.push_back({node->x, node->y});
        dense.reset();
        // The even samples leave out a closing stretch shorter than their spacing, so a closed
        // outline's run can stop just short of its start. Fitted so, the outline would stay closed
        // with its ends apart, and every reader of a project file closes such an outline with a
        // line back to the start: a reopened page, undo snapshot or auto-save would come back
        // with one node more than the page it was written from. The fit ends where it starts.
        if (subPath->closed && run.size() > 1) {
            const PointD start = run.front();
            PointD& end = run.back();
            if (end.x != start.x || end.y != start.y) {
                constexpr double kSampleGap = 0.1; // what the even samples may skip
                if (run.size() > 2 && std::fabs(end.x - start.x) <= kSampleGap &&
                    std::fabs(end.y - start.y) <= kSampleGap)
                    end = start;
                else
                    run.push_back(start);
            }
        }
        std::unique_ptr<CZR_NuboSubPath> fitted = fitter.FitPolyline(0.2, run);
        if (fitted)
            subPath->ReplaceNodes(fitted->ReleaseNodes());
    }
    return true;
}

int CZR_NuboPathList::CloseAllIfEndsMeet()
{
    int closed = 0;
    for (CZR_NuboSubPath* subPath : m_subPaths)
        if (subPath->CloseIfEndsMeet())
            ++closed;
    return closed;
}
