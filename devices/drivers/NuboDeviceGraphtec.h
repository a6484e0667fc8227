#pragma once
// The Graphtec driver, and the operations it shares with every Silhouette-family driver: the
// connection the blade-jog and test-cut dialogs keep open, the jogs, speed and force, the mark
// search with the cutter's own sensor and the waits for its answers. The craft cutters speak
// ETX-terminated commands with the y coordinate first, in steps of 1/508 inch; the Graphtec driver
// also speaks HPGL emulation and GP-GL, chosen per model.

#include "devices/base/NuboDevice.h"
#include "devices/finder/NuboUsbBrands.h"

#include <chrono>
#include <string>

class CZR_DeviceCommSettings;
class CZR_NuboCutterSettingsToolData;
class CZR_NuboRegMarksBase;

// The operations the Graphtec and Silhouette-family drivers add to the driver base, with the
// bodies most of them share. The jogs are the base's continuous jogs, which the blade pad drives.
class CZR_NuboDeviceCraftCutter : public CZR_NuboDevice, public CZR_NuboContinuousJog {
public:
    static constexpr char kEtx = '\x03';
    // Jog direction codes.
    static constexpr int kJogLeft = 8;
    static constexpr int kJogRight = 4;
    static constexpr int kJogUp = 2;
    static constexpr int kJogDown = 1;
    static constexpr int kJogStop = 0;
    // A cancelled job.
    static constexpr int32_t kStatusCancelled = 6;

    virtual bool OpenPort(const CZR_DeviceCommSettings& commSettings);
    virtual bool ClosePort();
    virtual bool WriteBytes(const uint8_t* bytes, int length, int* written);
    virtual bool ReadBytes(uint8_t* buffer, int maximum, int* read);
    // Speed, force and "FH" while connected; answers false as the dialogs expect.
    virtual bool TestTool();
    bool JogLeft() override;
    bool JogRight() override;
    bool JogUp() override;
    bool JogDown() override;
    bool JogStop() override;
    virtual void SetSpeed(int value) { speed = value; }
    virtual void SetForce(int value) { force = value; }
    virtual bool SearchMarks(int flags) = 0;
    // Polls the status query until the cutter answers '0'; false on cancel, silence past the
    // reply time limit or a connection that fails.
    virtual bool WaitReady();
    virtual bool WaitMarkResult(int which) = 0;
    virtual void BuildInit() = 0;
    virtual void BuildEnd() = 0;

    bool Close() override;
    CZR_NuboContinuousJog* GetContinuousJog() override { return this; }
    // The status query, which every craft cutter answers ('0' when ready).
    bool TestConnection(CZR_NuboDocument* document) override;
    // How long the connection test waits for the answer.
    int testReplyLimitMs = 3000;

    // Appends the text; with the terminator, ETX follows it.
    void Append(const std::string& text) { commandBuffer += text; }
    void AppendCommand(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AppendText(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Writes the whole buffer and empties it; false when it was not written whole.
    bool SendBuffer();
    // Pen-down points run on without a terminator while they follow each other; the command
    // summary ends every command with ETX, so the run is ended before whatever comes next.
    void EndDownRun()
    {
        if (downRunOpen)
            commandBuffer += kEtx;
        downRunOpen = false;
    }

    std::string commandBuffer;
    int speed = 5;
    int force = 15;
    int jogCount = 0;
    bool marksShown = false;
    // A pen-down run is open in the buffer.
    bool downRunOpen = false;
    int matHeightSteps = 0;
    int matWidthSteps = 0;
    // How long a wait for the cutter's answer may last, and the pause between its polls.
    int replyTimeLimitMs = 120000;
    int readyPollMs = 100;

protected:
    CZR_NuboDeviceCraftCutter() = default;

    // The three packets of a jog (0x1B 0x00 code, the status query, "FG"); counted when asked.
    virtual bool Jog(int code, bool count);
    // The mat sides of the job's document in steps (first side, second side).
    void TakeMatSize();
    // The model's first tool, or null.
    CZR_NuboCutterSettingsToolData* FirstTool() const;
    // "FC0" for a pen in the first tool of a page's job, else "FC18", with ETX.
    void AppendToolHolder();
    // Speed and force from the first tool.
    void TakeSpeedAndForce();

    // A bounded wait: ends on cancel and after the reply time limit, counting both the driver
    // clock's pauses and the time the reads took.
    class ReplyWait {
    public:
        explicit ReplyWait(const CZR_NuboDeviceCraftCutter& device);
        // Pauses; false when the wait has to end.
        bool Pause(int milliseconds);

    private:
        const CZR_NuboDeviceCraftCutter& m_device;
        std::chrono::steady_clock::time_point m_start;
        long long m_paused = 0;
    };
};

class CZR_NuboDeviceGraphtec : public CZR_NuboDeviceCraftCutter {
public:
    enum Language { kHpgl, kGpgl, kCraft };

    CZR_NuboDeviceGraphtec();
    ~CZR_NuboDeviceGraphtec() override;

    bool FindDevice() override;
    bool Connect(CZR_NuboDocument* page, CZR_NuboProgress* jobProgress) override;
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    // In HP-GL and GP-GL a move with the tool up and back (neither has a status query every
    // model answers); in the craft commands the status query.
    bool TestConnection(CZR_NuboDocument* document) override;
    bool ReadRegMarks(CZR_NuboRegMarksBase* marks) override;
    void AdjustOriginForMarks() override;

    bool SearchMarks(int flags) override;
    bool WaitMarkResult(int which) override;
    void BuildInit() override;
    void BuildEnd() override;

    bool BuildJob(CZR_NuboProgress* jobProgress);
    bool SendJob(CZR_NuboProgress* jobProgress);
    void PenUpTo(int32_t x, int32_t y);
    void PenDownTo(int32_t x, int32_t y);
    Language CurrentLanguage() const;

    CZR_NuboUsb_Graphtec graphtecFinder;
    int markAreaHeight = 127;
    int markAreaWidth = 127;
    int marksLeftSteps = 0;
    int marksTopSteps = 0;
    bool gpglMode = false;

private:
    // The geometry of the mat and the mark frame; false without a mark object (status 1).
    bool TakeGeometry(bool withShow);

    int m_pointsSinceMove = 0;
};
