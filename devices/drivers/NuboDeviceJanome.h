#pragma once
// The Janome cutters, reached over USB or Bluetooth LE: DMPL-style commands with the X axis
// mirrored, a mark search in which the cutter measures the marks and reports them, and a paced
// flush of its own. Over Bluetooth LE the pending text leaves in small pieces whose size and
// spacing come from "BLE.txt" in the preferences folder, the spacing growing from flush to flush.

#include "devices/drivers/NuboDeviceHpglBodies.h"
#include "devices/finder/NuboUsbBrands.h"

#include <string>

class CZR_NuboDeviceJanome : public CZR_NuboDeviceHpglBodies {
public:
    // The paced spacing restarts once it passes this many milliseconds.
    static constexpr int32_t kLongestSpacingMs = 50;
    // "BLE.txt" values outside these ranges are not taken.
    static constexpr int32_t kLargestPiece = 512;
    static constexpr int32_t kLongestBleSpacingMs = 1000;

    CZR_NuboDeviceJanome();
    ~CZR_NuboDeviceJanome() override;

    bool FindDevice() override;
    void BeginCommands() override;
    void EndCommands(int32_t flags) override;
    bool TestCut(CZR_NuboDocument* testDocument) override;
    bool DrawCalibrationCross() override;
    void MoveHeadFromOrigin(int32_t x, int32_t y) override;
    bool ReadRegMarks(CZR_NuboRegMarksBase* marks) override;
    bool ReadRegMarksResult(CZR_NuboRegMarksBase* marks) override;
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    void FinishJob() override;
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    void Flush() override { FlushPaced(true, false); }
    // The begin-then-jog bodies in exchanged slots: the head moves against the slot's name.
    void JogYPlus(int32_t stepIndex) override;
    void JogYMinus(int32_t stepIndex) override;
    void JogXPlus(int32_t stepIndex) override;
    void JogXMinus(int32_t stepIndex) override;

    // Whether the finder holds a Bluetooth LE transport, and the piece size and spacing from
    // "BLE.txt" when it does.
    void LoadBleSettings();
    // Over Bluetooth LE whole pieces with a growing spacing (the rest too when final); otherwise
    // everything at once when forced or a chunk has collected.
    void FlushPaced(bool force, bool final);
    // "piece;spacing;": true with both when each is a decimal number within its range.
    static bool ParseBleSettings(const std::string& text, int32_t* piece, int32_t* spacing);

    CZR_NuboUsb_Kovari janomeFinder;

protected:
    // The pen writers with X multiplied by sign.
    void WritePaced(bool up, int32_t x, int32_t y, int32_t sign);
    // Starts the jog stream when needed.
    void BeginForJog();
};
