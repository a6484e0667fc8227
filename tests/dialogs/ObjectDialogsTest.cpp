// The object operation dialogs driven without a window over a small page: rotated duplicates,
// path offset and shadow layers preview on the canvas, OK makes one step, Cancel leaves no trace.

#include "dialogs/objects/NuboObjectOnPathDialog.h"
#include "dialogs/objects/NuboPathDetailDialog.h"
#include "dialogs/objects/NuboPathOffsetDialog.h"
#include "dialogs/objects/NuboPierceDialog.h"
#include "dialogs/objects/NuboPuzzleGeneratorDialog.h"
#include "dialogs/objects/NuboRotatedDuplicateDialog.h"
#include "dialogs/objects/NuboShadowLayerDialog.h"
#include "dialogs/objects/NuboTransformDialogs.h"
#include "dialogs/objects/NuboDuplicateDialog.h"
#include "dialogs/objects/NuboSimplifyDialog.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboObject.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/services/EffectSettings.h"
#include "operations/offset/NuboObjectUtilsOffset.h"
#include "tests/dialogs/ObjectDialogsTestSupport.h"
#include "tests/operations/OperationsTestSupport.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace unity_ObjectDialogsTest {

namespace {

// Builds a real dialog object over a page made by the host, sets entries by control number, and
// compares the result with figures that can be worked out by hand. A preview shows up in the
// canvas's three overlay lists, whose sum is Previews(), while OK shows up in the host's pushed
// steps and labels. A test asks for real undo when it has to undo; otherwise the step is a
// recorder whose item types can be listed. Results are mostly compared in inches, so document
// units are divided by kInch. After an undo, objects are fetched again through the root, because
// the page may have been replaced.
constexpr double kInch = 96.0;

// Takes inches and hands MakeRect document units: Square(0.5, 0.5, 4.0) runs from 48 to 432 on
// both axes.
std::unique_ptr<CZR_NuboObjectShape> Square(double left, double top, double side)
{
    return MakeRect(left * kInch, top * kInch, (left + side) * kInch, (top + side) * kInch);
}

std::pair<double, double> CentreOf(const CZR_NuboObject& object)
{
    // Rounding to thousandths of an inch lets the tests compare centres with plain equality. A box
    // from 0 to 96 gives 48 / 96 = 0.5, and the small errors a rotation leaves in the nodes
    // vanish.
    const PathBox box = NodeBox(object);
    return {std::round((box.minX + box.maxX) / 2.0 / kInch * 1000.0) / 1000.0,
            std::round((box.minY + box.maxY) / 2.0 / kInch * 1000.0) / 1000.0};
}

// Shapely's area of a geometry (a Python expression over box and unary_union), or nothing without
// shapely.
std::optional<double> ShapelyArea(const std::string& geometry)
{
    // The figure comes back through a file, since the program run itself yields a status.
    const std::filesystem::path out = TestFolder() / "area.txt";
    // The geometry is pasted into the script as source, so it must be one Python expression. repr
    // writes enough digits for stod to read back the same double.
    const int status = RunProgram({"/usr/bin/python3", "-c",
                                   "import sys\nfrom shapely.geometry import box\nfrom shapely.ops import unary_union\n"
                                   "open(sys.argv[1], 'w').write(repr((" +
                                       geometry + ").area))",
                                   out.string()});
    // A failed import and an error inside the expression both end Python with a non-zero status,
    // so both read as having no reference.
    if (status != 0)
        return std::nullopt;
    return std::stod(ReadFileText(out));
}

// A closed polyline of many points round a circle (document units).
std::unique_ptr<CZR_NuboObjectShape> DenseRing(double cx, double cy, double r, int points)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    auto ring = std::make_unique<CZR_NuboSubPath>();
    // Point 0 is placed here, which is why the loop starts at 1. With 64 points the neighbours are
    // 5.625 degrees apart, and Close joins the last one to the first.
    ring->MoveTo(cx + r, cy);
    for (int i = 1; i < points; ++i)
        ring->LineTo(cx + r * std::cos(2 * M_PI * i / points), cy + r * std::sin(2 * M_PI * i / points));
    ring->Close();
    // Ownership is given up only once the shape has accepted the sub path; a refused one is still
    // freed by the unique_ptr.
    if (shape->OwnPathList().AddSubPath(ring.get()))
        (void)ring.release();
    shape->SetMatrix(CZR_Matrix2D(), kMatrixCommit);
    return shape;
}

size_t LeafCount(const CZR_NuboObject& object)
{
    // An object without children counts as one, so an empty group does too, and a group of four
    // plain shapes gives 4.
    if (object.GetChildren().empty())
        return 1;
    size_t count = 0;
    for (const auto& child : object.GetChildren())
        count += LeafCount(*child);
    return count;
}

// Puts the simplify preferences back after a test.
struct SimplifyPreferences {
    SimplifyPreferences() : threshold(GetNuboPreferences().simplify_thresh) {}
    ~SimplifyPreferences() { GetNuboPreferences().simplify_thresh = threshold; }
    int32_t threshold;
};

} // namespace

