// Hostile geometry straight into every command builder: huge coordinates, pieces of no length,
// numbers that are not numbers, a million tiny segments and an overcut far longer than its path.
// Each finishes with a bounded number of points and commands.

#include "cutjob/builders/NuboEcraftCommandBuilder.h"
#include "cutjob/builders/NuboGenericCommandBuilder.h"
#include "cutjob/builders/NuboGraphtecCommandBuilder.h"
#include "cutjob/builders/NuboHpglCommandBuilder.h"
#include "cutjob/builders/NuboLibCutterCommandBuilder.h"

#include <gtest/gtest.h>

#include <limits>

namespace unity_BuilderHostileInputTest {

namespace {

// Makes new builders on each call, so no test sees state left in a builder by another. The list
// owns them, and the tests drive them through the base class.
std::vector<std::unique_ptr<CZR_NuboCommandBuilderBase>> EveryBuilder()
{
    std::vector<std::unique_ptr<CZR_NuboCommandBuilderBase>> builders;
    builders.push_back(std::make_unique<CZR_NuboHpglCommandBuilder>());
    builders.push_back(std::make_unique<CZR_NuboGenericCommandBuilder>());
    builders.push_back(std::make_unique<CZR_NuboGraphtecCommandBuilder>());
    builders.push_back(std::make_unique<CZR_NuboEcraftCommandBuilder>());
    builders.push_back(std::make_unique<CZR_NuboLibCutterCommandBuilder>());
    return builders;
}

// Every point a builder made, counted over its whole list.
size_t PointCount(CZR_NuboCommandBuilderBase& builder)
{
    size_t points = 0;
    // The point lists have no accessor in the base class, so the concrete type picks the branch. A
    // builder that matches no branch, such as the generic one, counts as 0 points.
    if (auto* hpgl = dynamic_cast<CZR_NuboHpglCommandBuilder*>(&builder)) {
        for (const auto& command : hpgl->CommandList().commands)
            if (command->GetKind() == CZR_NuboHpglCommand::kCutPath) {
                // The kind test above is what makes this static_cast valid. Raw and finished
                // points are added together, so a point present in both lists counts twice.
                const auto& path = static_cast<const CZR_NuboHpglCommandCutPath&>(*command);
                points += path.rawPoints.size() + path.finishedPoints.size();
            }
    } else if (auto* graphtec = dynamic_cast<CZR_NuboGraphtecCommandBuilder*>(&builder)) {
        for (const auto& command : graphtec->Commands())
            if (command->GetKind() == CZR_NuboGraphtecCommand::kCutCurve)
                points += static_cast<const CZR_NuboGraphtecCommandCutCurve&>(*command).flattenedPoints.size();
    } else if (auto* ecraft = dynamic_cast<CZR_NuboEcraftCommandBuilder*>(&builder)) {
        for (const auto& command : ecraft->Commands())
            if (command->GetKind() == CZR_NuboEcraftCommand::kCutCurve)
                points += static_cast<const CZR_NuboEcraftCommandCutCurve&>(*command).flattenedPoints.size();
    } else if (auto* plugin = dynamic_cast<CZR_NuboLibCutterCommandBuilder*>(&builder)) {
        for (const auto& command : plugin->Commands())
            if (command->GetKind() == CZR_NuboLibCutterCommand::kCutCurve)
                points += static_cast<const CZR_NuboLibCutterCommandCutCurve&>(*command).flattenedPoints.size();
    }
    return points;
}

} // namespace

TEST(BuilderHostileInput, HugeCurvesAreFlattenedInBoundedPoints)
{
    HpglCompensationParameters parameters;
    parameters.flatteningStep = 20;
    for (auto& builder : EveryBuilder()) {
        SCOPED_TRACE(typeid(*builder).name());
        builder->Begin();
        // Only the HPGL builder takes these parameters. They are set after Begin and before the
        // first Move, the same order as in the last test.
        if (auto* hpgl = dynamic_cast<CZR_NuboHpglCommandBuilder*>(builder.get()))
            hpgl->SetCompensationParameters(parameters);
        builder->Move(0, 0);
        builder->CutCurve(0, 0, 1e9, -1e9, -1e9, 1e9, 1e9, 1e9);
        // Squaring 1e300 overflows a double to infinity, so a length worked out from squares is
        // infinite here, and a step count derived from it needs a cap. The curve ends at 0,0,
        // where the path began, so the path closes exactly.
        builder->CutCurve(1e9, 1e9, 1e300, 1e300, -1e300, 1e300, 0, 0);
        builder->EndPath(true);
        builder->MirrorAboutBounds(true, true);
        // The bound is 524288 points for the two curves together, and it is checked after
        // mirroring, so points added by that step would count too.
        EXPECT_LE(PointCount(*builder), 8u * 65536u);
    }
}

TEST(BuilderHostileInput, PiecesOfNoLengthAndNotANumber)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (auto& builder : EveryBuilder()) {
        SCOPED_TRACE(typeid(*builder).name());
        builder->Begin();
        // The same input runs twice: first as a plain path, then between BeginPierce and
        // EndPierce.
        for (int pierce = 0; pierce < 2; ++pierce) {
            if (pierce)
                builder->BeginPierce();
            builder->Move(5, 5);
            // Gives 2000 pieces that start and end at 5,5, with a pass mark after each pair, so
            // every mark falls on the same spot.
            for (int i = 0; i < 1000; ++i) {
                builder->CutLine(5, 5, 5, 5);
                builder->CutCurve(5, 5, 5, 5, 5, 5, 5, 5);
                builder->MarkPassStart(i);
            }
            builder->EndPath(true);
            // Ordered comparisons with NaN are false, so a loop that waits for a distance to drop
            // below a limit would not stop on these values. A start at NaN also never equals the
            // end point, even though the path is ended as closed.
            builder->Move(nan, 0);
            builder->CutLine(nan, 0, 10, inf);
            builder->CutCurve(0, 0, nan, nan, inf, -inf, 100, 100);
            builder->CutLine(100, 100, 0, 0);
            builder->EndPath(true);
            if (pierce)
                builder->EndPierce();
        }
        builder->MirrorAboutBounds(true, false);
        // Here the mirror axis itself is not a number or is infinite, unlike the call above, which
        // takes its axis from the bounds of the points.
        builder->Mirror(false, true, nan, inf);
        EXPECT_LE(PointCount(*builder), 3u * 65536u);
        // Bad input must not leave the builder stuck: it has to accept a new job afterwards.
        EXPECT_TRUE(builder->Begin());
    }
}

