/*
 * Turns each move, line and curve into one command that the builder owns, kept in call order, with
 * a curve flattened at the moment it is added.
 */
#include "cutjob/builders/NuboLibCutterCommandBuilder.h"

#include "cutjob/builders/NuboGraphtecCommandBuilder.h"
#include "geometry/math/CubicBezier.h"

void CZR_NuboLibCutterCommandBuilder::Clear()
{
    m_commands.clear();
    m_last = nullptr;
}

void CZR_NuboLibCutterCommandBuilder::Append(std::unique_ptr<CZR_NuboLibCutterCommand> command)
{
    // Taken before the move empties the pointer. m_last owns nothing, so Clear must reset it when
    // the commands are destroyed.
    m_last = command.get();
    m_commands.push_back(std::move(command));
}

void CZR_NuboLibCutterCommandBuilder::Move(double x, double y)
{
    Append(std::make_unique<CZR_NuboLibCutterCommandMove>(x, y));
}

void CZR_NuboLibCutterCommandBuilder::CutLine(double x1, double y1, double x2, double y2)
{
    Append(std::make_unique<CZR_NuboLibCutterCommandCutLine>(x1, y1, x2, y2));
}

void CZR_NuboLibCutterCommandBuilder::CutCurve(double x0, double y0, double x1, double y1, double x2, double y2,
                                               double x3, double y3)
{
    auto command = std::make_unique<CZR_NuboLibCutterCommandCutCurve>();
    command->x0 = x0;
    command->y0 = y0;
    command->x1 = x1;
    command->y1 = y1;
    command->x2 = x2;
    command->y2 = y2;
    command->x3 = x3;
    command->y3 = y3;
    // The flattened points are stored beside the control points, so one command carries both forms
    // of the curve.
    FlattenCubicGraphtec(CZR_CubicBezier({x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}), command->flattenedPoints);
    Append(std::move(command));
}
