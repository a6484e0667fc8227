#pragma once
// The slot bodies that several HPGL-family brands share. Each brand driver derives from this class
// and points its slots at the bodies it uses, so a body is written once and keeps its own texts.
// The bodies are defined beside the brand that first needed them: the AM.CO.ZA file holds the
// mark search with "TB26", the cross, the jogs and the laser-offset move; the AnaGraph file the
// write-all flush, the calibration move and the travel wait of the crosses; NuboDeviceHpglBodies.cpp
// the bodies no one brand holds (the sensor mark search and its five-field reply, the page end of
// the sensor cutters, the test-cut opening, the "CHECK;" cross, the block flush and the firmware
// reader and upload).

#include "devices/base/NuboDeviceHpgl.h"

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>

class CZR_NuboDeviceHpglBodies : public CZR_NuboDeviceHpgl {
public:
    // The DM/PL coordinate unit ("EC" and its code) that matches a model's steps an inch, so the
    // cutter reads the numbers in the unit they were counted in: "EC1" 0.001 inch, "EC5" 0.005
    // inch, "ECM" 0.1 mm, "ECN" 0.025 mm (1016 an inch, and the choice for any other count).
    static const char* DmplUnit(int32_t stepsPerInch);
    // HP-GL has no unit to declare: its plotter unit is 0.025 mm, 1016 an inch.
    static constexpr int32_t kHpglStepsPerInch = 1016;
    // How a pen writer treats its point.
    struct PenRule {
        // A pen-down point within this many units of the last one (in x and in y) is dropped.
        int32_t threshold = kPenDownThreshold;
        // In pierce mode every pen-down point is sent.
        bool pierceSendsAll = false;
        // A pen-up point enters the extent of what was sent.
        bool upTakesExtent = false;
        // The command goes after what is pending instead of in its place.
        bool append = false;
        // The pen-down and pen-up commands are flushed forced.
        bool forceDown = true;
        bool forceUp = true;
    };

    void MoveHead(int32_t x, int32_t y) override { PenUp(x, y); }
    void JogYPlus(int32_t stepIndex) override { JogBodyYPlus(stepIndex); }
    void JogYMinus(int32_t stepIndex) override { JogBodyYMinus(stepIndex); }
    void JogXPlus(int32_t stepIndex) override { JogBodyXPlus(stepIndex); }
    void JogXMinus(int32_t stepIndex) override { JogBodyXMinus(stepIndex); }

    // What is pending, the end text after it, written.
    void TerminateWithEndText()
    {
        AppendEnd();
        Flush();
    }

    // The flush a pen writer calls; the brands whose flush has a force argument take it here.
    virtual void FlushPen(bool /*force*/) { Flush(); }

    // "TB26": sends the expected mark distances and waits for the cutter to find them.
    bool ReadRegMarksTB26(CZR_NuboRegMarksBase* marks);
    // A cross of 400 units around the last position at the cutter's speed for 300.
    bool DrawCrossAtLastPosition();
    // The cross of the Orvane models by model position, at the cross offset from the last
    // position: some lift back to where they were, TC wraps it in its DMPL preamble.
    bool DrawCrossByModelPosition();
    // The test cut of the DMPL file route and AM.CO.ZA: find and open with a log of its own, the
    // texts one by one, a pause, close.
    bool TestCutWithTexts(CZR_NuboDocument* testDocument, std::initializer_list<std::string> texts);
    // The head by the model's laser offset from the point.
    void MoveHeadByLaserOffset(int32_t x, int32_t y);

    // Everything pending in pieces of 64 bytes and one 10 ms pause, whatever the force.
    void FlushWriteAll();
    // The head to the point corrected by the program's calibration offset.
    void MoveHeadByCalibration(int32_t x, int32_t y);
    // Everything pending in one write (a short write is offered again a bounded number of times),
    // then a pause when pauseMs > 0; the buffer is empty afterwards.
    void FlushOneWrite(int pauseMs);
    // The origin moved back by the program's calibration offset (print-and-cut jobs).
    void OriginBackByCalibration();
    // Sleeps while the head travels home from (cx, cy) at the cutter's speed for the job's
    // cutting-speed value, plus extraMs; bounded and cut short by a cancel.
    void WaitForTravelHome(int32_t cx, int32_t cy, double extraMs);
    // The same at mmPerSecond, the travel time stretched by slowdown; an unknown or zero speed
    // counts as the slowest, and the wait never passes kLongestTravelWaitMs.
    void WaitForTravel(int32_t cx, int32_t cy, double mmPerSecond, double slowdown, double extraMs);

