#pragma once
// The Saga driver and the frame scan it shares with the Orvane TORRIN3 models. On the cutters with
// an optical sensor the driver finds the printed mark frame itself: it steers the sensor across
// both arms of each L-shaped corner mark ("MK...;MS;"), fits a line through the edge points of
// each arm, joins the arms into the four sides of the frame and intersects the sides.

#include "devices/drivers/NuboDeviceHpglBodies.h"
#include "devices/finder/NuboUsbBrands.h"
#include "geometry/math/Point.h"

#include <string>
#include <vector>

class CZR_NuboDeviceMarkFrameBodies : public CZR_NuboDeviceHpglBodies {
public:
    using EdgePoints = std::vector<PointD>;
    using CZR_NuboDeviceHpglBodies::ReadMarkReply;

    // Reply bounds: characters kept of one reply, reads that bring nothing before the text so far
    // is judged, failed reads in a row before the cutter counts as gone.
    static constexpr size_t kLongestSensorReply = 63;
    static constexpr int kEmptySensorReads = 6;
    static constexpr int kFailedSensorReads = 50;
    static constexpr int kSensorRetryPauseMs = 10;
    // How far the sides are drawn out beyond their last points to meet the next side.
    static constexpr double kSideExtension = 5000.0;

    // The whole frame scan: the four corners, the sides, their crossings stored as the measured
    // marks, which then correct the page. False, and the measured marks (0, 0), when a corner
    // cannot be traced or two sides do not cross.
    virtual bool ScanMarkFrame(CZR_NuboRegMarksBase* marks);
    virtual bool ScanCornerA(CZR_NuboRegMarksBase* marks, int32_t sensitivity);
    virtual bool ScanCornerB(CZR_NuboRegMarksBase* marks, int32_t sensitivity);
    virtual bool ScanCornerC(CZR_NuboRegMarksBase* marks, int32_t sensitivity);
    virtual bool ScanCornerD(CZR_NuboRegMarksBase* marks, int32_t sensitivity);
    // Scan lines across one arm of a mark; the edge points found go to points as start minus the
    // reading. True when a line beyond the first added a point.
    virtual bool ScanEdgeAlongX(const PointD& start, int32_t from, int32_t to, int32_t across, int32_t sensitivity,
                                EdgePoints& points);
    virtual bool ScanEdgeAlongY(const PointD& start, int32_t from, int32_t to, int32_t across, int32_t sensitivity,
                                EdgePoints& points);
    // One sensor pass from (x1, y1) to (x2, y2); the edge it met in (x, y).
    virtual bool SenseMarkEdge(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sensitivity, int32_t* x,
                               int32_t* y);
    // "MROK" and two integers to ";": the first is y, the second x (the cutter names its axes the
    // other way round). False without "MROK", on a malformed number, a silent or vanished cutter
    // or a cancel.
    virtual bool ReadMarkReply(int32_t* y, int32_t* x);
    // The same on a text already read.
    static bool ParseSensorReply(const std::string& reply, int32_t* y, int32_t* x);

    // Fitted points per side of the frame (the arms along x near y = 0 and y = f, along y near
    // x = e and x = 0).
    EdgePoints cornerFitTop, cornerFitBottom, cornerFitRight, cornerFitLeft;
    // The refined scan keeps the raw points per side for its second round.
    EdgePoints sidePointsTop, sidePointsBottom, sidePointsRight, sidePointsLeft;
    int32_t missedMarkPoints = 0;
    double markLineWidth = 0.0;

protected:
    // The first form (Saga) or the refined one (TORRIN3): edge points within the line width, a
    // step back when a refinement pass misses, a second scan of corner A and a second round of
    // crossings over whole sides.
    bool refinedScan = false;
    // The sensitivity every pass sends; negative: the mark set's.
    int32_t fixedSensitivity = 19;

private:
    struct Frame {
        PointD start;
        int32_t length = 0;
        int32_t e = 0;
        int32_t f = 0;
        double width = 0.0; // the material across, for the turned storage
    };
    bool ScanCorner(int32_t xFrom, int32_t xTo, int32_t xAcross, EdgePoints& xFit, EdgePoints* xRaw, int32_t yFrom,
                    int32_t yTo, int32_t yAcross, EdgePoints& yFit, EdgePoints* yRaw, int32_t sensitivity,
                    bool countMissed);
    bool ScanEdge(bool alongX, const PointD& start, int32_t from, int32_t to, int32_t across, int32_t sensitivity,
                  EdgePoints& points);
    // One pass across the arm at along, from across a to across b, as (along, across).
    bool Pass(bool alongX, int32_t along, int32_t a, int32_t b, int32_t sensitivity, PointD& reading);
    // The four crossings of the corner lists, in the order C, B, D, A.
    bool CrossCorners(PointD corners[4]);
    void ClearLists();

    Frame m_frame;
};

class CZR_NuboDeviceSaga : public CZR_NuboDeviceMarkFrameBodies {
public:
    static constexpr int32_t kSaga = 0;
    static constexpr int32_t kSagaArms = 1;

    CZR_NuboDeviceSaga();
    ~CZR_NuboDeviceSaga() override;

    bool FindDevice() override { return finder && finder->FindDevice(cutter); }
    void BeginCommands() override;
    void EndCommands(int32_t flags) override { EndCommandsWithPageEnd(flags); }
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    bool ReadRegMarks(CZR_NuboRegMarksBase* marks) override { return ScanMarkFrame(marks); }
    bool ReadRegMarksResult(CZR_NuboRegMarksBase*) override { return true; }
    bool TestCut(CZR_NuboDocument* testDocument) override;
    bool DrawCalibrationCross() override;
    void TerminateAndFlush() override
    {
        outBuffer = ";";
        Flush();
    }
    void AdjustOriginForMarks() override;
    void JogYPlus(int32_t stepIndex) override { JogBegunYPlus(stepIndex); }
    void JogYMinus(int32_t stepIndex) override { JogBegunYMinus(stepIndex); }
    void JogXPlus(int32_t stepIndex) override { JogBegunXPlus(stepIndex); }
    void JogXMinus(int32_t stepIndex) override { JogBegunXMinus(stepIndex); }
    void MoveHeadFromOrigin(int32_t x, int32_t y) override { MoveHeadByCalibration(x, y); }
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    void Flush() override { FlushWriteAll(); }

    // "IN;" on the Saga ARMS, the DMPL preamble on the Saga.
    std::string StartText() const;

    CZR_NuboUsb_Saga sagaFinder;

private:
    bool IsArms() const;
};
