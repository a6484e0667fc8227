#pragma once
// The base of the drivers whose cutters speak HPGL or one of its dialects. It builds the job with
// the cut-order sorter and the HPGL command builder, walks the built commands once per copy and
// turns them into pen-up and pen-down commands, keeps the pending command text in one buffer and
// writes it through the finder in paced pieces. Brand drivers replace the pen writers, their start
// and end texts and the flush rule.

#include "devices/base/NuboDevice.h"

#include <string>

struct CZR_NuboHpglCommandList;

class CZR_NuboDeviceHpgl : public CZR_NuboDevice {
public:
    // A pen-down point within this many units of the last one is not written.
    static constexpr int32_t kPenDownThreshold = 2;
    // No pen-down point yet since the last pen-up.
    static constexpr int32_t kNoPoint = -999999;
    // Short writes in a row after which a flush gives the cutter up.
    static constexpr int kWriteRetries = 20;
    // The pause after a job's last command.
    static constexpr int kEndOfJobPauseMs = 2000;

    CZR_NuboDeviceHpgl() = default;
    ~CZR_NuboDeviceHpgl() override;

    bool Close() override;
    bool FindDevice() override;
    bool Connect(CZR_NuboDocument* jobDocument, CZR_NuboProgress* jobProgress) override;
    // The family's begin string, then a quarter inch out and back with the tool up; status 19
    // when the cutter cannot be found or opened.
    bool TestConnection(CZR_NuboDocument* testDocument) override;
    bool SendPaths(CZR_NuboProgress* jobProgress) override;
    // The HPGL family's drag-knife builder.
    CZR_NuboCommandBuilderBase* CreateCommandBuilder() override;

    virtual void JogYPlus(int32_t /*stepIndex*/) {}
    virtual void JogYMinus(int32_t /*stepIndex*/) {}
    virtual void JogXPlus(int32_t /*stepIndex*/) {}
    virtual void JogXMinus(int32_t /*stepIndex*/) {}
    virtual void MoveHead(int32_t /*x*/, int32_t /*y*/) {}
    virtual void MoveHeadFromOrigin(int32_t /*x*/, int32_t /*y*/) {}
    virtual double GetUnitsPerInch() { return 1016.0; }
    // The copy walk goes down the columns of a run in Y.
    bool CopyColumnsRunAlongY() const override { return true; }
    // Sorts the pass and builds its commands, then places the job; false when nothing could be
    // built (status says why).
    virtual bool BuildJob(CZR_NuboDocument* jobDocument, CZR_NuboProgress* jobProgress);
    virtual void SetToolParams(int32_t /*speedA*/, int32_t /*speedB*/, int32_t /*pressure*/) {}
    virtual void SelectTool(int32_t /*tool*/) {}
    // The tool moves of the replace-tool guide (carriage up to a point, new tool lowered): false
    // for cutters without a tool changer.
    virtual bool MoveUpTo(int32_t /*x*/, int32_t /*y*/) { return false; }
    virtual bool LowerTool() { return false; }
    // The offset between blade and mark sensor sent to the cutter (device units); false for the
    // drivers whose cutters keep no such value.
    virtual bool SetSensorOffset(int32_t /*x*/, int32_t /*y*/) { return false; }
    virtual void PenUp(int32_t x, int32_t y);
    virtual void PenDown(int32_t x, int32_t y);
    // Every brand gives it one of the flush bodies, forced.
    virtual void Flush() {}
    virtual void AppendEnd() { outBuffer += "!PG;"; }
    virtual void FinishJob();
    // "!", a digit, ":", then two decimal numbers separated by "," and ended by ";".
    virtual bool ParseMarkReply(const char* text, int32_t* a, int32_t* b);
    virtual int32_t GetJogStep(int32_t index);
    virtual void SetActionCut() { toolAction = 1; }
    virtual void SetActionDraw() { toolAction = 2; }
    virtual void SetActionScore() { toolAction = 3; }
    virtual void SetActionFlexCut() { toolAction = 4; }
    virtual void SelectToolByNumber(int32_t) {}
    virtual void HookJ(int32_t) {}
    virtual void HookK(int32_t) {}
    // The commands the builder made, when it is one of the HPGL family; none otherwise.
    virtual const CZR_NuboHpglCommandList* GetBuiltCommands();