TEST(RotatedDuplicateDialog, FourCopiesTurnAQuarterAboutAPointBelowTheCentre)
{
    ObjectDialogsHost host;
    host.AddSelected(Square(0.0, 0.0, 1.0));
    CZR_NuboRotatedDuplicateDialog dialog(host);
    // The square's centre is (0.5, 0.5), so an offset of 0.75 down puts the turning point at (0.5,
    // 1.25).
    EXPECT_DOUBLE_EQ(dialog.GetSettings().offsetY, 0.75);
    ASSERT_TRUE(dialog.SetEntry(2007, u"4"));
    // In the opening mode the angle follows from the count: 360 / 4 = 90.
    EXPECT_DOUBLE_EQ(dialog.GetSettings().angle, 90.0);
    EXPECT_EQ(dialog.GetSettings().direction, 0);
    ASSERT_TRUE(dialog.UpdatePreview());
    // The preview has one overlay for each copy, the one at the square's own place included.
    EXPECT_EQ(host.canvas.GetOverlayCount(2), 4u);
    ASSERT_TRUE(dialog.Apply());
    // Apply has to clear the preview by itself here, as Finish is not called in this test.
    EXPECT_EQ(host.Previews(), 0u);
    std::vector<std::pair<double, double>> centres;
    for (const auto& child : host.Root().GetChildren())
        centres.push_back(CentreOf(*child));
    // The first copy stands where the square stood; the others a quarter turn apart about (0.5, 1.25).
    ASSERT_EQ(centres.size(), 4u);
    EXPECT_EQ(centres[0], std::make_pair(0.5, 0.5));
    // Half a turn with a radius of 0.75 lands straight below the turning point, at 1.25 + 0.75 =
    // 2.0.
    EXPECT_EQ(centres[2], std::make_pair(0.5, 2.0));
    EXPECT_EQ(centres[1].second, 1.25);
    // The quarter turns lie level with the turning point at x = -0.25 and x = 1.25. Testing the
    // distance, and then the mirror position 1.0 - x, holds for either turning direction.
    EXPECT_EQ(std::fabs(centres[1].first - 0.5), 0.75);
    EXPECT_EQ(centres[3].first, 1.0 - centres[1].first);
    ASSERT_EQ(host.pushed.size(), 1u);
    EXPECT_EQ(host.labels, std::vector<unsigned>{65006});
}

TEST(RotatedDuplicateDialog, StepsAndRefusedCounts)
{
    ObjectDialogsHost host;
    host.AddSelected(Square(0.0, 0.0, 1.0));
    CZR_NuboRotatedDuplicateDialog dialog(host);
    ASSERT_TRUE(dialog.SetEntry(2007, u"7"));
    // 360 / 7 is 51.428..., which the dialog keeps rounded to two decimals.
    EXPECT_DOUBLE_EQ(dialog.GetSettings().angle, 51.43);
    dialog.SetRotationMode(1);
    // In mode 1 the angle is typed directly and whole turns are taken off: 725 - 720 = 5.
    ASSERT_TRUE(dialog.SetEntry(2004, u"725"));
    EXPECT_DOUBLE_EQ(dialog.GetSettings().angle, 5.0);
    // Zero, too large, not a number and empty are all refused, and the count stays at the last
    // good value instead of being clamped.
    for (const char16_t* bad : {u"0", u"1001", u"1000000000", u"nan", u""}) {
        EXPECT_FALSE(dialog.SetEntry(2007, bad));
        EXPECT_EQ(dialog.GetSettings().count, 7);
    }
    EXPECT_EQ(dialog.GetLastError(), 65754u);
    ASSERT_TRUE(dialog.UpdatePreview());
    EXPECT_EQ(host.canvas.GetOverlayCount(2), 7u);
    // 2 is the value of IDCANCEL, so this drops the seven overlays and leaves the page with its
    // one square.
    dialog.Finish(2);
    EXPECT_EQ(host.Previews(), 0u);
    EXPECT_TRUE(host.pushed.empty());
    EXPECT_EQ(host.Root().GetChildCount(), 1u);
}