TEST(BuilderHostileInput, AMillionTinySegments)
{
    for (auto& builder : EveryBuilder()) {
        SCOPED_TRACE(typeid(*builder).name());
        builder->Begin();
        builder->Move(0, 0);
        double x = 0;
        for (int i = 0; i < 1000000; ++i) {
            const double step = (i % 2) ? 0.5 : 1.5; // half of them under the drop threshold
            // The end's y runs through 0, 0.25 and 0.5 while each start has y 0, so some pieces do
            // not join. For i = 1 the piece goes from 1.5,0 to 2,0.25, and the next one starts at
            // 2,0. The steps are exact in binary, so x reaches 1000000 without rounding.
            builder->CutLine(x, 0, x + step, (i % 3) * 0.25);
            x += step;
        }
        builder->EndPath(true);
        // Allows four points for each segment, so the output may grow with the input but not
        // faster.
        EXPECT_LE(PointCount(*builder), 4000000u);
        builder->Clear();
        EXPECT_EQ(builder->GetCommandCount(), 0);
    }
}

TEST(BuilderHostileInput, OvercutFarLongerThanItsPath)
{
    for (double overcut : {1e12, 1e300, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(overcut);
        // The overcut is set outside the builder and outlasts it, so it is set before each builder
        // is made and put back after the loop. The checks in the loop are EXPECTs, so a failed one
        // still reaches that reset.
        SetEcraftOvercut({true, overcut});
        CZR_NuboEcraftCommandBuilder builder;
        builder.Move(0, 0);
        // The three sides are 3, about 3.61 and 2 long, about 8.61 in all. An overcut of 1e12
        // would need more than 100 billion laps, and taking 8.61 from infinity never brings it
        // down.
        builder.CutLine(0, 0, 3, 0);
        builder.CutLine(3, 0, 0, 2);
        builder.CutLine(0, 2, 0, 0);
        builder.EndPath(true);
        // The 4 covers one move and three lines; what lies beyond it is overcut, capped by the
        // builder's own constant.
        EXPECT_LE(builder.GetCommandCount(), 4 + CZR_NuboEcraftCommandBuilder::kMaxOvercutPieces);
        // A closed path of no length is not walked round for ever.
        builder.Move(7, 7);
        builder.CutLine(7, 7, 7, 7);
        builder.CutLine(7, 7, 7, 7);
        builder.EndPath(true);
    }
    SetEcraftOvercut({});

    // The HPGL re-trace covers a closed path at most once, whatever the overcut.
    HpglCompensationParameters parameters;
    parameters.tools[0] = {28.0, 1e300, true, false};
    CZR_NuboHpglCommandBuilder hpgl;
    hpgl.Begin();
    hpgl.SetCompensationParameters(parameters);
    hpgl.Move(0, 0);
    hpgl.CutLine(0, 0, 0, 10);
    hpgl.CutLine(0, 10, 10, 10);
    hpgl.CutLine(10, 10, 0, 0);
    hpgl.EndPath(true);
    // The closed triangle has four points, with 0,0 at both ends. One full lap more adds 0,10 then
    // 10,10 then 0,0, which makes seven.
    EXPECT_EQ(hpgl.TotalPoints(), 7);
}

} // namespace unity_BuilderHostileInputTest
