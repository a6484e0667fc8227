#pragma once
// What a cut dialog hands the cut preview: the objects its settings will cut, the job whose copies,
// mirroring and selection options apply, the driver the job goes to and a placement mode. The
// record owns only the storage of its list; objects, job and driver belong to the dialog's owners.
// User-interface thread only.

#include <vector>

#include <cstdint>

class CZR_NuboCutJob;
class CZR_NuboDevice;
class CZR_NuboObject;
using NuboObjectList = std::vector<CZR_NuboObject*>;

class CZR_NuboControlCutPreviewData {
public:
    CZR_NuboControlCutPreviewData() = default;
    CZR_NuboControlCutPreviewData(const CZR_NuboControlCutPreviewData&) = delete;
    CZR_NuboControlCutPreviewData& operator=(const CZR_NuboControlCutPreviewData&) = delete;
    virtual ~CZR_NuboControlCutPreviewData() = default;

    // False for a null object.
    virtual bool AddObject(CZR_NuboObject* object);
    // False, list unchanged, for an empty list.
    virtual bool AddObjects(const NuboObjectList& list);
    virtual void Clear();
    // The union box in inches of the objects (only the selected ones under "Cut selection only");
    // false, box untouched, when there is none.
    virtual bool GetBounds(double& x0, double& y0, double& x1, double& y1);
    virtual NuboObjectList& GetObjects() { return objects; }
    virtual int32_t GetCutMode() { return cutMode; }
    virtual void SetCutMode(int32_t mode) { cutMode = mode; }
    // The job's options; without a job the setters do nothing and the getters answer false.
    virtual void SetSelectionOnly(bool on);
    virtual bool GetSelectionOnly();
    virtual void SetMirrorH(bool on);
    virtual bool GetMirrorH();
    virtual void SetMirrorV(bool on);
    virtual bool GetMirrorV();
    // Copies are on when the job asks for more than one.
    bool GetCopiesEnabled();
    // The filters keep the order of what stays.
    virtual void DropActionOne();
    virtual void DropActions0235();
    virtual void KeepTool(int32_t tool);
    virtual void SetJob(CZR_NuboCutJob* cutJob) { job = cutJob; }
    virtual CZR_NuboCutJob* GetJob() { return job; }
    virtual void SetDevice(CZR_NuboDevice* driver) { device = driver; }
    virtual CZR_NuboDevice* GetDevice() { return device; }

    NuboObjectList objects;
    int32_t cutMode = 0;
    CZR_NuboCutJob* job = nullptr;
    CZR_NuboDevice* device = nullptr;

private:
    template <class Drop> void DropWhere(Drop drop);

    // The job keeps no mirror flags of its own (the cutter settings hold the saved ones): the
    // preview's mirroring is held here and applies only while a job is set.
    bool m_mirrorH = false;
    bool m_mirrorV = false;
};
