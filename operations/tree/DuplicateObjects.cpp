/*
 * Both operations measure the common box of the selection first, then clone every non-null object
 * once per grid cell or per turn, place the clone and pass it to a CopySink. The sink refreshes
 * the bounds, adds the name suffix and either appends the copy to the output or collects it in a
 * group. Finish has to follow the last Add, because a group reaches the output only there. The
 * source objects are read, never changed.
 */
#include "operations/tree/DuplicateObjects.h"

#include "document/NuboObject.h"
#include "document/NuboObjectGroup.h"
#include "operations/tree/TreeEditSupport.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Where the copies go: the group when one is made, else out directly.
class CopySink {
public:
    CopySink(NuboOwnedObjectList& out, bool makeGroup) : m_out(out)
    {
        if (makeGroup) {
            m_group = std::make_unique<CZR_NuboObjectGroup>();
            m_group->SetName(WideStringBuffer(u"<duplicate>"));
        }
    }
    // Takes over a copy that has already been moved or turned: the bounds are refreshed here, and
    // a later move would leave them behind.
    void Add(std::unique_ptr<CZR_NuboObject> copy)
    {
        copy->UpdateBounds();
        nubo_tree::AppendNameSuffix(*copy, u" <dup>");
        if (m_group)
            m_group->AddChild(std::move(copy));
        else
            m_out.push_back(std::move(copy));
    }
    // Without this call a group would be destroyed together with the sink, and its copies with it.
    // A group that received no copies is handed over as well.
    void Finish()
    {
        if (m_group)
            m_out.push_back(std::move(m_group));
    }

private:
    NuboOwnedObjectList& m_out;
    std::unique_ptr<CZR_NuboObjectGroup> m_group;
};

} // namespace

// Null entries are skipped, so a list of nothing but nulls counts as empty. On false the box is
// left untouched.
bool SelectionBounds(const NuboObjectList& objects, PathBox& box)
{
    bool any = false;
    for (const CZR_NuboObject* object : objects) {
        if (!object)
            continue;
        double left = 0.0;
        double top = 0.0;
        double width = 0.0;
        double height = 0.0;
        object->GetPosition(left, top);
        object->GetSize(width, height);
        // The first object sets the box instead of being merged, so the values the caller's box
        // came with cannot widen the union. Objects at left 1 with width 2 and at left 4 with
        // width 1 give minX 1 and maxX 5.
        if (!any) {
            box.minX = left;
            box.minY = top;
            box.maxX = left + width;
            box.maxY = top + height;
            any = true;
            continue;
        }
        box.minX = std::min(box.minX, left);
        box.minY = std::min(box.minY, top);
        box.maxX = std::max(box.maxX, left + width);
        box.maxY = std::max(box.maxY, top + height);
    }
    return any;
}

bool DuplicateObjectsInGrid(const NuboObjectList& objects, NuboOwnedObjectList& out,
                            const DuplicateGridSettings& settings)
{
    PathBox box;
    if (!SelectionBounds(objects, box))
        return false;
    const double width = box.maxX - box.minX;
    const double height = box.maxY - box.minY;
    CopySink sink(out, settings.makeGroup != 0);
    double dy = 0.0;
    // The offsets grow by one selection size plus gap per step: with a width of 2 and a gap of
    // 0.5, three columns lie at 0, 2.5 and 5. Cell (0, 0) is not moved, so its copies lie on the
    // originals. Output order is row by row, then column by column, then the order of the list.
    for (int32_t row = 0; row < settings.rows; ++row) {
        double dx = 0.0;
        for (int32_t column = 0; column < settings.columns; ++column) {
            for (const CZR_NuboObject* object : objects) {
                if (!object)
                    continue;
                std::unique_ptr<CZR_NuboObject> copy = object->Clone(kCloneGeometry, 0xFFFF);
                // An object that gives no clone is left out of this cell; the rest go on and the
                // result stays true.
                if (!copy)
                    continue;
                copy->Move(dx, dy, kMatrixCommit);
                sink.Add(std::move(copy));
            }
            dx += width + settings.horizontalGap;
        }
        dy += height + settings.verticalGap;
    }
    sink.Finish();
    return true;
}

bool DuplicateObjectsRotated(const NuboObjectList& objects, NuboOwnedObjectList& out,
                             const RotatedDuplicateSettings& settings)
{
    PathBox box;
    if (!SelectionBounds(objects, box))
        return false;
    CopySink sink(out, settings.makeGroup != 0);
    // No copies asked for: nothing to divide the turn by.
    if (settings.count <= 0) {
        sink.Finish();
        return true;
    }
    // With six copies and no angle of its own the step is 60 degrees, so the turns run from 0 to
    // 300 and a seventh copy would meet the first. With an angle of 15 and four copies they are 0,
    // 15, 30 and 45, whatever the count would divide to.
    double step = settings.useAngle ? settings.angle : 360.0 / settings.count;
    if (settings.direction == 0)
        step = -step;
    // For a box from x = 1 to x = 5, setting 0 gives 1, setting 2 gives 5 and any other value
    // gives 3; the offset is added afterwards.
    const double anchorX = settings.horizontalAnchor == 0   ? box.minX
                           : settings.horizontalAnchor == 2 ? box.maxX
                                                            : (box.minX + box.maxX) / 2.0;
    const double anchorY = settings.verticalAnchor == 0   ? box.minY
                           : settings.verticalAnchor == 2 ? box.maxY
                                                          : (box.minY + box.maxY) / 2.0;
    const double pivotX = anchorX + settings.offsetX;
    const double pivotY = anchorY + settings.offsetY;
    double turn = 0.0;
    for (int32_t k = 0; k < settings.count; ++k) {
        for (const CZR_NuboObject* object : objects) {
            if (!object)
                continue;
            std::unique_ptr<CZR_NuboObject> copy = object->Clone(kCloneGeometry, 0xFFFF);
            if (!copy)
                continue;
            // Every copy turns about the common pivot, not about its own middle.
            copy->SetRotateCenter(pivotX, pivotY);
            copy->RotateAbout(turn, turn, kMatrixCommit | kMatrixNoAncestors);
            sink.Add(std::move(copy));
        }
        // Added after the whole selection is done, so all objects of one step share the same turn
        // and keep their arrangement.
        turn += step;
    }
    sink.Finish();
    return true;
}
