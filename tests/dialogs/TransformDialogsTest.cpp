// The Move, Rotate and Scale dialogs driven without a window: typed values change the selection,
// OK leaves one step only when something changed, Cancel restores, bad texts are refused.

#include "dialogs/objects/NuboTransformDialogs.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "tests/document/PageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace unity_TransformDialogsTest {

namespace {

// Plays the host for the dialogs without a window or canvas. The actions it creates are
// RecordingUndo objects, and those a dialog pushes back stay here, so a test can count the steps
// after Finish and look inside them.
class FakeHost : public CZR_NuboObjectsHost {
public:
    // The page is borrowed, so the fixture that supplies it must outlive the host. The tests use
    // unit 0 for inches and 1 for millimetres.
    explicit FakeHost(CZR_NuboPage* page, int unit = 0) : page(page), unit(unit) {}
    HWND GetWindow() override { return nullptr; }
    CZR_NuboPage* GetCurrentPage() override { return page; }
    int GetDocumentUnit() override { return unit; }
    std::unique_ptr<NuboUndoRecorder> NewUndoAction(unsigned labelId, int) override
    {
        // Noted when an action is created, not when it is pushed, so labels can hold more entries
        // than pushed if a dialog drops an action.
        labels.push_back(labelId);
        return std::make_unique<RecordingUndo>();
    }
    void PushUndoAction(std::unique_ptr<NuboUndoRecorder> action) override { pushed.push_back(std::move(action)); }
    void UpdatePropertySections() override {}
    CZR_NuboControlMatUI* GetCanvas() override { return nullptr; }
    void OnSelectionChanged(CZR_NuboSelection*, int) override { ++selectionChanges; }
    void RedrawCanvas(int) override { ++redraws; }

    // The cast holds only because NewUndoAction creates nothing but RecordingUndo. at() throws on
    // a missing step, so check the size of pushed with an ASSERT first.
    RecordingUndo* Step(size_t index) const { return static_cast<RecordingUndo*>(pushed.at(index).get()); }

