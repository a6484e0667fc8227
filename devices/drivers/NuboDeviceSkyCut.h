#pragma once
// The driver of the SkyCut cutter: a short HPGL form ("U%d,%d;", "D%d,%d;", "@;" ending a page),
// cylinder and flat modes with the motor switch, tool selection with or without its speed and
// pressure, a mark search by the cutter itself ("TB25") and firmware uploads.

#include "devices/drivers/NuboDeviceHpglBodies.h"
#include "devices/finder/NuboUsbBrands.h"

class CZR_NuboDeviceSkyCut : public CZR_NuboDeviceHpglBodies {
public:
    CZR_NuboDeviceSkyCut();
    ~CZR_NuboDeviceSkyCut() override;

    bool FindDevice() override { return finder && finder->FindDevice(cutter); }
    void BeginCommands() override;
    void EndCommands(int32_t flags) override;
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    bool ReadRegMarks(CZR_NuboRegMarksBase* marks) override;
    bool ReadRegMarksResult(CZR_NuboRegMarksBase*) override { return true; }
    bool TestCut(CZR_NuboDocument* testDocument) override;
    bool LoadFirmware(const FilePath* file) override { return ReadFirmwareFile(file, firmware); }
    bool UploadFirmware() override;
    bool DrawCalibrationCross() override { return DrawCheckCross(); }
    bool LaserOn(int32_t) override { return SwitchLaserOfModels45(true); }
    bool LaserOff(int32_t) override { return SwitchLaserOfModels45(false); }
    bool ResetDevice() override { return true; }
    void SelectTool(int32_t tool) override;
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    void Flush() override { FlushBuffer(true); }
    void AppendEnd() override;
    void FinishJob() override;
    void MoveHead(int32_t, int32_t) override {}
    void AdjustOriginForMarks() override;

    // "IN;" in place of what is pending.
    virtual void StartInit() { outBuffer = "IN;"; }
    virtual void SelectPen(int32_t pen);
    // "MODE2;" (cylinder) or "MODE1;", then "MEN1;" or "MEN0;" by the motor switch.
    virtual void AppendModeCommands();
    virtual void AppendToolValues();
    // Without force nothing leaves while less than a chunk is pending.
    virtual void FlushBuffer(bool force)
    {
        FlushBlocksAbove(force, static_cast<size_t>(chunkSize > 1 ? chunkSize - 1 : 0));
    }

    CZR_NuboUsb_SkyCut skyCutFinder;
    // The first distance of the last mark search: where a print-and-cut file rewinds to.
    int32_t markDistanceX = 0;
    FirmwareImage firmware;
    std::string replyText;

private:
    // The point with the copy, origin and measured-mark offsets.
    void OffsetPoint(int32_t x, int32_t y, int32_t* outX, int32_t* outY) const;
};
