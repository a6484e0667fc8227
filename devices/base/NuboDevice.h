#pragma once
// The base of every cutter driver. A driver turns one prepared cut pass into the command language of
// one cutter family and writes it through the device finder it embeds, which owns the transport.
// The cutter's brand makes a driver per job; the cut flow gives it the log, runs one job entry on
// its job thread and reads status afterwards. The base holds the state all drivers share, takes in
// the job record, places the job on the material (origin, copies) and tears down; the command
// language belongs to the subclasses.

#include "devices/base/NuboLocalNetworkCommand.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class CZR_Image;
class CZR_NuboCommandBuilderBase;
class CZR_NuboCutJob;
class CZR_NuboCutPass;
class CZR_NuboCutter;
class CZR_NuboCutterSettings;
class CZR_NuboDocument;
class CZR_NuboLog;
class CZR_NuboProgress;
class CZR_NuboRegMarksBase;
class CZR_NuboUsb_Base;
class CZR_Device;
class FilePath;

// The continuous jogs a jog pad drives: the head moves while a key is held and stops on release.
// Drivers whose cutters move that way offer it through CZR_NuboDevice::GetContinuousJog.
class CZR_NuboContinuousJog {
public:
    virtual bool JogLeft() = 0;
    virtual bool JogRight() = 0;
    virtual bool JogUp() = 0;
    virtual bool JogDown() = 0;
    virtual bool JogStop() = 0;

protected:
    ~CZR_NuboContinuousJog() = default;
};

class CZR_NuboDevice {
public:
    // Outcome codes read by the cut flow after a job.
    static constexpr int32_t kStatusOk = 0;
    static constexpr int32_t kStatusIncompleteJob = 1;
    static constexpr int32_t kStatusLoadMat = 4;
    // "Could not communicate to the cutter.": the cutter stopped taking data.
    static constexpr int32_t kStatusWriteFailed = 10;
    // The output file could not be opened.
    static constexpr int32_t kStatusFileFailed = 12;
    static constexpr int32_t kStatusNotFound = 19;

    // Progress texts by string number.
    static constexpr int32_t kTextInitializing = 157;
    static constexpr int32_t kTextCutting = 160;

    CZR_NuboDevice();
    CZR_NuboDevice(const CZR_NuboDevice&) = delete;
    CZR_NuboDevice& operator=(const CZR_NuboDevice&) = delete;
    virtual ~CZR_NuboDevice();