TEST(PathOffsetDialog, OpensAtATenthWithTheSliderAtNineAndFollowsItsControls)
{
    ObjectDialogsHost host;
    // Set before the dialog is built, so that it opens in millimetres.
    host.unit = 1;
    host.AddSelected(Square(1.0, 1.0, 1.0));
    CZR_NuboPathOffsetDialog dialog(host);
    // The distance is held in inches whatever unit is shown; the unit factor turns 0.1 into 2.54
    // mm.
    EXPECT_DOUBLE_EQ(dialog.GetDistance(), 0.1);
    EXPECT_NEAR(dialog.GetDistance() * dialog.GetUnitFactor(), 2.54, 1e-12);
    // The slider figures in this test fit 96 steps to the inch with the fraction dropped: 0.1 * 96
    // = 9.6 gives 9.
    EXPECT_EQ(dialog.GetSliderPosition(), 9);
    EXPECT_EQ(host.canvas.GetOverlayCount(0), 1u);
    // Inset and outset open with different distances, 0.05 and 0.1, and switching back brings the
    // outset one back.
    dialog.SetInset(true);
    EXPECT_DOUBLE_EQ(dialog.GetDistance(), 0.05);
    dialog.SetInset(false);
    EXPECT_DOUBLE_EQ(dialog.GetDistance(), 0.1);
    // Style 0 comes last so that the miter control is seen to return after styles 1 and 2 have
    // hidden it.
    const std::vector<std::pair<int, bool>> styles{{1, false}, {2, false}, {0, true}};
    for (const auto& [style, miterShown] : styles) {
        dialog.SetCornerStyle(style);
        EXPECT_EQ(dialog.IsMiterShown(), miterShown) << style;
    }
    // The slider ends at 288, which is 3.0 inches, so a position of 400 is held to that.
    dialog.SetSliderPosition(400);
    EXPECT_DOUBLE_EQ(dialog.GetDistance(), 3.0);
    ASSERT_TRUE(dialog.SetDistanceText(u"127"));
    EXPECT_DOUBLE_EQ(dialog.GetDistance(), 5.0);
    // Typed text may go past the slider's range: 127 mm is 5.0 inches, and the slider rests at its
    // end without pulling the distance back to 3.0.
    EXPECT_EQ(dialog.GetSliderPosition(), 288);
    for (const char16_t* bad : {u"-1", u"nan", u"1e308", u"", u"wide"})
        EXPECT_FALSE(dialog.SetDistanceText(bad));
    EXPECT_DOUBLE_EQ(dialog.GetDistance(), 5.0);
    dialog.Finish(2);
    EXPECT_EQ(host.Previews(), 0u);
    EXPECT_TRUE(host.pushed.empty());
    // The preview must not touch the page's own object, so after Cancel its area is still one
    // square inch.
    EXPECT_NEAR(AreaOf(*host.Root().GetChildren().front()) / (kInch * kInch), 1.0, 1e-9);
}

TEST(PathOffsetDialog, RoundOffsetMatchesShapelyAndUndoes)
{
    ObjectDialogsHost host(true);
    CZR_NuboObjectShape* square = host.AddSelected(Square(0.0, 0.0, 1.0));
    // No distance is entered, so the offset uses the opening 0.1 inch that the reference geometry
    // also assumes.
    CZR_NuboPathOffsetDialog dialog(host);
    dialog.SetCornerStyle(1);
    ASSERT_TRUE(dialog.OnOK());
    dialog.Finish(1);
    ASSERT_EQ(host.pushed.size(), 1u);
    EXPECT_EQ(host.labels, std::vector<unsigned>{65755});
    // Read through the pointer taken before OK, so the offset is expected to reshape the selected
    // object in place.
    const double area = AreaOf(*square) / (kInch * kInch);
    const std::optional<double> reference = ShapelyArea("box(0, 0, 1, 1).buffer(0.1)");
    if (reference) {
        EXPECT_NEAR(area, *reference, *reference * 0.005);
    }
    // The closed form needs no Python: the square gives 1, four side strips of 0.1 give 0.4, and
    // four quarter circles of radius 0.1 make one full circle of 0.01 * pi, about 1.4314 together.
    EXPECT_NEAR(area, 1.4 + 0.01 * M_PI, 0.01);
    EXPECT_TRUE(host.Step(0).Undo());
    EXPECT_NEAR(AreaOf(*host.Root().GetChildren().front()) / (kInch * kInch), 1.0, 1e-6);
    // Skipping comes last, so that the closed-form area and the undo are checked even where the
    // reference could not be had.
    if (!reference)
        GTEST_SKIP() << "python3-shapely is not installed";
}

TEST(ShadowLayerDialog, RedSelectionShadowsInThreeLayersLargestFirst)
{
    ObjectDialogsHost host;
    CZR_NuboObjectShape* square = host.AddSelected(Square(1.0, 1.0, 1.0));
    square->SetFillType(kFillColor);
    square->SetFillColor(RGB(255, 0, 0));
    CZR_NuboShadowLayerDialog dialog(host);
    // The opening colour is the fill at three quarters, 255 * 0.75 = 191.25, cut to 191.
    EXPECT_EQ(dialog.GetColor(), RGB(191, 0, 0));
    EXPECT_EQ(dialog.GetEndColor(), RGB(25, 0, 0));
    EXPECT_EQ(host.canvas.GetOverlayCount(1), 1u);
    ASSERT_TRUE(dialog.SetLayerCountText(u"3"));
    // A refused count leaves the three layers in place, as the child count below shows.
    EXPECT_FALSE(dialog.SetLayerCountText(u"1000000000"));
    ASSERT_TRUE(dialog.SetVarianceText(u"5"));
    // Unlike the layer count, a variance that is too large is accepted and brought down to 3.0.
    EXPECT_DOUBLE_EQ(dialog.GetVariance(), 3.0);
    ASSERT_TRUE(dialog.SetVarianceText(u"1"));
    CZR_NuboObject* shadow = dialog.GetShadow();
    ASSERT_NE(shadow, nullptr);
    ASSERT_EQ(shadow->GetChildCount(), 3u);
    // The layers step from the end colour towards the main one in thirds of 191 - 25 = 166: 25 +
    // 55.3 gives 80, 25 + 110.7 gives 135, and the last is 191. The end colour itself is not used
    // by a layer.
    const std::vector<BYTE> reds{80, 135, 191};
    // Larger than any real area here, so the first layer passes the comparison; after that each
    // layer must be smaller than the one beneath it.
    double previousArea = 1e300;
    for (size_t i = 0; i < 3; ++i) {
        const CZR_NuboObject& layer = *shadow->GetChildren()[i];
        COLORREF color = 0;
        layer.GetFillColor(color);
        EXPECT_EQ(GetRValue(color), reds[i]) << i;
        const double area = AreaOf(layer);
        EXPECT_LT(area, previousArea) << i;
        previousArea = area;
    }
    ASSERT_TRUE(dialog.OnOK());
    dialog.Finish(1);
    EXPECT_EQ(host.Previews(), 0u);
    ASSERT_EQ(host.Root().GetChildCount(), 2u);
    // The previewed object itself moves to the page. Index 0 is the bottom of the stack, so it
    // lies behind the square.
    EXPECT_EQ(host.Root().GetChildren()[0].get(), shadow);
    EXPECT_EQ(NameOf(*shadow), "Shadow Layer");
    ASSERT_EQ(host.pushed.size(), 1u);
    EXPECT_EQ(host.labels, std::vector<unsigned>{65759});
    EXPECT_EQ(host.Recorded(0).Types(), std::vector<int>{4});
}

