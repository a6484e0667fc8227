#pragma once
// The builder of the HPGL-family and Pazzles drivers. Lines and curves of a path are gathered into
// one cut path of points (curves flattened); when the path ends it is finished for a drag knife:
// a closed path is re-seated where it best continues the blade's direction, overcut is added,
// every point is pushed forward by the blade offset with round arcs at corners, the move before
// the path is corrected to the finished start and a swivel arc turns the blade before a path that
// starts in a new direction.

#include "cutjob/builders/NuboCommandBuilderBase.h"
#include "cutjob/builders/NuboHpglCommands.h"

#include <cstddef>
#include <memory>
#include <optional>

class CZR_NuboHpglCommandBuilder : public CZR_NuboCommandBuilderBase {
public:
    // Beyond this a curve is flattened more coarsely, so a hostile curve cannot exhaust memory;
    // at the finest step it covers some 30 m of cutter travel.
    static constexpr int32_t kMaxCurvePoints = 65536;

    CZR_NuboHpglCommandBuilder() = default;
    ~CZR_NuboHpglCommandBuilder() override;

    void Clear() override;
    bool Begin() override;
    void BeginBlackout() override;
    void EndBlackout() override;
    void BeginPierce() override;
    void EndPierce() override;
    void SetColor(int32_t colour) override;
    void EngraveImage(CZR_NuboObject* image, CZR_NuboCutter* cutter) override;
    void MultiCutPass(int32_t passes) override;
    bool MarkPassStart(int32_t pass) override;
    void SetZDepth(int32_t depth) override;
    void SetToolIndex(int32_t toolIndex) override;
    void SetMaterialPreset(CZR_NuboCutMaterialPreset* preset) override;
    void CutActionDraw() override;
    void CutActionCut() override;
    void CutActionScore() override;
    void CutActionFlexCut() override;
    void Move(double x, double y) override;
    void CutLine(double x1, double y1, double x2, double y2) override;
    void CutCurve(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) override;
    void EndPath(bool closed) override;
    // Flag A flips y, flag B flips x; every coordinate touched is truncated to a whole unit.
    void Mirror(bool flagA, bool flagB, double centreX, double centreY) override;
    void MirrorAboutBounds(bool flagA, bool flagB) override;
    int32_t GetCommandCount() const override;

    // Takes a command into the list, finishing a cut path on the way. A null command is ignored.
    void AddCommand(std::unique_ptr<CZR_NuboHpglCommand> command);

    const CZR_NuboHpglCommandList& CommandList() const { return m_list; }
    double EndDirection() const { return m_endDirection; }
    int32_t TotalPoints() const { return m_totalPoints; }

    // The compensation this job is built with. Unless set here, it is the program-wide record as
    // it stands when the job's first command is added; Begin lets the next job take it again.
    void SetCompensationParameters(const HpglCompensationParameters& parameters);
    const HpglCompensationParameters& JobCompensationParameters();

protected:
    // A fresh open path; the generic family's carries its exact geometry too.
    virtual std::unique_ptr<CZR_NuboHpglCommandCutPath> NewCutPath() const;
    // Where a line or curve outside a pierce bracket passes the drop test, before its raw points
    // are taken.
    virtual void TakeExactLine(CZR_NuboHpglCommandCutPath&, double, double, double, double) {}
    virtual void TakeExactCurve(CZR_NuboHpglCommandCutPath&, const double[8]) {}
    // A builder whose values are fixed never reads the program-wide record.
    void FixCompensationParameters(const HpglCompensationParameters& parameters);

    void WidenBounds(double x, double y);

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    static constexpr size_t kPathPointsReserved = 32;

    // A fresh m_openPath with room for a typical path's points.
    void OpenCutPath();

    void FinishCutPath(CZR_NuboHpglCommandCutPath& path, const HpglToolCompensation& values);
    void CorrectStart(CZR_NuboHpglCommandCutPath& path, const HpglToolCompensation& values);

    CZR_NuboHpglCommandList m_list;
    std::unique_ptr<CZR_NuboHpglCommandCutPath> m_openPath;
    size_t m_lastTaken = kNone; // index into the open path's raw points
    double m_endDirection = 0.0;
    int32_t m_totalPoints = 0;
    std::optional<HpglCompensationParameters> m_jobParameters;
    bool m_parametersFixed = false;
};

// The finishing steps of a cut path, open to the tests and to the generic family.
namespace HpglFinishing {

// Direction of (dx, dy) in degrees, in (-180, 180] and in [0, 360).
double Direction(double dx, double dy);
double Direction360(double dx, double dy);

// Re-seats a closed path at the segment that best continues the blade angle (degrees).
void ReseatClosedPath(std::vector<CutPathPoint>& raw, double bladeAngle);
// Overcut, then blade offset, from the raw points into the finished points.
void FinishPoints(CZR_NuboHpglCommandCutPath& path, const HpglToolCompensation& values, int32_t overcutMode,
                  const CutPathPoint& bladePoint, const CutPathPoint& bladeDirectionPoint);
// The round corner from t to u around centre c, radius r, in 22-degree steps.
void InsertCornerArc(std::vector<CutPathPoint>& out, const CutPathPoint& t, const CutPathPoint& u,
                     const CutPathPoint& c, double r);

} // namespace HpglFinishing