    virtual bool SetCutMode(int32_t mode);
    virtual bool Initialize() { return true; }
    virtual bool Close();
    virtual bool SetUserFlag();
    virtual bool ClearUserFlag();
    virtual bool FindDevice() { return false; }
    virtual void BeginCommands() {}
    virtual void EndCommands(int32_t /*flags*/) {}
    virtual bool IsLocalNetwork();
    // Hands the collected job to a local-network peer (the local-network transport sends its cut
    // session, the AirPrint transport its buffer); false without a network transport.
    virtual bool WaitForRemoteDone();
    virtual bool HookI() { return false; }
    virtual bool Disconnect();
    virtual void SetJobMode(int32_t mode) { jobMode = mode; }
    virtual void SetProgress(CZR_NuboProgress* newProgress);
    virtual bool Connect(CZR_NuboDocument* /*document*/, CZR_NuboProgress* /*progress*/) { return false; }
    // Takes in the job record of the settings; see the cpp.
    virtual bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress);
    // The steps an inch that the command language this driver sends for the model fixes (HP-GL's
    // plotter unit is 0.025 mm whatever the model counts), or 0 when the model's own count goes out
    // as it is (a language that declares its unit, or a brand's own protocol). A model still
    // holding a count that earlier versions gave it as its default (1000 or 800) takes this unit
    // for the job; any other count is the user's own calibration and is kept.
    virtual int32_t LanguageStepsPerInch(const CZR_NuboCutterSettings&) const { return 0; }
    // Whether the copies of one row are walked along the second device axis (each run of the copy
    // walk goes down in Y), so that axis's step takes the column spacing.
    virtual bool CopyColumnsRunAlongY() const { return false; }
    virtual bool CutPage(CZR_NuboDocument* /*document*/, CZR_Image* /*image*/, CZR_NuboProgress* /*progress*/)
    {
        return false;
    }
    virtual bool CutRemoteJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress);
    virtual bool HookA() { return true; }
    virtual bool HookB() { return true; }
    virtual void SetRegMarkMode(bool value) { regMarkMode = value ? 1 : 0; }
    virtual bool IsRegMarkMode() { return regMarkMode != 0; }
    virtual void SetLaserMode(bool value) { laserMode = value ? 1 : 0; }
    virtual bool IsLaserMode() { return laserMode != 0; }
    // Keeps a copy of the path; null goes back to the device.
    virtual void SetOutputFile(const FilePath* path);
    virtual FilePath* GetOutputFile() { return outputFilePath.get(); }
    virtual bool CheckDevice() { return true; }
    virtual bool ReadRegMarks(CZR_NuboRegMarksBase* /*marks*/) { return false; }
    virtual bool ReadRegMarksResult(CZR_NuboRegMarksBase* /*marks*/) { return false; }
    virtual void HookC(int32_t) {}
    // The head position in inches.
    virtual void GetPosition(double* x, double* y);
    virtual bool TestCut(CZR_NuboDocument* /*document*/) { return false; }
    virtual bool TestCut2(CZR_NuboDocument* /*document*/) { return false; }
    // Sends the cutter the harmless test its commands offer (a move without lowering the tool, a
    // status query), so the user sees or hears it answer; false when nothing could be sent or the
    // cutter did not answer. Either way testReport then says, for the user, what was sent or why
    // nothing was. Drivers whose commands offer no such test send nothing and say so.
    virtual bool TestConnection(CZR_NuboDocument* document);
    std::u16string testReport;
    // The connection test's reports, from the string table.
    static constexpr unsigned kTestMoveSent = 62021;
    static constexpr unsigned kTestStatusAnswered = 62022;
    static constexpr unsigned kTestNotOpened = 62023;
    static constexpr unsigned kTestNotWritten = 62024;
    static constexpr unsigned kTestNoAnswer = 62025;
    static constexpr unsigned kTestNotOffered = 62026;
    void SetTestReport(unsigned textId);
    virtual void HookD() {}
    virtual void HookE() {}
    virtual bool LoadFirmware(const FilePath* /*file*/) { return false; }
    virtual bool UploadFirmware() { return false; }
    virtual bool DrawCalibrationCross() { return false; }
    virtual void GetLimitsA(int32_t* a, int32_t* b);
    virtual void GetLimitsB(int32_t* a, int32_t* b);
    virtual bool HookF() { return true; }
    virtual void SetMatLoaded(bool) {}
    virtual bool LoadMat() { return false; }
    virtual bool HookG() { return false; }
    virtual bool HookH() { return false; }
    virtual bool LaserOn(int32_t) { return false; }
    virtual bool LaserOff(int32_t) { return false; }
    virtual bool ResetDevice() { return false; }
    virtual bool SetMaterialSize(int32_t, int32_t) { return false; }
    virtual void TerminateAndFlush() {}
    virtual void ApplyConnectionParams() {}
    virtual void PrepareJob() {}
    virtual bool SendPaths(CZR_NuboProgress* /*progress*/) { return false; }
    // The builder the cutter's settings call for (HPGL, generic, Graphtec, eCraft or plug-in).
    virtual CZR_NuboCommandBuilderBase* CreateCommandBuilder();
    // Left, top, right, bottom of the job in device units.
    virtual void GetJobBounds(double out[4]);
    virtual void ComputeOrigin();
    virtual void AdjustOriginForMarks() {}
    virtual void SetupCopies();
    // Mirrors the built commands as the cut job asks.
    virtual void FinishCommands();

    // The continuous jogs of this driver; none in the base.
    virtual CZR_NuboContinuousJog* GetContinuousJog() { return nullptr; }

    // The current model's settings of the driver's cutter, or null.
    CZR_NuboCutterSettings* GetSettings() const;
    // The cancel flag of the running job's progress, set from the user-interface thread.
    bool IsCancelled() const;
    // Pauses the job thread through the driver clock; false when a cancel cut it short.
    bool Sleep(int milliseconds) const;
    // The log line when there is a log.
    void LogLine(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    // Points the log at the brand's file for a new job and gives it to the finder.
    void StartJobLog(const char16_t* brandWord);
    // Opens the output file with the extension ".plt" for writing; false (status 12, logged) when
    // it cannot be opened.
    bool OpenOutputFile();
    void CloseOutputFile();
    // Number of built commands of the builder (0 without one).
    int32_t BuiltCommandCount() const;

    int32_t crossX = 0;
    int32_t crossY = 0;
    int32_t crossOffsetX = 0;
    int32_t crossOffsetY = 0;
    int32_t jogPositionX = 0;
    int32_t jogPositionY = 0;
    CZR_NuboCutter* cutter = nullptr;
    int32_t jobMode = 0;
    CZR_NuboProgress* progress = nullptr;
    CZR_NuboDocument* document = nullptr;
    CZR_NuboCutPass* cutPass = nullptr;
    CZR_NuboCutJob* cutJob = nullptr;
    std::unique_ptr<CZR_NuboLocalNetworkCommand_CutJob> remoteRequest;
    CZR_NuboUsb_Base* finder = nullptr;
    std::unique_ptr<CZR_NuboCommandBuilderBase> builder;
    std::unique_ptr<FilePath> outputFilePath;
    FILE* outputFile = nullptr;
    double bladeOffset = 0.0;
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t lastX = 0;
    int32_t lastY = 0;
    int32_t positionX = 0;
    int32_t positionY = 0;
    int32_t copyOffsetX = 0;
    int32_t copyOffsetY = 0;
    int32_t copyStepX = 0;
    int32_t copyStepY = 0;
    int32_t copyColumns = 1;
    int32_t copyRows = 1;
    int32_t minX = 0;
    int32_t maxX = 0;
    int32_t minY = 0;
    int32_t maxY = 0;
    int32_t status = kStatusOk;
    int32_t moveSpeed = 1;
    int32_t cutSpeed = 1;
    int32_t cutPressure = 1;
    int32_t scorePressure = 1;
    uint8_t sending = 0;
    uint8_t opened = 0;
    uint8_t regMarkMode = 0;
    uint8_t laserMode = 0;
    uint8_t positionRelative = 0;
    uint8_t userFlag = 0;
    uint8_t pierceMode = 0;
    uint8_t commandsBegun = 0;
    uint8_t isLocalNetwork = 0;
    std::unique_ptr<CZR_NuboLocalNetworkCommand> auxObject;
    CZR_Device* networkTransport = nullptr;
    CZR_Device* rawPrinterTransport = nullptr;
    CZR_NuboLog* log = nullptr;
    uint8_t bleConnection = 0;
    int32_t pace1 = 20;
    int32_t pace2 = 20;
    int32_t pace3 = 20;
    double paceBase = 1.0;
    double paceExponent = 0.0;
    int32_t chunkSize = 32;
    uint8_t bufferOutput = 0;
    int32_t pacingMs = 10;

protected:
    // The extent of what the pen writers sent (minX to maxY); the first point sets it.
    void TakeIntoExtent(int32_t x, int32_t y);
    // Copies the first tool's move speed, cut speed and pressure.
    void TakeToolValues();
    // Takes the finder's network and raw-printer transports once the connection is open.
    void RememberTransports();
    // The job-record fields without judging them (both job entries start with it).
    void TakeJobRecord(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress);

    int32_t m_extentPoints = 0;
};

// Rounds half away from zero to an int, clamped to the int range.
int32_t RoundToDevice(double value);
// Truncates toward zero, clamped to the int range; 0 for NaN. Inline: a stream of a large job
// truncates every coordinate of every point.
inline int32_t TruncateToDevice(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}
