#pragma once
// The driver of the Brother cutters. Given an output file it drives no device: each cut pass's
// paths become shapes written as one FCM file per pass. Its DMPL texts, pen writers and flush
// serve the Morlin and Tenneth drivers too, and its origin from the mark frame several others.

#include "devices/drivers/NuboDeviceHpglBodies.h"
#include "devices/finder/NuboUsbBrands.h"

#include <memory>
#include <vector>

class CZR_NuboGenericCommandCutPath;
class CZR_NuboObjectExporterFcm;
class CZR_NuboObjectGroup;
class CZR_NuboSubPath;

// One point of a path as the generic command builder hands it over: a plain point, or a control
// point of a cubic curve.
struct FcmPathPoint {
    double x = 0.0;
    double y = 0.0;
    bool control = false;
};

class CZR_NuboDeviceBrother : public CZR_NuboDeviceHpglBodies {
public:
    CZR_NuboDeviceBrother();
    ~CZR_NuboDeviceBrother() override;

    bool Connect(CZR_NuboDocument* jobDocument, CZR_NuboProgress* jobProgress) override;
    void BeginCommands() override;
    void EndCommands(int32_t flags) override;
    void AppendEnd() override { outBuffer += " U @;"; }
    void PrepareJob() override;
    bool TestCut(CZR_NuboDocument* testDocument) override;
    void AdjustOriginForMarks() override;
    // The generic builder: its cut paths keep the exact lines and cubics the shapes are made of.
    CZR_NuboCommandBuilderBase* CreateCommandBuilder() override;
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    bool SendPaths(CZR_NuboProgress* jobProgress) override;
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    void Flush() override { FlushPen(true); }
    void FlushPen(bool force) override;
    bool ReadRegMarks(CZR_NuboRegMarksBase* marks) override { return ReadRegMarksTB26(marks); }
    bool ReadRegMarksResult(CZR_NuboRegMarksBase*) override { return true; }
    bool DrawCalibrationCross() override { return DrawCrossAtLastPosition(); }
    void MoveHeadFromOrigin(int32_t x, int32_t y) override { MoveHeadByLaserOffset(x, y); }

    // The FCM file of a pass: the output path's folder joined with its last component and the
    // pass name, plus ".fcm"; the pass name's separators, dots of "..", and control characters
    // become "_", so the file stays in that folder.
    static FilePath FcmFilePath(const FilePath& output, const char16_t* passName);
    // Fills the sub-path from a path's points: leading control points are skipped, the first point
    // is the start, a control point begins a cubic of it and the next two points (the path ends
    // when fewer remain), every other point is a line; (dx, dy) is added. False for no points.
    static bool FillSubPath(CZR_NuboSubPath& subPath, const std::vector<FcmPathPoint>& points, bool closed, double dx,
                            double dy);
    // Writes fcmGroup to the file with the job's FCM exporter and default options; false, with a
    // log line, when there is no exporter or it could not write.
    bool ExportFcm(const FilePath& path);
    // The exporter a file-mode job writes with.
    virtual std::unique_ptr<CZR_NuboObjectExporterFcm> MakeFcmExporter();

    CZR_NuboUsb_Tenneth brotherFinder;
    std::string endText;
    std::string endText2;
    std::unique_ptr<CZR_NuboObjectExporterFcm> fcmExporter;
    std::unique_ptr<CZR_NuboObjectGroup> fcmGroup;
    std::unique_ptr<FilePath> fcmPath;

    // The HPGL walk runs as for the other drivers; each cut path becomes a shape in fcmGroup,
    // drawn with the pen after a draw action.
    void SendCutPath(const CZR_NuboHpglCommandCutPath& path) override;
    void SetActionCut() override;
    void SetActionDraw() override;
    void SetActionScore() override;

private:
    void CollectPath(const CZR_NuboGenericCommandCutPath& path);

    bool m_penShapes = false;
};

// The shared origin from the mark frame: the job placed against the mark frame's top-right
// corner on the mat, in device units.
void OriginFromMarkFrame(CZR_NuboDevice& driver);
