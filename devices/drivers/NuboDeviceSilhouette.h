#pragma once
// The drivers of the first Silhouette craft cutters (SD, CAMEO 1 and 2, Portrait): the craft command
// set with the y coordinate first, jobs built by the Silhouette builder and sent in copies laid out
// in rows and columns, in chunks the cutter's USB buffer takes, and the mark search with the
// cutter's own sensor. The later models (Part of the same family) derive from these.

#include "devices/drivers/NuboDeviceGraphtec.h"

#include <algorithm>
#include <cstdint>

class CZR_NuboSilhouetteCommandCutCurve;

class CZR_NuboDeviceSilhouette : public CZR_NuboDeviceCraftCutter {
public:
    // Short writes of one chunk tolerated before the write fails.
    static constexpr int kToleratedShortWrites = 6;
    static const char* const kInitialise;

    CZR_NuboDeviceSilhouette();
    ~CZR_NuboDeviceSilhouette() override;

    bool FindDevice() override;
    bool Connect(CZR_NuboDocument* page, CZR_NuboProgress* jobProgress) override;
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    bool TestCut(CZR_NuboDocument* page) override;
    bool SendPaths(CZR_NuboProgress* jobProgress) override;
    bool ReadRegMarks(CZR_NuboRegMarksBase* /*marks*/) override { return SearchMarks(0); }

    // In chunks of writeChunk bytes, 20 ms apart.
    bool WriteBytes(const uint8_t* bytes, int length, int* written) override;
    bool SearchMarks(int flags) override;
    bool WaitMarkResult(int which) override;
    void BuildInit() override;
    void BuildEnd() override;

    bool BuildJob(CZR_NuboProgress* jobProgress);
    virtual void PenUpTo(int32_t x, int32_t y);
    virtual void PenDownTo(int32_t x, int32_t y);
    // The status query answered with exactly '0' and ETX.
    bool QueryReady();
    // The holder of the first tool, then the speed and force of tool t (the later models' tool
    // change).
    void SelectTool(int tool);

    CZR_NuboUsb_Silhouette silhouetteFinder;
    int segmentCount = 0;
    int markSpanSecond = 127;
    int markSpanFirst = 127;
    int markOffsetSecond = 0;
    int markOffsetFirst = 0;
    int extraOffsetX = 0;
    int extraOffsetY = 0;
    int writeChunk = 300;
    // Set when a write of the job failed; the job then ends with status 10.
    bool writeFailed = false;

protected:
    // The registration-mark object the job reads (the model's here).
    virtual CZR_NuboRegMarksBase* MarkObject();
    // The brand word of the log file; empty for none.
    virtual const char16_t* LogWord() const { return u"Cameo"; }
    virtual bool LogsFindFailure() const { return false; }
    // Sets up what a job needs before BuildJob; false ends the job (status set).
    virtual bool PrepareCut();
    // What a curve and a tool change write. A curve's points are written as PenDownTo writes them
    // (not through it): a class with pen-down moves of its own sends its curves itself.
    virtual void SendCurve(const CZR_NuboSilhouetteCommandCutCurve& curve);
    virtual void SendToolIndex(int32_t /*tool*/) {}
    // The progress range once the job is built.
    virtual void SetJobRange(CZR_NuboProgress* jobProgress, int32_t commandsBeforeFinish);
    // The mat and the mark frame of the current document.
    bool TakeMarkFrame(CZR_NuboRegMarksBase& marks);
    // A builder point as written: (first, second).
    void MapPoint(double x, double y, int32_t& first, int32_t& second) const;
    // The same for a point in whole steps, as every pen move gives it (a job writes millions):
    // all the terms are whole, so the sums are taken as integers, exactly what the rounding of
    // the double form leaves, and held to the device's range as it does.
    void MapPoint(int32_t x, int32_t y, int32_t& first, int32_t& second) const
    {
        int64_t mx = x;
        int64_t my = y;
        if (marksShown) {
            my -= markOffsetFirst;
            mx -= markOffsetSecond;
        } else {
            my += extraOffsetY;
            mx += extraOffsetX;
        }
        auto held = [](int64_t value) {
            return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
        };
        first = held(my + copyOffsetY + originY);
        second = held(mx + copyOffsetX + originX);
    }
    // The "SD" work area ("\29,29" or the Portrait's "\30,30") and its size.
    void AppendSmallWorkArea(const char* corner);
    // The common start of the SD and CAMEO.
    void AppendCraftStart();
    // Sends the buffer, noting a failure.
    void SendBufferChecked();
    // The mark-frame text "w,h" with ETX.
    std::string FrameText() const;
    // A tool change of the later models: "J" with the tool's number, its values and holder; with
    // autoBlade, the first tool's "TF3,1" once a job.
    void ChangeTool(int32_t tool, bool autoBlade);

    int32_t m_lastTool = -1;
    bool m_autoBladeSent = false;
};

class CZR_NuboDeviceSilhouetteCameo : public CZR_NuboDeviceSilhouette {
public:
    // A test triangle at almost no force.
    bool TestTool() override;
    // Up to seven attempts round the expected first mark.
    bool SearchMarks(int flags) override;

protected:
    std::string SearchSequence() const;
};

class CZR_NuboDeviceSilhouettePortrait : public CZR_NuboDeviceSilhouetteCameo {
public:
    void BuildInit() override;
};
