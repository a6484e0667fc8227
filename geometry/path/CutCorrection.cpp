/*
 * Keeps one process-wide correction record behind a mutex and numbers its changes. Each writer
 * takes the lock, alters its fields and calls Changed before letting go, so readers receive a
 * complete copy. A reader can keep that copy with the version handed out beside it, poll
 * CutCorrectionVersion without locking, and fetch again only when the number differs.
 */
#include "geometry/path/CutCorrection.h"

#include <atomic>
#include <mutex>

namespace {

// Not recursive: a function holding it must not call another one here that locks.
std::mutex g_lock;
CutCorrection g_correction;
// Starts above 0 so that a reader can use 0 for "nothing kept yet". Moved under the lock after
// each change, so a version read after the lock was let go belongs to the record it guards.
std::atomic<uint64_t> g_version{1};

// Call only with g_lock held, after the fields are written.
void Changed()
{
    g_version.fetch_add(1, std::memory_order_release);
}

} // namespace

CutCorrection GetCutCorrection()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return g_correction;
}

CutCorrection GetCutCorrection(uint64_t* version)
{
    std::lock_guard<std::mutex> hold(g_lock);
    // Relaxed order is enough, since the lock already keeps writers out while number and record
    // are read together.
    if (version)
        *version = g_version.load(std::memory_order_relaxed);
    return g_correction;
}

uint64_t CutCorrectionVersion()
{
    return g_version.load(std::memory_order_acquire);
}

void StoreCutCorrection(double scaleX, double scaleY, double offsetX, double offsetY, double rotation, double pivotX,
                        double pivotY)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_correction.scaleX = scaleX;
    g_correction.scaleY = scaleY;
    g_correction.offsetX = offsetX;
    g_correction.offsetY = offsetY;
    g_correction.rotation = rotation;
    g_correction.pivotX = pivotX;
    g_correction.pivotY = pivotY;
    Changed();
}

void ResetCutCorrection()
{
    std::lock_guard<std::mutex> hold(g_lock);
    CutCorrection fresh;
    // The cut rotation and its dimensions survive a reset; everything else, registration points
    // included, returns to the values of a new record.
    fresh.cutRotation = g_correction.cutRotation;
    fresh.rotationWidth = g_correction.rotationWidth;
    fresh.rotationHeight = g_correction.rotationHeight;
    g_correction = fresh;
    Changed();
}

void SetRegistrationPoints(const PointD& p1, const PointD& p2, const PointD& p3, const PointD& p4, const PointD& q1,
                           const PointD& q2, const PointD& q3, const PointD& q4)
{
    std::lock_guard<std::mutex> hold(g_lock);
    // Entries 0 to 3 hold p1 to p4, and 4 to 7 hold q1 to q4.
    const PointD points[8] = {p1, p2, p3, p4, q1, q2, q3, q4};
    for (int i = 0; i < 8; ++i)
        g_correction.registration[i] = points[i];
    Changed();
}

void SetCutRotation(int32_t angle, double width, double height)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_correction.cutRotation = angle;
    g_correction.rotationWidth = width;
    g_correction.rotationHeight = height;
    Changed();
}