    CZR_NuboPage* page;
    int unit;
    std::vector<unsigned> labels;
    std::vector<std::unique_ptr<NuboUndoRecorder>> pushed;
    int selectionChanges = 0;
    int redraws = 0;
};

// A page with a 1 x 1 inch square at (1, 1), selected.
struct SquareFixture : PageFixture {
    // Only the right and bottom edges vary; the top left corner stays at (1, 1), which the
    // expected boxes below rely on.
    SquareFixture(double right = 2.0, double bottom = 2.0)
    {
        square = AddLayer(*page, MakeRectangle(1.0, 1.0, right, bottom));
        selection.Select(square, false, false);
    }
    TestShape* square = nullptr;
};

// Compares in inches with a small tolerance, since millimetre conversion and rotation don't give
// exact doubles.
void ExpectBox(const CZR_NuboObject& object, InchBox expected)
{
    const InchBox box = BoxOf(object);
    EXPECT_NEAR(box.left, expected.left, 1e-6);
    EXPECT_NEAR(box.top, expected.top, 1e-6);
    EXPECT_NEAR(box.right, expected.right, 1e-6);
    EXPECT_NEAR(box.bottom, expected.bottom, 1e-6);
}

TEST(TransformDialogs, RelativeMoveIsTakenFromTheOpeningPositionAndOkIsOneStep)
{
    SquareFixture f;
    FakeHost host(f.page);
    CZR_NuboObjectMoveDialog dialog(host);
    // Before any typing the entry shows the left edge of the selection, here 1.0.
    EXPECT_DOUBLE_EQ(dialog.GetEntry(1172), 1.0);
    // In mode 1 the entries are offsets: 1 and 0 take the left edge from 1.0 to 2.0 and leave the
    // top alone.
    dialog.SetMode(1);
    ASSERT_TRUE(dialog.SetEntry(1172, u"1"));
    ASSERT_TRUE(dialog.SetEntry(1173, u"0"));
    dialog.Apply(true);
    // The repeat must change nothing. An offset added to the current position would put the left
    // edge at 3.0.
    dialog.Apply(true);
    ExpectBox(*f.square, {2.0, 1.0, 3.0, 2.0});
    dialog.Finish(1);
    ASSERT_EQ(host.pushed.size(), 1u);
    EXPECT_EQ(host.labels, std::vector<unsigned>{771});
    // Two Apply calls and the closing Finish still leave a single record in the step.
    EXPECT_EQ(host.Step(0)->Types(), std::vector<int>{8});
    ExpectBox(*f.square, {2.0, 1.0, 3.0, 2.0});
}

TEST(TransformDialogs, AbsoluteMoveInMillimetres)
{
    SquareFixture f;
    FakeHost host(f.page, 1);
    CZR_NuboObjectMoveDialog dialog(host);
    dialog.SetMode(0);
    EXPECT_NEAR(dialog.GetEntry(1172), 25.4, 1e-9);
    // 50.8 / 25.4 = 2 inches for the left edge and 0 for the top; the square keeps its size, so
    // the box ends at (3, 1).
    ASSERT_TRUE(dialog.SetEntry(1172, u"50.8 mm"));
    ASSERT_TRUE(dialog.SetEntry(1173, u"0"));
    dialog.Apply(false);
    ExpectBox(*f.square, {2.0, 0.0, 3.0, 1.0});
}

TEST(TransformDialogs, ApplyThenCancelRestoresWithoutStep)
{
    // One square serves all three dialogs, so each pass also depends on the one before having
    // restored it.
    SquareFixture f;
    for (int which = 0; which < 3; ++which) {
        FakeHost host(f.page);
        std::unique_ptr<CZR_NuboTransformDialog> dialog;
        if (which == 0)
            dialog = std::make_unique<CZR_NuboObjectMoveDialog>(host);
        else if (which == 1)
            dialog = std::make_unique<CZR_NuboObjectRotateDialog>(host);
        else
            dialog = std::make_unique<CZR_NuboObjectScaleDialog>(host);
        const int box = which == 0 ? 1172 : which == 1 ? 1176 : 1180;
        ASSERT_TRUE(dialog->SetEntry(box, u"3"));
        dialog->Apply(true);
        dialog->Finish(2);
        EXPECT_TRUE(host.pushed.empty()) << which;
        ExpectBox(*f.square, {1.0, 1.0, 2.0, 2.0});
        EXPECT_GE(host.redraws, 1);
    }
}

TEST(TransformDialogs, OkWithoutChangeOrWithEmptySelectionAddsNothing)
{
    {
        SquareFixture f;
        FakeHost host(f.page);
        CZR_NuboObjectRotateDialog dialog(host);
        // Zero is a valid angle, so the entry is taken and Apply runs, yet the shape is unchanged
        // and no step may follow.
        ASSERT_TRUE(dialog.SetEntry(1176, u"0"));
        dialog.Apply(false);
        dialog.Finish(1);
        EXPECT_TRUE(host.pushed.empty());
    }
    PageFixture empty;
    FakeHost host(empty.page);
    CZR_NuboObjectScaleDialog scale(host);
    scale.SetMode(1);
    // No size to take a percentage of: 100 % shown, nothing divided by zero.
    EXPECT_DOUBLE_EQ(scale.GetEntry(1180), 100.0);
    EXPECT_DOUBLE_EQ(scale.GetEntry(1181), 100.0);
    scale.Apply(true);
    scale.Finish(1);
    EXPECT_TRUE(host.pushed.empty());
}

TEST(TransformDialogs, RotateAppliesFromTheOpeningStateEachTime)
{
    // The sides differ so that a quarter turn shows in the box: around the centre the half sizes 1
    // and 0.5 swap, giving 1.5 to 2.5 across and 0.5 to 2.5 down.
    SquareFixture f(3.0, 2.0); // 2 x 1
    FakeHost host(f.page);
    CZR_NuboObjectRotateDialog dialog(host);
    dialog.SetMode(0);
    ASSERT_TRUE(dialog.SetEntry(1176, u"30"));
    dialog.Apply(true);
    ASSERT_TRUE(dialog.SetEntry(1176, u"90"));
    dialog.Apply(false);
    dialog.Finish(1);
    ASSERT_EQ(host.pushed.size(), 1u);
    // A quarter turn about the centre (2, 1.5), not 120 degrees.
    ExpectBox(*f.square, {1.5, 0.5, 2.5, 2.5});
}

TEST(TransformDialogs, BadTextsAreRefusedAndTheLastValueKept)
{
    SquareFixture f;
    FakeHost host(f.page);
    CZR_NuboObjectMoveDialog dialog(host);
    // A known good value first, so that each refusal can be seen to leave it in place.
    ASSERT_TRUE(dialog.SetEntry(1172, u"0.5"));
    // 1e308 and 5000 are finite numbers, so they are refused for their size and not their form,
    // while 1e400 is beyond what a double can hold.
    for (const char16_t* bad : {u"nan", u"NaN", u"inf", u"-inf", u"1e400", u"1e308", u"abc", u"", u"   ", u"0x10",
                                u"2 apples", u"5000"}) {
        EXPECT_FALSE(dialog.SetEntry(1172, bad));
        EXPECT_DOUBLE_EQ(dialog.GetEntry(1172), 0.5);
    }
    CZR_NuboObjectRotateDialog rotate(host);
    EXPECT_FALSE(rotate.SetEntry(1176, u"720"));
    EXPECT_TRUE(rotate.SetEntry(1176, u"-45"));
    rotate.Finish(2);
    dialog.Finish(2);
}

// A typed value takes "." or "," as its decimal mark, whatever the process locale, and keeps its
// unit word; two marks are no number.
TEST(TransformDialogs, EitherDecimalMarkIsTaken)
{
    SquareFixture f;
    FakeHost host(f.page);
    CZR_NuboObjectMoveDialog dialog(host);
    // Digits may be missing on one side of the mark, but not on both. The order matters: the last
    // entry leaves 10.0, which the refusals below are compared with.
    const struct {
        const char16_t* typed;
        double value;
    } taken[] = {{u"1.25", 1.25}, {u"1,25", 1.25}, {u" -0,5 in", -0.5}, {u"2,", 2.0}, {u",75", 0.75}, {u"1e1", 10.0}};
    for (const auto& c : taken) {
        EXPECT_TRUE(dialog.SetEntry(1172, c.typed));
        EXPECT_DOUBLE_EQ(dialog.GetEntry(1172), c.value);
    }
    for (const char16_t* refused : {u"1,2,5", u"1.2.5", u"1,2.5", u",", u"-"}) {
        EXPECT_FALSE(dialog.SetEntry(1172, refused));
        EXPECT_DOUBLE_EQ(dialog.GetEntry(1172), 10.0);
    }
    dialog.Finish(2);
}

TEST(TransformDialogs, ScaleKeepsProportionsAndTheSidesLeftAtZero)
{
    {
        SquareFixture f(5.0, 3.0); // 4 x 2
        FakeHost host(f.page);
        CZR_NuboObjectScaleDialog dialog(host);
        dialog.SetKeepProportions(true);
        dialog.SetMode(1);
        // Unlike the plain SetEntry calls, this one is expected to fill the other entry too. In
        // percent both sides get the same figure, so a 4 x 2 shape shows 50, not 25.
        ASSERT_TRUE(dialog.SetEntryKeeping(1180, u"50"));
        EXPECT_DOUBLE_EQ(dialog.GetEntry(1181), 50.0);
        dialog.Finish(2);
    }
    {
        // 100 x 50 mm: W 200 shows H 100.
        SquareFixture f(1.0 + 100.0 / 25.4, 1.0 + 50.0 / 25.4);
        FakeHost host(f.page, 1);
        CZR_NuboObjectScaleDialog dialog(host);
        dialog.SetKeepProportions(true);
        dialog.SetMode(0);
        ASSERT_TRUE(dialog.SetEntryKeeping(1180, u"200"));
        EXPECT_NEAR(dialog.GetEntry(1181), 100.0, 1e-9);
        dialog.Finish(2);
    }
    {
        SquareFixture f(3.0, 2.0); // 2 x 1 at (1, 1)
        FakeHost host(f.page);
        CZR_NuboObjectScaleDialog dialog(host);
        dialog.SetKeepProportions(false);
        dialog.SetMode(0);
        // A size of 0 leaves that side as it is: the width stays 2 while the height becomes 3,
        // measured from the fixed top left corner.
        ASSERT_TRUE(dialog.SetEntry(1180, u"0"));
        ASSERT_TRUE(dialog.SetEntry(1181, u"3"));
        dialog.Apply(false);
        ExpectBox(*f.square, {1.0, 1.0, 3.0, 4.0});
        dialog.Finish(1);
        EXPECT_EQ(host.pushed.size(), 1u);
        EXPECT_EQ(host.labels, std::vector<unsigned>{773});
    }
}

TEST(TransformDialogs, ScaleIndividuallyKeepsEachCorner)
{
    PageFixture f;
    TestShape* a = AddLayer(*f.page, MakeRectangle(0.0, 0.0, 1.0, 1.0));
    TestShape* b = AddLayer(*f.page, MakeRectangle(3.0, 2.0, 5.0, 3.0));
    f.selection.Select(a, false, false);
    // The first flag is true here so that b joins a in the selection.
    f.selection.Select(b, true, false);
    FakeHost host(f.page);
    CZR_NuboObjectScaleDialog dialog(host);
    dialog.SetKeepProportions(false);
    // Each shape grows from its own top left corner, so b goes from 2 x 1 to 4 x 2 and still
    // starts at (3, 2). Scaled as a group from (0, 0), it would start at (6, 4).
    dialog.SetIndividually(true);
    dialog.SetMode(1);
    ASSERT_TRUE(dialog.SetEntry(1180, u"200"));
    ASSERT_TRUE(dialog.SetEntry(1181, u"200"));
    dialog.Apply(false);
    ExpectBox(*a, {0.0, 0.0, 2.0, 2.0});
    ExpectBox(*b, {3.0, 2.0, 7.0, 4.0});
    dialog.Finish(1);
    // Two shapes changed, but they share one undo step.
    EXPECT_EQ(host.pushed.size(), 1u);
}

} // namespace

} // namespace unity_TransformDialogsTest
