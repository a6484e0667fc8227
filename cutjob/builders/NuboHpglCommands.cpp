/*
 * Guards one program-wide compensation record with a mutex, handing it out and replacing it as a
 * whole, and computes the points of the swivel arc that turns the blade between two directions.
 */
#include "cutjob/builders/NuboHpglCommands.h"

#include <cmath>
#include <mutex>

namespace {

std::mutex& CompensationMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Call this only with CompensationMutex held: it returns the shared record itself, not a copy.
HpglCompensationParameters& CompensationRecord()
{
    static HpglCompensationParameters record;
    return record;
}

double DirectionDegrees(double dx, double dy)
{
    return std::atan2(dy, dx) * 180.0 / M_PI;
}

} // namespace

HpglCompensationParameters GetHpglCompensationParameters()
{
    std::lock_guard<std::mutex> lock(CompensationMutex());
    return CompensationRecord();
}

void SetHpglCompensationParameters(const HpglCompensationParameters& parameters)
{
    std::lock_guard<std::mutex> lock(CompensationMutex());
    CompensationRecord() = parameters;
}

void CZR_NuboHpglCommandCutLineStart::Init(const CutPathPoint& from, const CutPathPoint& to, const CutPathPoint& around,
                                           double r)
{
    start = {from.x, from.y, 0, 0};
    end = {to.x, to.y, 0, 0};
    centre = {around.x, around.y, 0, 0};
    radius = r;
    arcPoints.clear();
    double as = DirectionDegrees(start.x - centre.x, start.y - centre.y);
    double ae = DirectionDegrees(end.x - centre.x, end.y - centre.y);
    double sweep = ae - as;
    // Angles lie between -180 and 180, so a turn across that seam seems too long. From 170 to -170
    // the sweep is -340; the end becomes 190 and the sweep 20, the short way round.
    if (sweep > 180.0 || sweep < -180.0) {
        if (as < 0.0)
            as += 360.0;
        if (ae < 0.0)
            ae += 360.0;
        sweep += sweep > 180.0 ? -360.0 : 360.0;
    }
    const auto arcPoint = [&](double degrees) {
        const double radians = degrees * M_PI / 180.0;
        arcPoints.push_back({centre.x + radius * std::cos(radians), centre.y + radius * std::sin(radians), 0, 0});
    };
    // Both loops stop before the end angle and the exact end follows: 0 to 45 gives 0, 20, 40,
    // end. Equal angles give the end alone.
    if (sweep > 0.0 && ae > as) {
        for (double angle = as; angle < ae; angle += 20.0)
            arcPoint(angle);
    } else if (sweep < 0.0 && ae < as) {
        for (double angle = as; angle > ae; angle -= 20.0)
            arcPoint(angle);
    }
    arcPoints.push_back(end);
}