    // The mark positions M1, M2 and M4 as the distances the searches send: M2.x - M1.x and
    // M4.y - M2.y; false when the marks keep no positions.
    static bool MarkDistances(CZR_NuboRegMarksBase* marks, int32_t* dX, int32_t* dY);
    // The program's cut correction and the marks' measured positions back to nothing measured.
    static void ResetMarkState(CZR_NuboRegMarksBase* marks);

    // How a DMPL-family job runs.
    struct DmplJobStyle {
        // The brand word of the log file; null: no log file of its own.
        const char16_t* logWord = nullptr;
        // The piece size once the cutter is open; 0 keeps the driver's.
        int32_t chunk = 0;
        bool takeToolValues = false;
        // The local-network and raw-printer transports are taken and a peer is waited for.
        bool remote = true;
        bool logOpenFailure = true;
        bool pauseAllowed = false;
        bool endPause = true;
        std::string start = ";:H A L0 ECN U ";
        // Runs after the start text (a brand's mark command).
        std::function<void()> afterStart;
        // Runs once the cutter is open, before the start text.
        std::function<void()> beforeStart;
    };

    // Bounds of a mark reply: characters of one field, bytes in all, reads that bring nothing
    // (each followed by a short pause) before the cutter counts as silent.
    static constexpr size_t kLongestReplyField = 40;
    static constexpr size_t kLongestReply = 1024;
    static constexpr int kEmptyReadLimit = 300;
    static constexpr int kEmptyReadPauseMs = 10;
    // Reads the reply to a mark read request into its five fields (each with its "!"); false on
    // "@", an over-long field or reply, a silent cutter or a cancel. The reply ends at the fifth
    // field's ";": what follows it in the same read is not part of it.
    bool ReadMarkReply(std::string fields[5]);
    // The sensor's mark search: the cut correction reset, then head and the distances of marks 2,
    // 3 and 4 from mark 1 ("!2:%d,%d;" ...), turned with the page; flushed. False when the marks
    // keep no positions.
    bool SendSensorMarkSearch(const char* head, CZR_NuboRegMarksBase* marks);
    // The reply of five fields after a mark read request: four positions measured against the
    // material's far edge and "!OK"; they fill the measured marks by the page's turn. False on a
    // failed reply, another fifth field or a position that does not parse.
    bool ReadSensorMarks(CZR_NuboRegMarksBase* marks);

    // The end of the sensor cutters: only once per begin and with a transport, "U0,0;!PG; " with
    // the return flag, else "!PG; ".
    void EndCommandsWithPageEnd(int32_t flags);
    // The jog bodies of the cutters whose jogs open the command sequence first.
    void JogBegunYPlus(int32_t stepIndex)
    {
        BeginOnce();
        JogBodyYPlus(stepIndex);
    }
    void JogBegunYMinus(int32_t stepIndex)
    {
        BeginOnce();
        JogBodyYMinus(stepIndex);
    }
    void JogBegunXPlus(int32_t stepIndex)
    {
        BeginOnce();
        JogBodyXPlus(stepIndex);
    }
    void JogBegunXMinus(int32_t stepIndex)
    {
        BeginOnce();
        JogBodyXMinus(stepIndex);
    }
    void BeginOnce()
    {
        if (!commandsBegun) {
            BeginCommands();
            commandsBegun = 1;
        }
    }

    // The calibration cross of the cutters that draw it themselves: "CHECK;".
    bool DrawCheckCross();
    // "SLN;" or "SLF;" on the brand's models 4 and 5 (the laser models); nothing on the others.
    bool SwitchLaserOfModels45(bool on);
    // The flush of the cutters that take blocks of 64 bytes: nothing unless forced or more than
    // `above` bytes are pending; then everything in blocks, the next starting where the cutter
    // stopped, and one 10 ms pause.
    void FlushBlocksAbove(bool force, size_t above);

