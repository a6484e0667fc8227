// The print steps of an object for print-and-cut: the outline in printer units, turned and
// scaled by the job's cut correction so that the printed picture and the cut line agree.

#include "document/NuboObject.h"
#include "document/NuboPrintCommands.h"

#include "core/DocumentUnits.h"
#include "geometry/path/CutCorrection.h"

namespace {

constexpr size_t kPrintReserveExtra = 20;

// Document units to printer units through the job's rotation, scales and offsets.
class PrintTransform {
public:
    // The correction is copied here, so one transform treats all its points alike even if the
    // global correction changes meanwhile.
    PrintTransform() : m_correction(GetCutCorrection()) {}

    // Turns the point first, then converts it to inches, scales it and subtracts the offset, which
    // is therefore in printer units. With scaleX 300 and offsetX 50, an x of 2 inches gives 550.
    void Apply(double& x, double& y) const
    {
        const double w = kUnitsPerInch * m_correction.rotationWidth;
        const double h = kUnitsPerInch * m_correction.rotationHeight;
        const int32_t rotation = m_correction.cutRotation;
        double px = x;
        double py = y;
        // With rotationWidth 8 and rotationHeight 10, the point (1, 2) in inches goes to (7, 8) at
        // 180, to (6, 1) for a negative rotation and to (2, 9) for another positive one. 180 is
        // tested first because the last branch would take it too.
        if (rotation == 180) {
            px = w - x;
            py = h - y;
        } else if (rotation < 0) {
            px = w - y;
            py = x;
        } else if (rotation != 0) {
            px = y;
            py = h - x;
        }
        x = px / kUnitsPerInch * m_correction.scaleX - m_correction.offsetX;
        y = py / kUnitsPerInch * m_correction.scaleY - m_correction.offsetY;
    }

private:
    CutCorrection m_correction;
};

bool HasDrawableSubPath(const CZR_NuboPathList& list)
{
    // A lone node would give a move with nothing to draw. Control nodes count here as well as
    // anchors.
    for (const CZR_NuboSubPath* subPath : list.SubPaths())
        if (subPath->NodeCount() >= 2)
            return true;
    return false;
}

// Leading control points skipped, a move to the first anchor, lines to anchors and a curve for
// each control, control, anchor run; a run cut short ends the sub-path.
void AppendSubPath(CZR_NuboPrintCommands& commands, const CZR_NuboSubPath& subPath, const PrintTransform& transform)
{
    const NodeVector& nodes = subPath.Nodes();
    size_t i = 0;
    while (i < nodes.size() && nodes[i]->IsControl())
        ++i;
    if (i == nodes.size())
        return;
    double lastX = nodes[i]->x;
    double lastY = nodes[i]->y;
    transform.Apply(lastX, lastY);
    commands.MoveTo(lastX, lastY);
    for (++i; i < nodes.size();) {
        if (nodes[i]->IsControl()) {
            // Anchor, control, control, anchor, anchor gives a curve and then a line, with i going
            // from 1 to 4 to 5. Without the last two anchors the curve has no end, so its controls
            // add nothing.
            if (i + 2 >= nodes.size())
                break;
            double x[3];
            double y[3];
            for (int k = 0; k < 3; ++k) {
                x[k] = nodes[i + k]->x;
                y[k] = nodes[i + k]->y;
                transform.Apply(x[k], y[k]);
            }
            // The start point is already in printer units from the step before; sending it through
            // Apply again would transform it twice.
            commands.CurveTo(lastX, lastY, x[0], y[0], x[1], y[1], x[2], y[2]);
            lastX = x[2];
            lastY = y[2];
            i += 3;
        } else {
            lastX = nodes[i]->x;
            lastY = nodes[i]->y;
            transform.Apply(lastX, lastY);
            commands.LineTo(lastX, lastY);
            ++i;
        }
    }
}

} // namespace

void CZR_NuboPrintCommands::Init(size_t count, COLORREF newColor)
{
    steps.clear();
    // count is a number of nodes, and a curve packs three of them into one step, so the steps fit
    // without reallocation. The filled flag is left for the caller to set.
    steps.reserve(count + kPrintReserveExtra);
    color = newColor;
}

void CZR_NuboPrintCommands::MoveTo(double x, double y)
{
    Step step;
    step.kind = kStepMove;
    step.x[0] = x;
    step.y[0] = y;
    steps.push_back(step);
}

void CZR_NuboPrintCommands::LineTo(double x, double y)
{
    Step step;
    step.kind = kStepLine;
    step.x[0] = x;
    step.y[0] = y;
    steps.push_back(step);
}

void CZR_NuboPrintCommands::CurveTo(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                                    double y3)
{
    // The points arrive one after another, but a step keeps its four x values together and then
    // its four y values, start point first.
    steps.push_back(Step{kStepCurve, {x0, x1, x2, x3}, {y0, y1, y2, y3}});
}

void CZR_NuboObject::AddSubPathToPrintCommands(CZR_NuboPrintCommands& commands, const CZR_NuboSubPath& subPath)
{
    // Builds a new transform, and so reads the cut correction again, on each call.
    AppendSubPath(commands, subPath, PrintTransform());
}

void CZR_NuboObject::MakePrintCommands(std::vector<std::unique_ptr<CZR_NuboPrintCommands>>& out)
{
    if (Extra().outlineReplacement || !m_visible || m_cutDrawType == kCutDrawPrintCutPrint)
        return;
    const CZR_NuboPathList* list = nullptr;
    // The first decoration present replaces the style's outline altogether; the two are not
    // combined.
    for (const CZR_NuboObject* decoration : {Extra().latticeObject.get(), Extra().lineFillObject.get(), Extra().pierceObject.get()}) {
        if (decoration) {
            list = &decoration->OwnPathList();
            break;
        }
    }
    if (!list)
        list = GetStylePathList();
    if (!list || !HasDrawableSubPath(*list))
        return;
    const bool blackout = m_style == kStyleBlackout || m_style == kStyleShadowBlackout;
    size_t nodeCount = 0;
    for (const CZR_NuboSubPath* subPath : list->SubPaths())
        if (!(blackout && subPath->role == CZR_NuboSubPath::kRoleHole))
            nodeCount += subPath->NodeCount();

    const PrintTransform transform;
    auto filled = std::make_unique<CZR_NuboPrintCommands>();
    filled->Init(nodeCount, m_fillColor);
    filled->filled = true;
    std::vector<const CZR_NuboSubPath*> open;
    for (const CZR_NuboSubPath* subPath : list->SubPaths()) {
        if (blackout && subPath->role == CZR_NuboSubPath::kRoleHole)
            continue;
        if (subPath->closed)
            AppendSubPath(*filled, *subPath, transform);
        else
            open.push_back(subPath);
    }
    // The filled entry goes out first, and even without steps when the outline has open lines
    // only. A stroked entry follows just when there are open sub-paths.
    out.push_back(std::move(filled));
    if (open.empty())
        return;
    auto stroked = std::make_unique<CZR_NuboPrintCommands>();
    // Open lines take the fill colour too. nodeCount covers closed and open sub-paths together, so
    // it merely reserves more than is needed.
    stroked->Init(nodeCount, m_fillColor);
    stroked->filled = false;
    for (const CZR_NuboSubPath* subPath : open)
        AddSubPathToPrintCommands(*stroked, *subPath);
    out.push_back(std::move(stroked));
}