    // The write failed for good (status 10) or the user cancelled: nothing more is sent.
    bool StopSending() const { return IsCancelled() || m_writeFailed; }

    int32_t toolAction = 0;
    int32_t lastDownX = kNoPoint;
    int32_t lastDownY = kNoPoint;
    std::string outBuffer;
    int32_t currentTool = -1;
    int32_t penDownCount = 0;

protected:
    // The three flush bodies the brands choose from. A retries short writes and gives up after 20
    // in a row; B does the same after writing the pending text to the log; C writes whole chunks
    // with a fixed pause and the rest only when forced. Each stops before a write once the job is
    // cancelled, keeping what was not sent. False when the data did not all leave.
    bool FlushA(bool force);
    bool FlushB(bool force);
    bool FlushC(bool force);
    // Writes outBuffer through the finder in pieces, pausing after each piece when pauseMs > 0;
    // short writes are logged and retried, 20 in a row fail the job with status 10. What was
    // written leaves outBuffer.
    bool WritePieces(size_t piece, int pauseMs);
    // The whole buffer into the output file.
    bool WriteToFile();
    void FailWrite();

    // The jog bodies several brands share: a pen-up move by the jog step from the last position.
    void JogBodyYPlus(int32_t stepIndex) { PenUp(lastX, lastY + GetJogStep(stepIndex)); }
    void JogBodyYMinus(int32_t stepIndex) { PenUp(lastX, lastY - GetJogStep(stepIndex)); }
    void JogBodyXPlus(int32_t stepIndex) { PenUp(lastX + GetJogStep(stepIndex), lastY); }
    void JogBodyXMinus(int32_t stepIndex) { PenUp(lastX - GetJogStep(stepIndex), lastY); }

    // The formatted text in place of outBuffer / after it.
    void SetOut(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AppendOut(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // outBuffer becomes head, x, ",", y and tail (the pen writers' hot path, no printf).
    void SetPenText(const char* head, int32_t x, int32_t y, const char* tail);
    // The same after what outBuffer holds.
    void AppendPenText(const char* head, int32_t x, int32_t y, const char* tail);

    // The point with the copy and origin offsets added.
    int32_t SentX(int32_t x) const { return x + copyOffsetX + originX; }
    int32_t SentY(int32_t y) const { return y + copyOffsetY + originY; }

    // Sends one finished cut path; a driver that does not speak pen moves (one that writes files)
    // takes the path its own way here, with the rest of the command walk unchanged.
    virtual void SendCutPath(const class CZR_NuboHpglCommandCutPath& path);
    // Inside a blacked-out stretch of a laser job paths are not cut.
    bool SkippingPaths() const { return m_skipPaths; }
    // Sends the speed and pressure the last tool action chose, when they differ from those sent.
    void SendChangedToolValues();

    bool m_writeFailed = false;

private:
    // Sets the drag-knife compensation of both tools from the model before building.
    void SetCompensation();
    // Walks the built commands once, for one copy.
    void SendCopy(const CZR_NuboHpglCommandList& list);

    bool m_skipPaths = false;
    int32_t m_lastTool = -1;
    int32_t m_sentValues[3] = {0, 0, 0};
    int32_t m_currentValues[3] = {0, 0, 0};
};

// The base of the generic HPGL family (Roland, Tavix): it finds the cutter without resetting the
// pen state and closes the connection through its own step.
class CZR_NuboDeviceHpglGeneric : public CZR_NuboDeviceHpgl {
public:
    bool FindDevice() override;
    bool Close() override;
    virtual bool CloseConnection();
};