    // A firmware file split into its header (from the "PGZINGA" marker to the first ";" of the
    // first ";;" after it) and its body (from two bytes before the first "P" after that pair to
    // the end of the file).
    struct FirmwareImage {
        std::string path;
        size_t headerStart = 0;
        std::string header;
        size_t bodyStart = 0;
        std::string body;
    };
    // Files above this size are refused before anything is read into memory.
    static constexpr size_t kLongestFirmware = 16u << 20;
    // Splits the bytes; false without marker, without ";;" after it, with ";;" (and any further
    // ";") running to the end, or without a "P" after the pair.
    static bool SplitFirmware(const std::string& bytes, FirmwareImage& image);
    // Reads and splits the file; false for no path, an unreadable or over-long file or a file that
    // does not split. The image is left unchanged on failure.
    static bool ReadFirmwareFile(const FilePath* file, FirmwareImage& image);
    // How a cutter takes a firmware upload.
    struct FirmwareHandshake {
        // Reads (each after a 20 ms pause) that wait for "PGREADY" after a header write.
        int readyReads = 10;
        // Reads (each after a 20 ms pause) that wait for "PGOK" after the body.
        int ackReads = 10;
        // The wait for "PGOK" ends after a read that brought a ";".
        bool ackEndsAtSemicolon = true;
    };
    // Up to 100 header writes, each answered by "PGREADY" or tried again; the body in blocks of
    // 64 bytes with 10 ms after each (more than 100 short blocks fail); then "PGOK". Replies
    // lose a leading 0x11 0x60 and their zero bytes; reply keeps the last of them. A cancel ends
    // the upload with false.
    bool SendFirmware(const FirmwareImage& image, const FirmwareHandshake& handshake, std::string& reply);

    // Takes the document (and, without a cutter, the active one), finds and opens the cutter for a
    // test cut and takes its network transport; status 19 when it cannot be found or opened.
    bool OpenForTestCut(CZR_NuboDocument* testDocument);
    // A test cut of moves only: the cutter opened for it, the start text `start` puts in the
    // buffer, each move sent on its own, the end text, then the pause a test cut leaves the cutter
    // before it is closed. False when the cutter cannot be opened.
    bool RunTestMoves(CZR_NuboDocument* testDocument, const std::function<void()>& start,
                      std::initializer_list<const char*> moves);

    // The job was cancelled while its paths went out.
    static constexpr int32_t kStatusCancelled = 6;
    // The longest travel wait a cross may take.
    static constexpr double kLongestTravelWaitMs = 60000.0;

protected:
    // The job of the drivers without log file and output file: find, build, open, the start text
    // that start makes (after the tool values are taken), the paths; remote hands the job to a
    // local-network peer too.
    bool RunPlainJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress, bool remote,
                     const std::function<std::string()>& start);
    // The job of the drivers that may write a ".plt" file instead: log, intake, the output file or
    // the cutter (reopened when open), printer-sized pieces, the marks when the model reads them
    // itself, the start text, the paths, close.
    // The piece size of the job that may go to a file, on the finder's transport.
    virtual int32_t PlotFileJobChunkSize() const;
    bool RunPlotFileJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress, const char16_t* logWord,
                        const char* start);
    // The job of the DMPL family: log, intake, find, build, open, start text, paths, close.
    bool RunDmplJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress, const DmplJobStyle& style);
    // The path walk of the drivers that know only the geometric commands: a remote request's texts
    // (then false: nothing more to send), else the built commands once per copy (or once), with
    // path points through pathCoordinate and the rest truncated; a cancel gives status 6. True
    // when the end move is to follow; the copy offsets and the origin are back at 0.
    bool SendGeometricCopies(int32_t (*pathCoordinate)(double), bool copies, bool honourCancel);
    void WalkGeometricCommands(const CZR_NuboHpglCommandList& list, int32_t (*pathCoordinate)(double),
                               bool honourCancel);
    void WritePenUp(int32_t x, int32_t y, const char* head, const char* tail, const PenRule& rule);
    void WritePenDown(int32_t x, int32_t y, const char* head, const char* tail, const PenRule& rule);
    // The piece size for a print-queue transport (96) or a raw print transport (480), else plain.
    int32_t PrinterChunkSize(int32_t plain) const;
    // Whether the page of the job lies turned (its mat taller than wide).
    bool PageTurned() const;
    // The cross of the bodies: (cx, cy) is its centre, the head ends at (endX, endY).
    void CrossAround(int32_t cx, int32_t cy, int32_t endX, int32_t endY);
};
