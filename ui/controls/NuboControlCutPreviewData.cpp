#include "ui/controls/NuboControlCutPreviewData.h"

#include "cutjob/NuboCutJob.h"
#include "document/NuboObject.h"
#include "geometry/path/PathBox.h"

#include <algorithm>

bool CZR_NuboControlCutPreviewData::AddObject(CZR_NuboObject* object)
{
    if (!object)
        return false;
    objects.push_back(object);
    return true;
}

bool CZR_NuboControlCutPreviewData::AddObjects(const NuboObjectList& list)
{
    if (list.empty())
        return false;
    for (CZR_NuboObject* object : list)
        if (object)
            objects.push_back(object);
    return true;
}

void CZR_NuboControlCutPreviewData::Clear()
{
    objects.clear();
}

bool CZR_NuboControlCutPreviewData::GetBounds(double& x0, double& y0, double& x1, double& y1)
{
    PathBox box;
    bool found = false;
    if (GetSelectionOnly()) {
        NuboObjectList selected;
        for (CZR_NuboObject* object : objects)
            if (object && object->IsSelected())
                selected.push_back(object);
        found = CZR_NuboObject::GetObjectsBounds(selected, box);
    } else {
        found = CZR_NuboObject::GetObjectsBounds(objects, box);
    }
    if (!found)
        return false;
    x0 = box.minX;
    y0 = box.minY;
    x1 = box.maxX;
    y1 = box.maxY;
    return true;
}

void CZR_NuboControlCutPreviewData::SetSelectionOnly(bool on)
{
    if (job)
        job->selectionOnly = on ? 1 : 0;
}

bool CZR_NuboControlCutPreviewData::GetSelectionOnly()
{
    return job && job->selectionOnly != 0;
}

void CZR_NuboControlCutPreviewData::SetMirrorH(bool on)
{
    if (job)
        m_mirrorH = on;
}

bool CZR_NuboControlCutPreviewData::GetMirrorH()
{
    return job && m_mirrorH;
}

void CZR_NuboControlCutPreviewData::SetMirrorV(bool on)
{
    if (job)
        m_mirrorV = on;
}

bool CZR_NuboControlCutPreviewData::GetMirrorV()
{
    return job && m_mirrorV;
}

bool CZR_NuboControlCutPreviewData::GetCopiesEnabled()
{
    // Columns and rows left from an earlier dialog count only while copies are switched on, as
    // they do for the cut itself.
    return job && job->copiesOn && job->columns > 0 && job->rows > 0 && (job->columns > 1 || job->rows > 1);
}

template <class Drop> void CZR_NuboControlCutPreviewData::DropWhere(Drop drop)
{
    for (CZR_NuboObject*& object : objects)
        if (object && drop(*object))
            object = nullptr;
    objects.erase(std::remove(objects.begin(), objects.end(), nullptr), objects.end());
}

void CZR_NuboControlCutPreviewData::DropActionOne()
{
    DropWhere([](CZR_NuboObject& object) {
        int32_t action = 0;
        object.GetCutDrawType(action);
        return action == 1;
    });
}

void CZR_NuboControlCutPreviewData::DropActions0235()
{
    DropWhere([](CZR_NuboObject& object) {
        int32_t action = 0;
        object.GetCutDrawType(action);
        return action == 0 || action == 2 || action == 3 || action == 5;
    });
}

void CZR_NuboControlCutPreviewData::KeepTool(int32_t tool)
{
    DropWhere([tool](CZR_NuboObject& object) {
        int32_t assigned = 0;
        object.GetTool(assigned);
        return assigned != tool;
    });
}
