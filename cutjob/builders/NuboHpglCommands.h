#pragma once
// The command objects of the HPGL family and the drag-knife compensation values they are finished
// with. The HPGL-family and Pazzles drivers read a builder's list in order and switch on each
// command's kind number; coordinates are device units, never rounded here.

#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboObject;

// A point of a cut path: its position and the pass marker put on it by MarkPassStart.
struct CutPathPoint {
    static constexpr uint32_t kFlagPassStart = 0x1;

    double x = 0.0;
    double y = 0.0;
    uint32_t markerFlags = 0;
    int32_t markerValue = 0;
};

class CZR_NuboHpglCommand {
public:
    enum Kind : int32_t {
        kMove = 1,
        kCutPath = 2,
        kCutLine = 3,
        kCutCurve = 4,
        kCutLineStart = 5,
        kCutLineContinue = 7,
        kStartCut = 9,
        kCutActionDraw = 11,
        kCutActionCut = 12,
        kCutActionScore = 13,
        kCutBeginBlackout = 14,
        kCutEndBlackout = 15,
        kCutBeginPierce = 16,
        kCutEndPierce = 17,
        kSetColor = 18,
        kEngraveImage = 19,
        kToolIndex = 20,
        kSetZDepth = 21,
        kMultiCutPass = 22,
        kCutActionFlexCut = 23,
    };

    virtual ~CZR_NuboHpglCommand() = default;
    virtual int32_t GetKind() const = 0;
};

// Commands without fields differ only in their kind.
template <int32_t K> class HpglPlainCommand : public CZR_NuboHpglCommand {
public:
    static constexpr int32_t kKind = K;
    int32_t GetKind() const override { return K; }
};

// Commands that carry one 32-bit value.
template <int32_t K> class HpglValueCommand : public CZR_NuboHpglCommand {
public:
    static constexpr int32_t kKind = K;
    explicit HpglValueCommand(int32_t v = 0) : value(v) {}
    int32_t GetKind() const override { return K; }
    int32_t value = 0;
};

class CZR_NuboHpglCommandMove : public CZR_NuboHpglCommand {
public:
    static constexpr int32_t kKind = kMove;
    CZR_NuboHpglCommandMove(double px = 0.0, double py = 0.0) : x(px), y(py) {}
    int32_t GetKind() const override { return kKind; }
    double x = 0.0;
    double y = 0.0;
};

// One path gathered from lines and curves: the raw points as they came (curves flattened) and the
// finished points the drivers send, after re-seating, overcut and blade offset.
class CZR_NuboHpglCommandCutPath : public CZR_NuboHpglCommand {
public:
    static constexpr int32_t kKind = kCutPath;
    int32_t GetKind() const override { return kKind; }
    std::vector<CutPathPoint> finishedPoints;
    std::vector<CutPathPoint> rawPoints;
    bool closed = false;
    bool pierce = false;
};

class CZR_NuboHpglCommandCutLine : public CZR_NuboHpglCommand {
public:
    static constexpr int32_t kKind = kCutLine;
    int32_t GetKind() const override { return kKind; }
    CutPathPoint start;
    CutPathPoint end;
};

class CZR_NuboHpglCommandCutCurve : public CZR_NuboHpglCommand {
public:
    static constexpr int32_t kKind = kCutCurve;
    int32_t GetKind() const override { return kKind; }
    CutPathPoint points[4];
    std::vector<CutPathPoint> flattenedPoints;
};

// The swivel before a path: the blade tip stands at the centre while the holder turns from the
// old direction (start) to the new one (end).
class CZR_NuboHpglCommandCutLineStart : public CZR_NuboHpglCommand {
public:
    static constexpr int32_t kKind = kCutLineStart;
    int32_t GetKind() const override { return kKind; }
    // Fills the arc points from start to end around the centre in 20-degree steps, end included.
    void Init(const CutPathPoint& from, const CutPathPoint& to, const CutPathPoint& around, double r);
    CutPathPoint start;
    CutPathPoint end;
    CutPathPoint centre;
    double radius = 0.0;
    std::vector<CutPathPoint> arcPoints;
};