TEST(ShadowLayerDialog, RoundedShadowOfTwoSquaresIsShapelysBufferedUnion)
{
    const std::optional<double> reference =
        ShapelyArea("unary_union([box(0, 0, 1, 1), box(0.5, 0.5, 1.5, 1.5)]).buffer(0.1)");
    // Everything this test checks rests on the reference, so it is skipped before a host is built.
    if (!reference)
        GTEST_SKIP() << "python3-shapely is not installed";
    ObjectDialogsHost host;
    host.AddSelected(Square(0.0, 0.0, 1.0));
    // The squares share a quarter of a square inch, so their union is 1.75. Offsetting them one by
    // one and adding the areas would come out too large.
    host.AddSelected(Square(0.5, 0.5, 1.0));
    CZR_NuboShadowLayerDialog dialog(host);
    dialog.SetCornerStyle(1);
    ASSERT_TRUE(dialog.SetDistanceText(u"0.1"));
    ASSERT_NE(dialog.GetShadow(), nullptr);
    EXPECT_NEAR(AreaOf(*dialog.GetShadow()) / (kInch * kInch), *reference, *reference * 0.005);
    dialog.Finish(2);
}

TEST(ShadowLayerDialog, InsetGoesInFrontAndPrintCutTurnsTheCutTypes)
{
    ObjectDialogsHost host;
    // A second selected square, so that the recorded step can show one entry for each selected
    // object.
    host.AddSelected(Square(3.0, 3.0, 1.0));
    CZR_NuboObjectShape* square = host.AddSelected(Square(1.0, 1.0, 1.0));
    CZR_NuboShadowLayerDialog dialog(host);
    dialog.SetInset(true);
    EXPECT_DOUBLE_EQ(dialog.GetDistance(), 0.05);
    dialog.SetPrintCutOutline(true);
    // Taken after the last setting was changed, so that it is the shadow OK is about to place.
    CZR_NuboObject* shadow = dialog.GetShadow();
    ASSERT_TRUE(dialog.OnOK());
    dialog.Finish(1);
    ASSERT_EQ(host.Root().GetChildCount(), 3u);
    // An inset shadow goes on top of the stack, whereas the outset one in the red test went to
    // index 0.
    EXPECT_EQ(host.Root().GetChildren().back().get(), shadow);
    // Starts at a value no check expects, so a getter that writes nothing cannot pass the first
    // comparison.
    int32_t value = -1;
    square->GetCutDrawType(value);
    EXPECT_EQ(value, kCutDrawPrintCutPrint);
    shadow->GetCutDrawType(value);
    EXPECT_EQ(value, kCutDrawPrintCutCut);
    shadow->GetFillType(value);
    EXPECT_EQ(value, kFillNone);
    // The selection's old cut types are part of the step.
    EXPECT_EQ(host.Recorded(0).Types(), (std::vector<int>{9, 9, 4}));
}

TEST(ShadowLayerDialog, BlackSelectionIsGreyAndCancelLeavesNothing)
{
    ObjectDialogsHost host;
    CZR_NuboObjectShape* square = host.AddSelected(Square(1.0, 1.0, 1.0));
    square->SetFillType(kFillColor);
    square->SetFillColor(RGB(0, 0, 0));
    CZR_NuboShadowLayerDialog dialog(host);
    // Three quarters of black would still be black, so a fixed grey is used in its place.
    EXPECT_EQ(dialog.GetColor(), RGB(96, 96, 96));
    EXPECT_EQ(dialog.GetEndColor(), RGB(12, 12, 12));
    dialog.SetInset(true);
    // The inset preview is drawn in overlay list 0, while the outset preview of the red selection
    // was in list 1.
    EXPECT_EQ(host.canvas.GetOverlayCount(0), 1u);
    dialog.Finish(2);
    EXPECT_EQ(host.Previews(), 0u);
    EXPECT_TRUE(host.pushed.empty());
    EXPECT_EQ(host.Root().GetChildCount(), 1u);
}

