#pragma once
// The KNK cutters on the Peldra job: the Zing, Maxx, XL and Groove-E lines, whose dialect follows
// the model (the XL speaks plain HP-GL pen commands, the Zing models switch their laser around
// each path), and the KNK Zing Orbit, which turns the first coordinate into an angle of its rotary
// axis in its Orbit and Cylinder modes, keeps the cutter's stored print-and-cut calibration in
// step and takes firmware uploads.

#include "devices/drivers/NuboDevicePeldra.h"

#include <string>

class CZR_NuboDeviceKnk : public CZR_NuboDevicePeldra {
public:
    // Models by index.
    static constexpr int32_t kXl = 3;
    static constexpr int32_t kZing = 4;
    static constexpr int32_t kZingAir = 5;

    void BeginCommands() override;
    void EndCommands(int32_t flags) override;
    bool TestCut(CZR_NuboDocument* testDocument) override;
    bool DrawCalibrationCross() override;
    bool LaserOn(int32_t) override;
    bool LaserOff(int32_t) override;
    void ComputeOrigin() override { CZR_NuboDeviceHpglBodies::ComputeOrigin(); }
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    void AppendEnd() override;
    void StartCommandText() override;
    void AppendToolCommand() override;

private:
    int32_t Model() const;
    bool IsZing() const { return Model() == kZing || Model() == kZingAir; }
    // The speed of the Zing models, else the cutter's value for 500 mm/s.
    int32_t BeginSpeed() const;
};

class CZR_NuboDeviceKnkOrbit : public CZR_NuboDevicePeldra {
public:
    // The conversion of an arc length on the cylinder into axis units: 6100 / pi a radian.
    static constexpr double kAxisUnitsPerRadian = 1941.6903057211232;
    // How far from the middle the Orbit mode lets the second coordinate go.
    static constexpr int32_t kOrbitReach = 900;

    void BeginCommands() override;
    void EndCommands(int32_t flags) override;
    // Once the connection is open, the calibration is brought in step.
    void PrepareJob() override { (void)CheckDevice(); }
    bool CheckDevice() override;
    bool ReadRegMarks(CZR_NuboRegMarksBase* marks) override;
    bool ReadRegMarksResult(CZR_NuboRegMarksBase*) override { return true; }
    // The laser offset kept in the cutter: "CMD:20;" answered by "RCMD=20,<vertical>,<horizontal>;";
    // false without such a reply.
    virtual bool ReadLaserOffset(int32_t& horizontal, int32_t& vertical);
    // Sends the command text as it stands and flushes it.
    virtual void SendCommandText(const std::string& text);
    bool TestCut(CZR_NuboDocument* testDocument) override;
    bool LoadFirmware(const FilePath* file) override { return ReadFirmwareFile(file, firmware); }
    bool UploadFirmware() override;
    bool DrawCalibrationCross() override { return DrawCheckCross(); }
    bool LaserOn(int32_t) override { return SwitchLaserOfModels45(true); }
    bool LaserOff(int32_t) override { return SwitchLaserOfModels45(false); }
    bool ResetDevice() override;
    void ComputeOrigin() override;
    void SetToolParams(int32_t speedA, int32_t speedB, int32_t pressure) override;
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    void Flush() override { WriteOut(true); }
    void AppendEnd() override { outBuffer += "@;"; }
    void StartCommandText() override {}
    void AppendModeCommand() override;
    void AppendToolCommand() override;
    // Without force nothing leaves while at most 64 bytes are pending.
    virtual void WriteOut(bool force) { FlushBlocksAbove(force, 64); }

    // The point as the rotary axis takes it (offsets added, the first coordinate turned into an
    // angle in the Orbit and Cylinder modes, the second kept within reach in the Orbit mode).
    void AxisPoint(int32_t x, int32_t y, int32_t* outX, int32_t* outY) const;

    FirmwareImage firmware;
    std::string replyText;
};