class CZR_NuboHpglCommandCutLineContinue : public CZR_NuboHpglCommand {
public:
    static constexpr int32_t kKind = kCutLineContinue;
    int32_t GetKind() const override { return kKind; }
    std::vector<CutPathPoint> points;
};

class CZR_NuboHpglCommandEngraveImage : public CZR_NuboHpglCommand {
public:
    static constexpr int32_t kKind = kEngraveImage;
    explicit CZR_NuboHpglCommandEngraveImage(CZR_NuboObject* object = nullptr) : image(object) {}
    int32_t GetKind() const override { return kKind; }
    CZR_NuboObject* image = nullptr; // not owned
};

using CZR_NuboHpglCommandStartCut = HpglPlainCommand<CZR_NuboHpglCommand::kStartCut>;
using CZR_NuboHpglCommandCutActionDraw = HpglPlainCommand<CZR_NuboHpglCommand::kCutActionDraw>;
using CZR_NuboHpglCommandCutActionCut = HpglPlainCommand<CZR_NuboHpglCommand::kCutActionCut>;
using CZR_NuboHpglCommandCutActionScore = HpglPlainCommand<CZR_NuboHpglCommand::kCutActionScore>;
using CZR_NuboHpglCommandCutBeginBlackout = HpglPlainCommand<CZR_NuboHpglCommand::kCutBeginBlackout>;
using CZR_NuboHpglCommandCutEndBlackout = HpglPlainCommand<CZR_NuboHpglCommand::kCutEndBlackout>;
using CZR_NuboHpglCommandCutBeginPierce = HpglPlainCommand<CZR_NuboHpglCommand::kCutBeginPierce>;
using CZR_NuboHpglCommandCutEndPierce = HpglPlainCommand<CZR_NuboHpglCommand::kCutEndPierce>;
using CZR_NuboHpglCommandCutActionFlexCut = HpglPlainCommand<CZR_NuboHpglCommand::kCutActionFlexCut>;
using CZR_NuboHpglCommandSetColor = HpglValueCommand<CZR_NuboHpglCommand::kSetColor>;
using CZR_NuboHpglCommandToolIndex = HpglValueCommand<CZR_NuboHpglCommand::kToolIndex>;
using CZR_NuboHpglCommandSetZDepth = HpglValueCommand<CZR_NuboHpglCommand::kSetZDepth>;
using CZR_NuboHpglCommandMultiCutPass = HpglValueCommand<CZR_NuboHpglCommand::kMultiCutPass>;

// The commands in emission order with the blade-tracking state that carries from path to path.
struct CZR_NuboHpglCommandList {
    std::vector<std::unique_ptr<CZR_NuboHpglCommand>> commands;
    CZR_NuboHpglCommand* previousCommand = nullptr;
    // The last two finished points of the last finished path: the blade points from the first
    // to the second, +y before any path.
    CutPathPoint bladePoint{0.0, 0.0, 0, 0};
    CutPathPoint bladeDirectionPoint{0.0, 1.0, 0, 0};
    int32_t finishedPathCount = 0;
    double endDirection = 0.0; // [0, 360)
    int32_t currentTool = 0;
};

// Drag-knife compensation of one tool.
struct HpglToolCompensation {
    double bladeOffset = 28.0;
    double overcutLength = 56.0;
    bool overcutOn = true;
    bool offsetOn = true;
};

// What the HPGL drivers fill from the current model's settings before a job. A builder works from
// its own copy taken when its job begins, so a later change never reaches a build under way.
struct HpglCompensationParameters {
    HpglToolCompensation tools[2];
    int32_t overcutMode = 0; // 1 extends both ends; any other value re-traces closed paths
    int32_t flatteningStep = 40; // 50 low, 40 normal, 20 high curve resolution
};

// The program-wide record; both calls lock, so a driver thread and the user-interface thread may
// use them at the same time.
HpglCompensationParameters GetHpglCompensationParameters();
void SetHpglCompensationParameters(const HpglCompensationParameters& parameters);