TEST(SimplifyDialog, ThresholdsGiveTolerancesAndBadOnesAreRefused)
{
    SimplifyPreferences kept;
    ObjectDialogsHost host;
    host.AddSelected(DenseRing(200, 200, 96, 64));
    CZR_NuboSimplifyDialog dialog(host);
    // The threshold is a percentage, so 25 gives 0.25, and empty text counts as 0. Keep 25 last:
    // the refused texts below are checked against the value it leaves in the preferences.
    const std::vector<std::pair<const char16_t*, double>> accepted{{u"0", 0.0}, {u"100", 1.0}, {u"", 0.0}, {u"25", 0.25}};
    for (const auto& [text, tolerance] : accepted) {
        ASSERT_TRUE(dialog.SetThresholdText(text));
        EXPECT_DOUBLE_EQ(dialog.GetTolerance(), tolerance);
        EXPECT_EQ(GetNuboPreferences().simplify_thresh, dialog.GetThreshold());
    }
    // Besides values outside 0 to 100, a fraction such as 2.5 is refused, so the threshold must be
    // a whole number.
    for (const char16_t* bad : {u"150", u"-1", u"2.5", u"nan", u"1e308"}) {
        EXPECT_FALSE(dialog.SetThresholdText(bad));
        EXPECT_EQ(dialog.GetLastError(), 65761u);
        EXPECT_EQ(GetNuboPreferences().simplify_thresh, 25);
    }
    // A previewed threshold stays in the preferences although the dialog is cancelled.
    ASSERT_TRUE(dialog.SetThresholdText(u"40"));
    dialog.Preview();
    // The node counts are read after Preview, which works out the simplified path; the 64 point
    // ring leaves plenty to remove at 0.4.
    EXPECT_LT(dialog.GetOutputNodes(), dialog.GetInputNodes());
    dialog.Finish(2);
    EXPECT_EQ(GetNuboPreferences().simplify_thresh, 40);
    EXPECT_TRUE(host.pushed.empty());
}

TEST(SimplifyDialog, OkIsOneStepThatUndoesAndAnEmptySelectionNone)
{
    SimplifyPreferences kept;
    ObjectDialogsHost host(true);
    CZR_NuboObjectShape* ring = host.AddSelected(DenseRing(200, 200, 96, 64));
    // Counted before the dialog exists, so that it is the figure undo has to bring back.
    const long before = ring->CountNodes(true);
    CZR_NuboSimplifyDialog dialog(host);
    ASSERT_TRUE(dialog.SetThresholdText(u"50"));
    ASSERT_TRUE(dialog.Apply());
    ASSERT_EQ(host.pushed.size(), 1u);
    EXPECT_EQ(host.labels, std::vector<unsigned>{65760});
    EXPECT_LT(host.Root().GetChildren().front()->CountNodes(true), before);
    EXPECT_TRUE(host.Step(0).Undo());
    EXPECT_EQ(host.Root().GetChildren().front()->CountNodes(true), before);

    ObjectDialogsHost empty;
    CZR_NuboSimplifyDialog nothing(empty);
    // With nothing selected Apply still succeeds, so OK can close the dialog, but no step is made.
    EXPECT_TRUE(nothing.Apply());
    EXPECT_TRUE(empty.pushed.empty());
}

TEST(PierceDialog, SpacingShownByUnitAndFromTheFirstObject)
{
    // The opening spacing is 0.05 inch: times 25.4 it shows as 1.27, times 2.54 as 0.127.
    const std::vector<std::pair<int, double>> units{{0, 0.05}, {1, 1.27}, {2, 0.127}};
    for (const auto& [unit, shown] : units) {
        ObjectDialogsHost host;
        host.unit = unit;
        host.AddSelected(Square(0.0, 0.0, 1.0));
        CZR_NuboPierceDialog dialog(host);
        EXPECT_NEAR(dialog.GetSpacing() * dialog.GetUnitFactor(), shown, 1e-12) << unit;
    }
    ObjectDialogsHost host;
    CZR_NuboObjectShape* first = host.AddSelected(Square(0.0, 0.0, 1.0));
    CZR_NuboObjectShape* second = host.AddSelected(Square(2.0, 0.0, 1.0));
    CZR_NuboPierceSettings settings;
    settings.value = 0.2;
    first->SetPierceSettings(&settings, false);
    settings.value = 0.7;
    second->SetPierceSettings(&settings, false);
    CZR_NuboPierceDialog dialog(host);
    // With 0.2 and 0.7 on the two squares the dialog shows the first one's value, neither an
    // average nor the default.
    EXPECT_DOUBLE_EQ(dialog.GetSpacing(), 0.2);
}

TEST(PierceDialog, PreviewThenCancelRestoresAndZeroIsRefused)
{
    ObjectDialogsHost host(true);
    CZR_NuboObjectShape* square = host.AddSelected(Square(0.0, 0.0, 1.0));
    {
        CZR_NuboPierceDialog dialog(host);
        dialog.SetSpacingText(u"0.3");
        dialog.Preview();
        // This preview writes the settings to the object on the page instead of drawing an
        // overlay, so Cancel has something real to take back.
        ASSERT_NE(square->GetPierceSettings(), nullptr);
        EXPECT_DOUBLE_EQ(square->GetPierceSettings()->value, 0.3);
        dialog.Finish(IDCANCEL);
        EXPECT_TRUE(host.pushed.empty());
        // The square had no settings before, so restoring means a null pointer again, not a
        // default value.
        EXPECT_EQ(host.Root().GetChildren().front()->GetPierceSettings(), nullptr);
    }
    CZR_NuboPierceDialog dialog(host);
    for (const char16_t* refused : {u"0", u"-1", u"1e308"}) {
        dialog.SetSpacingText(refused);
        // The text is taken in first and judged by Apply. The message prints the first character
        // as a number to tell the cases apart.
        EXPECT_FALSE(dialog.Apply()) << static_cast<int>(refused[0]);
    }
    dialog.SetSpacingText(u"0.1");
    ASSERT_TRUE(dialog.Apply());
    dialog.Finish(IDOK);
    ASSERT_EQ(host.pushed.size(), 1u);
    EXPECT_EQ(host.labels.back(), 65762u);
    ASSERT_NE(host.Root().GetChildren().front()->GetPierceSettings(), nullptr);
    EXPECT_TRUE(host.Step(0).Undo());
    EXPECT_EQ(host.Root().GetChildren().front()->GetPierceSettings(), nullptr);
}

TEST(PathDetailDialog, ListsChildrenFirstInInchesAndClosesClosedSubPaths)
{
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    group->AddChild(MakeRect(96, 48, 192, 96));
    group->AddChild(MakePolyline({0, 0, 48, 0, 48, 24}, false));
    // The list holds bare pointers, so the group must outlive the dialog; declaring it first
    // ensures that.
    const NuboObjectList objects{group.get()};
    CZR_NuboPathDetailDialog dialog(objects);
    const std::vector<std::u16string>& lines = dialog.GetLines();
    ASSERT_GE(lines.size(), 8u);
    // 96 / 96 and 48 / 96, printed with four decimals.
    EXPECT_EQ(lines.front(), u"M (1.0000, 0.5000)");
    const auto open = std::find(lines.begin(), lines.end(), u"M (0.0000, 0.0000)");
    ASSERT_NE(open, lines.end());
    // The rectangle's last command closes it; the open run's does not.
    EXPECT_TRUE(open[-1].ends_with(u" close")) << std::string(open[-1].begin(), open[-1].end());
    EXPECT_EQ(lines.back(), u"L (0.5000, 0.2500)");
    EXPECT_EQ(dialog.GetCommands().size(), lines.size());
    EXPECT_TRUE(dialog.ShowCommand(1));
    // Lines and commands share one index. One past the end is refused, and the highlight stays on
    // 1.
    EXPECT_FALSE(dialog.ShowCommand(static_cast<int>(lines.size())));
    EXPECT_EQ(dialog.GetHighlighted(), 1);
}

TEST(ObjectOnPathDialog, ThePathIsTheLowestAndCountsPlaceOneMoreCopy)
{
    ObjectDialogsHost host;
    std::unique_ptr<CZR_NuboObject> line = MakePolyline({0, 0, 960, 0}, false);
    CZR_NuboObject* path = line.get();
    ASSERT_TRUE(host.GetCurrentPage()->AddObject(line, 0, nullptr));
    CZR_NuboObjectShape* square = host.AddSelected(Square(0.0, 2.0, 0.5));
    // The line is selected after the square but was added to the page before it, so the next
    // checks show that stacking order, not selection order, picks the path.
    host.Selection().Select(path, false, true);
    CZR_NuboObjectOnPathDialog dialog(host);
    ASSERT_EQ(dialog.GetObjects().size(), 2u);
    EXPECT_EQ(dialog.GetObjects().front(), path);
    // The count is the number of extra copies: 0 still places one, 3 places four.
    const std::vector<std::pair<int32_t, size_t>> counts{{0, 1}, {3, 4}};
    for (const auto& [count, copies] : counts) {
        dialog.Values().count = count;
        dialog.Preview();
        ASSERT_NE(dialog.GetPreview(), nullptr) << count;
        EXPECT_EQ(LeafCount(*dialog.GetPreview()), copies) << count;
        // The number of overlays does not grow with the copies; it is 2 for one copy and for four.
        EXPECT_EQ(host.canvas.GetOverlayCount(2), 2u);
    }
    ASSERT_TRUE(dialog.Apply());
    dialog.Finish(IDOK);
    EXPECT_EQ(host.Previews(), 0u);
    // The originals go, the path stays, the copies are a new layer: one "FX" step.
    ASSERT_EQ(host.Root().GetChildCount(), 2u);
    EXPECT_EQ(host.Root().GetChildren()[0].get(), path);
    // The old square is gone by now, so its pointer is compared but must not be followed.
    EXPECT_NE(host.Root().GetChildren()[1].get(), square);
    ASSERT_EQ(host.pushed.size(), 1u);
    EXPECT_EQ(host.labels, std::vector<unsigned>{65771});
    // 6 stands for the square being taken away and 4 for the new layer; the path, which does not
    // change, has no entry.
    EXPECT_EQ(host.Recorded(0).Types(), (std::vector<int>{6, 4}));
}

TEST(ObjectOnPathDialog, CancelLeavesNoPreviewAndNoStep)
{
    ObjectDialogsHost host(true);
    std::unique_ptr<CZR_NuboObject> line = MakePolyline({0, 0, 960, 0}, false);
    CZR_NuboObject* path = line.get();
    ASSERT_TRUE(host.GetCurrentPage()->AddObject(line, 0, nullptr));
    host.AddSelected(Square(0.0, 2.0, 0.5));
    host.Selection().Select(path, false, true);
    CZR_NuboObjectOnPathDialog dialog(host);
    dialog.Preview();
    EXPECT_EQ(host.canvas.GetOverlayCount(2), 2u);
    dialog.Finish(IDCANCEL);
    EXPECT_EQ(host.Previews(), 0u);
    EXPECT_TRUE(host.pushed.empty());
    // Both the path and the square are still there, so previewing removed nothing from the page.
    EXPECT_EQ(host.Root().GetChildCount(), 2u);

    // A single object places nothing: no preview is left drawn and OK keeps the dialog open.
    ObjectDialogsHost lone;
    lone.AddSelected(Square(0.0, 0.0, 1.0));
    CZR_NuboObjectOnPathDialog single(lone);
    single.Preview();
    EXPECT_EQ(single.GetPreview(), nullptr);
    EXPECT_EQ(lone.Previews(), 0u);
    EXPECT_FALSE(single.Apply());
}

TEST(PuzzleGeneratorDialog, OpensWithTheMatAndOkPlacesThePreviewedPuzzle)
{
    ObjectDialogsHost host;
    CZR_NuboPuzzleGeneratorDialog dialog(host);
    // A reference, so the later checks read the dialog's current settings and not a copy from the
    // time it opened.
    const CZR_NuboPuzzleSettings& settings = dialog.GetSettings();
    EXPECT_DOUBLE_EQ(settings.width, 12.0);
    EXPECT_DOUBLE_EQ(settings.height, 12.0);
    EXPECT_DOUBLE_EQ(settings.cornerRadius, 0.0);
    EXPECT_EQ(settings.columns, 12);
    EXPECT_EQ(settings.rows, 12);
    EXPECT_DOUBLE_EQ(settings.variance, 10.0);
    EXPECT_EQ(settings.columns * settings.rows, 144);
    CZR_NuboObjectShape* previewed = dialog.GetPuzzle();
    ASSERT_NE(previewed, nullptr);
    // A refused width changes neither the settings nor the preview.
    dialog.SetEntry(CZR_NuboPuzzleGeneratorDialog::kWidthItem, u"0");
    dialog.OnUpdatePreview();
    EXPECT_DOUBLE_EQ(settings.width, 12.0);
    EXPECT_EQ(dialog.GetPuzzle(), previewed);
    // Edits after the last preview are not used by OK.
    dialog.SetEntry(CZR_NuboPuzzleGeneratorDialog::kWidthItem, u"12");
    dialog.SetEntry(CZR_NuboPuzzleGeneratorDialog::kColumnsItem, u"5");
    ASSERT_TRUE(dialog.Apply());
    ASSERT_EQ(host.Root().GetChildCount(), 1u);
    // OK hands over the very object that was previewed, so the five columns typed since have no
    // effect.
    EXPECT_EQ(host.Root().GetChildren()[0].get(), previewed);
    EXPECT_EQ(settings.columns, 12);
    EXPECT_EQ(host.labels, std::vector<unsigned>{598});
    EXPECT_EQ(host.Recorded(0).Types(), std::vector<int>{4});
}

TEST(PuzzleGeneratorDialog, MillimetresAndRefusedValues)
{
    ObjectDialogsHost host;
    host.unit = 1;
    CZR_NuboPuzzleGeneratorDialog dialog(host);
    EXPECT_NEAR(dialog.GetSettings().width * dialog.GetUnitFactor(), 304.8, 1e-9);
    dialog.SetEntry(CZR_NuboPuzzleGeneratorDialog::kWidthItem, u"300");
    EXPECT_TRUE(dialog.ControlsToValues());
    // The setting stays in inches: 300 mm is about 11.811.
    EXPECT_DOUBLE_EQ(dialog.GetSettings().width, 300.0 / 25.4);
    for (const auto& [item, text] : std::vector<std::pair<int, const char16_t*>>{
             {CZR_NuboPuzzleGeneratorDialog::kColumnsItem, u"0"},
             {CZR_NuboPuzzleGeneratorDialog::kRowsItem, u"1000000000"},
             {CZR_NuboPuzzleGeneratorDialog::kRadiusItem, u"-1"},
             {CZR_NuboPuzzleGeneratorDialog::kVarianceItem, u"-0.5"},
             {CZR_NuboPuzzleGeneratorDialog::kHeightItem, u"1e308"}}) {
        // A new dialog for each pair, so the entry under test is the only one that can cause the
        // refusal.
        CZR_NuboPuzzleGeneratorDialog fresh(host);
        fresh.SetEntry(item, text);
        EXPECT_FALSE(fresh.ControlsToValues()) << item;
    }
    dialog.Finish(IDCANCEL);
    EXPECT_TRUE(host.pushed.empty());
    EXPECT_EQ(host.Root().GetChildCount(), 0u);
}

TEST(DuplicateDialog, CopiesArePreviewedOnTheCanvasUntilCancel)
{
    ObjectDialogsHost host;
    host.AddSelected(Square(0.0, 0.0, 1.0));
    CZR_NuboDuplicateDialog dialog(host);
    ASSERT_TRUE(dialog.SetEntry(1282, u"3"));
    ASSERT_TRUE(dialog.SetEntry(1283, u"2"));
    EXPECT_TRUE(dialog.CanDuplicate());
    ASSERT_TRUE(dialog.UpdatePreview());
    // Entries of 3 and 2 make 3 * 2 = 6 copies, drawn as overlays while the page keeps its single
    // square.
    EXPECT_EQ(host.canvas.GetOverlayCount(0), 6u);
    EXPECT_EQ(host.Root().GetChildCount(), 1u);
    dialog.Finish(2);
    EXPECT_EQ(host.Previews(), 0u);
    EXPECT_TRUE(host.pushed.empty());
}

TEST(ScaleDialog, ApplyToAllPagesIsOneStepOverEveryPage)
{
    ObjectDialogsHost host;
    CZR_NuboObjectShape* first = host.AddSelected(Square(1.0, 1.0, 2.0));
    CZR_NuboPage* second = host.document.AddPage(false);
    ASSERT_NE(second, nullptr);
    // Held as the base type because AddObject takes the pointer by reference, and a unique_ptr to
    // the shape type would not bind to it.
    std::unique_ptr<CZR_NuboObject> other = Square(0.5, 0.5, 4.0);
    CZR_NuboObject* otherSquare = other.get();
    ASSERT_TRUE(second->AddObject(other, 0, nullptr));
    // Adding a page must leave the first one current with its square selected, since the dialog
    // works from that selection.
    ASSERT_EQ(host.GetCurrentPage()->GetSelection().Count(), 1u);
    CZR_NuboObjectScaleDialog dialog(host);
    dialog.SetMode(1);
    dialog.SetKeepProportions(true);
    // In this mode the entry is a percentage: at 50 the 2 inch square becomes 1 inch and the 4
    // inch one becomes 2.
    ASSERT_TRUE(dialog.SetEntryKeeping(1180, u"50"));
    dialog.SetAllPages(true);
    ASSERT_TRUE(dialog.Apply(false));
    dialog.Finish(1);
    const PathBox box = NodeBox(*first);
    EXPECT_NEAR((box.maxX - box.minX) / kInch, 1.0, 1e-6);
    const PathBox otherBox = NodeBox(*otherSquare);
    EXPECT_NEAR((otherBox.maxX - otherBox.minX) / kInch, 2.0, 1e-6);
    // The left edge stays at 0.5, so the square shrinks towards its own corner; about its centre
    // it would have moved to 1.5.
    EXPECT_NEAR(otherBox.minX / kInch, 0.5, 1e-6);
    // The other page's square was not selected beforehand; applying to all pages selects it.
    EXPECT_TRUE(second->GetSelection().Contains(otherSquare));
    ASSERT_EQ(host.pushed.size(), 1u);
    EXPECT_EQ(host.Recorded(0).Types(), (std::vector<int>{8, 8}));
}

// Keep Proportions is part of the Scale step: ticking it alone records a step, undo and redo take
// the flag back and forth with the size, and Cancel leaves it as it was.
TEST(ScaleDialog, KeepProportionsIsPartOfTheStep)
{
    // At 100 percent the flag is the only change, at 50 percent the size changes with it.
    for (bool sizeToo : {false, true}) {
        SCOPED_TRACE(sizeToo ? "with a new size" : "alone");
        ObjectDialogsHost host(true);
        CZR_NuboObjectShape* square = host.AddSelected(Square(1.0, 1.0, 2.0));
        square->SetKeepAspectRatio(false);
        const double width = NodeBox(*square).maxX - NodeBox(*square).minX;
        {
            CZR_NuboObjectScaleDialog dialog(host);
            dialog.SetMode(1);
            dialog.SetKeepProportions(true);
            ASSERT_TRUE(dialog.SetEntryKeeping(1180, sizeToo ? u"50" : u"100"));
            ASSERT_TRUE(dialog.Apply(false));
            // Apply has succeeded already, yet no step exists until Finish: 2 takes the changes
            // back, while 1 further down pushes them.
            dialog.Finish(2);
        }
        EXPECT_FALSE(square->GetKeepAspectRatio()) << "cancelled";
        EXPECT_TRUE(host.pushed.empty());
        CZR_NuboObjectScaleDialog dialog(host);
        dialog.SetMode(1);
        dialog.SetKeepProportions(true);
        ASSERT_TRUE(dialog.SetEntryKeeping(1180, sizeToo ? u"50" : u"100"));
        ASSERT_TRUE(dialog.Apply(false));
        dialog.Finish(1);
        ASSERT_EQ(host.pushed.size(), 1u);
        EXPECT_TRUE(square->GetKeepAspectRatio());
        const double scaled = NodeBox(*square).maxX - NodeBox(*square).minX;
        EXPECT_TRUE(host.Step(0).Undo());
        // Fetched again after the undo, because the earlier pointer may belong to a replaced page.
        CZR_NuboObject* back = host.Root().GetChild(0);
        EXPECT_FALSE(back->GetKeepAspectRatio());
        EXPECT_NEAR(NodeBox(*back).maxX - NodeBox(*back).minX, width, 1e-6);
        EXPECT_TRUE(host.Step(0).Redo());
        EXPECT_TRUE(back->GetKeepAspectRatio());
        // Redo must give the applied width: the full one in the first pass, half of it in the
        // second.
        EXPECT_NEAR(NodeBox(*back).maxX - NodeBox(*back).minX, scaled, 1e-6);
    }
}

} // namespace unity_ObjectDialogsTest
