// The HPGL controller dialogs, headless, on a recording driver: the jog keys through the keyboard
// hook, the print-and-cut wizard's steps and mark records, the laser calibration's offsets, set
// origin and replace tool, and the offset editors.

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "cutui/controllers/NuboAutoMarkCalibrateEditDialog.h"
#include "cutui/controllers/NuboHpglAutoScanProgressDialog.h"
#include "cutui/controllers/NuboHpglCalibrateDialog.h"
#include "cutui/controllers/NuboHpglPrint2CutDialog.h"
#include "cutui/controllers/NuboHpglSetOriginDialog.h"
#include "cutui/controllers/NuboProgressScanMarksDialog.h"
#include "devices/base/CalibrationOffset.h"
#include "devices/base/NuboDeviceHpgl.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "geometry/path/CutCorrection.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/cutui/CutTestSupport.h"
#include "ui/controls/NuboControlBladeMover.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace unity_ControllerDialogsTest {

using namespace cuttest;

namespace {

using Point = std::pair<int32_t, int32_t>;

// A model that owns the cross-hair mark set the manual wizard works with.
class MarkModel : public CZR_NuboCutterSettings {
public:
    // The base class receives the owner pointer first, then the mark set gets the same one, so
    // settings and marks both refer to the brand that contains this model.
    explicit MarkModel(CZR_NuboCutter* owner) : CZR_NuboCutterSettings(owner, u"ControllerTest"), marks(owner)
    {
        // Puts the whole model into its default state, so a test needs to set just the fields it
        // is about.
        ResetDefaults(kResetAll);
    }
    // Hands out the address of a member: the pointer is good as long as the model lives, and the
    // caller must not delete it. Tests read the same object through brand.model.marks to see what
    // the wizard copied into it.
    CZR_NuboRegMarksBase* GetRegMarks() override { return &marks; }
    int32_t GetRegMarksMode() override { return 1; }

    CZR_NuboRegMarks marks;
};

// A brand with one built-in model. The model is a member, so brand and model share one lifetime
// and refer to each other by plain pointers.
class MarkBrand : public CZR_NuboCutter {
public:
    // The model is given this before the constructor body has set kind, name and key, so a model
    // constructor that read those fields would see them unset.
    explicit MarkBrand(int number) : model(this)
    {
        kind = number;
        brand_name.Assign(u"Markbrand");
        brand_key.Assign(u"markbrand");
        AddModel(&model);
    }
    int32_t GetOriginCorner() override { return 0; }
    // No driver comes from the brand; the tests pass their own RecordingHpgl to the dialogs and
    // link it back through driver.cutter.
    CZR_NuboDevice* CreateDevice() override { return nullptr; }
    // Returns the same model whatever current_model holds. Tests can therefore switch
    // current_model to steer a dialog's rules while the offsets still land in brand.model.
    CZR_NuboCutterSettings* GetCurrentSettings() override { return &model; }

    MarkModel model;
};

// Records what the dialogs ask of the driver; the head goes where it is sent.
class RecordingHpgl : public CZR_NuboDeviceHpgl {
public:
    // Counts the attempt even when it fails. The return value and status are set from the same
    // flag, so a caller may look at either one.
    bool Connect(CZR_NuboDocument*, CZR_NuboProgress*) override
    {
        ++opens;
        status = reachable ? kStatusOk : kStatusNotFound;
        return reachable;
    }
    bool Close() override
    {
        ++closes;
        return true;
    }
    void BeginCommands() override { ++begins; }
    void EndCommands(int32_t flags) override { ends.push_back(flags); }
    // The coordinates are kept as given, without adding originX or originY. Both kinds of move
    // update lastX and lastY, but they go to separate lists so a test can tell which one a dialog
    // used.
    void MoveHeadFromOrigin(int32_t x, int32_t y) override
    {
        moves.push_back({x, y});
        lastX = x;
        lastY = y;
    }
    void MoveHead(int32_t x, int32_t y) override
    {
        rawMoves.push_back({x, y});
        lastX = x;
        lastY = y;
    }
    // The one jog direction that is recorded here; the Left arrow arrives at it. It notes the step
    // and leaves lastX and lastY alone, so a test that needs the head elsewhere sets those fields
    // itself.
    void JogYPlus(int32_t step) override { jogs.push_back(step); }
    // A failing cross sets status and returns before crossX and crossY are touched, so the
    // position of an earlier cross survives. On success the cross is taken to lie where the head
    // was last sent or placed.
    bool DrawCalibrationCross() override
    {
        if (crossFailure) {
            status = crossFailure;
            return false;
        }
        crossX = lastX;
        crossY = lastY;
        return true;
    }
    void TerminateAndFlush() override { ++keepAlives; }
    void SelectTool(int32_t tool) override { tools.push_back(tool); }
    bool MoveUpTo(int32_t x, int32_t y) override
    {
        upMoves.push_back({x, y});
        return true;
    }
    // Counts the call and reports success in one expression: the counter is at least 1 after the
    // increment, so the result is true.
    bool LowerTool() override { return ++lowered > 0; }
    // The pair is recorded before the outcome is decided, so an attempt that fails through
    // sendWorks still shows up in the list.
    bool SetSensorOffset(int32_t x, int32_t y) override
    {
        sensorOffsets.push_back({x, y});
        return sendWorks;
    }

    bool reachable = true;
    bool sendWorks = true;
    // Zero lets the cross succeed; another value is the status code that the failing call leaves
    // behind.
    int32_t crossFailure = 0;
    int opens = 0, closes = 0, begins = 0, keepAlives = 0, lowered = 0;
    // The flags, steps and tools stay in call order, so comparing a whole vector checks the number
    // of calls and their order as well as the values.
    std::vector<int32_t> ends, jogs, tools;
    std::vector<Point> moves, rawMoves, upMoves, sensorOffsets;
};

std::u16string ItemText(HWND dialog, int id)
{
    // The zeroed buffer yields an empty string when nothing is copied. Text beyond 255 characters
    // is cut, which is enough for the labels and numbers read here.
    char16_t text[256] = {};
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

void SetItemText(HWND dialog, int id, const char16_t* text)
{
    SetDlgItemTextW(dialog, id, text);
}

// Picks a unit the way a user would. In the editors below 0 is inches, 1 millimetres and 2 HP-GL
// units.
void SelectUnit(HWND dialog, int unit)
{
    HWND list = GetDlgItem(dialog, CZR_NuboAutoMarkCalibrateEditDialog::kUnitsItem);
    SendMessageW(list, CB_SETCURSEL, unit, 0);
    // CB_SETCURSEL does not notify the parent, so the change message is sent by hand. Without it
    // the list would show the new unit while the dialog went on with the old one.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(CZR_NuboAutoMarkCalibrateEditDialog::kUnitsItem, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
}

// The base dialog, counting its poll ticks; set-up may refuse the focus.
class CountingController : public CZR_NuboHpglControllerDialogBase {
public:
    using CZR_NuboHpglControllerDialogBase::CZR_NuboHpglControllerDialogBase;
    // Stands in for a derived dialog's set-up; the value it returns decides whether the jog pad
    // gets the focus.
    bool SetupControls() override { return setupResult; }
    void OnPollTimer() override { ++ticks; }
    bool setupResult = true;
    int ticks = 0;
};

// Shared ground for the tests: a brand with its model, and a driver that points at the brand. The
// driver is declared after the brand and so is destroyed before it, which keeps its cutter pointer
// valid for its whole life.
class ControllerDialogsTest : public CutFlowTest {
protected:
    void SetUp() override
    {
        CutFlowTest::SetUp();
        // At 1016 units to the inch a head position of 2032 reads as 2.00 and an offset of 508 as
        // 0.500; the expected numbers in the tests below rest on this.
        brand.model.units_inchx = brand.model.units_inchy = 1016;
        driver.cutter = &brand;
        // The calibration offset lives outside the fixture and the tests write to it, so it is
        // zeroed here to keep one test's result out of the next.
        GetCalibrationOffset().calX = 0;
        GetCalibrationOffset().calY = 0;
    }
    void TearDown() override
    {
        // Handed-over marks leave a cut correction behind.
        ResetCutCorrection();
        CutFlowTest::TearDown();
    }
    CZR_NuboDocument* Document() { return workspace->GetDocument(); }

    MarkBrand brand{3};
    RecordingHpgl driver;
};

// ---- The base: keys, focus, timer, position ----------------------------------------------------

TEST_F(ControllerDialogsTest, ArrowKeysJogThroughTheHookAndReturnAndEscapeEnd)
{
    struct Case {
        const char* name;
        int endKey;
        int result;
    };
    for (const Case& c : {Case{"Return", VK_RETURN, 1}, Case{"Escape", VK_ESCAPE, 2}}) {
        SCOPED_TRACE(c.name);
        driver.jogs.clear();
        CountingController dialog(workspace.get(), &driver);
        std::vector<int32_t> ctrlJogs;
        bool held = false, active = false;
        std::u16string before, after;
        // The script has to be registered before RunModal, because the lambda runs while the modal
        // loop is active. It captures locals by reference, and they are checked after the dialog
        // has returned.
        headless->ScriptDialog(CZR_NuboHpglSetOriginDialog::kTemplateId, [&](HWND d) {
            active = CZR_NuboHpglControllerDialogBase::GetActiveController() == &dialog;
            before = ItemText(d, CZR_NuboHpglControllerDialogBase::kPositionItem);
            // 2032 / 1016 = 2.00 and 1016 / 1016 = 1.00, which gives the text expected below in
            // place of N/A.
            dialog.OnPositionConfirmed(2032, 1016);
            after = ItemText(d, CZR_NuboHpglControllerDialogBase::kPositionItem);
            // Ctrl+Left held through two repeats: one move.
            headless->KeyDown(VK_CONTROL);
            // Key-downs without a key-up between them look like auto-repeat: the first is the
            // press and the other two are repeats.
            for (int press = 0; press < 3; ++press)
                headless->KeyDown(VK_LEFT);
            // The key messages have to be handled before the jogs are read or the keys are
            // released.
            PumpMessagesUntilIdle();
            headless->KeyUp(VK_LEFT);
            headless->KeyUp(VK_CONTROL);
            PumpMessagesUntilIdle();
            // Copied at this point because driver.jogs keeps growing: the plain Left presses that
            // follow add to the same list.
            ctrlJogs = driver.jogs;
            // Left alone: a move on every repeat; the key is still down when the dialog ends.
            for (int press = 0; press < 3; ++press)
                headless->KeyDown(VK_LEFT);
            PumpMessagesUntilIdle();
            // Has to be read while the dialog is still open and Left is still down, since the end
            // of the dialog changes the answer.
            held = CZR_NuboHpglControllerDialogBase::IsJogKeyHeld();
            // The dialog's own loop takes the key that ends it.
            headless->KeyDown(c.endKey);
        });
        EXPECT_EQ(dialog.RunModal(CZR_NuboHpglSetOriginDialog::kTemplateId, nullptr), c.result);
        // The keys go up after the dialog has closed, so the second case does not start with Left
        // or the end key still held.
        headless->KeyUp(VK_LEFT);
        headless->KeyUp(c.endKey);
        PumpMessagesUntilIdle();
        EXPECT_TRUE(active);
        EXPECT_EQ(before, u"N/A");
        EXPECT_EQ(after, u"(2.00, 1.00)");
        EXPECT_EQ(ctrlJogs, (std::vector<int32_t>{1}));
        // The step is 1 with Ctrl and 2 without. The single 1 is the Ctrl press with its repeats
        // swallowed, and the three 2s are the plain press and its two repeats.
        EXPECT_EQ(driver.jogs, (std::vector<int32_t>{1, 2, 2, 2}));
        EXPECT_TRUE(held);
        // The keyboard belongs to no dialog once this one is gone.
        EXPECT_EQ(CZR_NuboHpglControllerDialogBase::GetActiveController(), nullptr);
        EXPECT_FALSE(CZR_NuboHpglControllerDialogBase::IsJogKeyHeld());
    }
}

TEST_F(ControllerDialogsTest, FocusFollowsSetupAndTheTimerRunsOnce)
{
    for (bool setup : {true, false}) {
        SCOPED_TRACE(setup);
        CountingController dialog(workspace.get(), &driver);
        dialog.setupResult = setup;
        bool padFocused = false;
        headless->ScriptDialog(CZR_NuboHpglSetOriginDialog::kTemplateId, [&](HWND d) {
            padFocused = GetFocus() == GetDlgItem(d, CZR_NuboHpglControllerDialogBase::kJogPadItem);
            // The second call must do nothing: two running timers would make four ticks out of the
            // two periods below.
            dialog.StartPollTimer();
            dialog.StartPollTimer();
            for (int tick = 0; tick < 2; ++tick) {
                // Moves the clock by exactly one period and then pumps, so one tick is delivered
                // before the clock moves again.
                headless->AdvanceClock(CZR_NuboHpglControllerDialogBase::kPollPeriodMs);
                PumpMessagesUntilIdle();
            }
            Click(d, 2);
        });
        dialog.RunModal(CZR_NuboHpglSetOriginDialog::kTemplateId, nullptr);
        EXPECT_EQ(padFocused, setup);
        EXPECT_EQ(dialog.ticks, 2);
        // Nobody stops the timer by hand, so this checks that the end of the dialog does it.
        EXPECT_FALSE(dialog.IsPollTimerStarted());
    }
}

// ---- Print and cut ------------------------------------------------------------------------------

struct WizardCase {
    // One walk through the wizard: the mark layout and page mode going in, the buttons pressed,
    // and what the record and the mark set must hold afterwards.
    const char* name;
    int32_t layout;
    bool absolute;
    const char* actions; // n Next, p Prev
    // For a walk that ends with result 1 the last entry is a filler that the test drops, because
    // the final Next closes the wizard and leaves no page to read.
    std::vector<std::u16string> pages; // after each action
    int result;
    // Bit n stands for corner n: top-left is bit 0, top-right bit 1, bottom-left bit 2 and
    // bottom-right bit 3. 0b0101 is therefore top-left and bottom-left.
    uint32_t measuredMask; // corners a step measured
    // Zero for a cancelled walk: corners may already be in the record, but the mark set is filled
    // on finishing.
    uint32_t handedOver; // corners copied into the mark set
};

TEST_F(ControllerDialogsTest, PrintAndCutStepsByLayoutAndPage)
{
    const std::u16string TL = u"regmarkTL", TR = u"regmarkTR", BL = u"regmarkBL", BR = u"regmarkBR";
    // In "3b" the first Next leaves the introduction, the next two confirm top-left and
    // bottom-left, and Prev returns from bottom-right before it is confirmed. That leaves the mask
    // 0b0101. In "2 relative" the page stays on top-left after that corner is confirmed.
    const WizardCase cases[] = {
        {"3t", kRegLayoutThreeTop, false, "nnnn", {TL, TR, BR, BR}, 1, 0b1011, 0b1011},
        {"3b", kRegLayoutThreeBottom, false, "nnnp", {TL, BL, BR, BL}, 2, 0b0101, 0},
        {"absolute", kRegLayoutFour, true, "nnnnn", {TL, TR, BR, BL, BL}, 1, 0b1111, 0b1111},
        {"2 relative", kRegLayoutTwo, false, "nn", {TL, TL}, 2, 0b0001, 0},
    };
    Document()->SetOrientation(1, false);
    for (const WizardCase& c : cases) {
        SCOPED_TRACE(c.name);
        brand.model.marks.layout = c.layout;
        // The mark set belongs to the fixture's brand and outlives the loop pass, so corners from
        // the previous case are wiped before the handed-over mask is worked out.
        for (PointD& m : brand.model.marks.measured)
            m = {};
        Document()->GetCurrentPage()->SetRegistrationMode(c.absolute ? kRegistrationCorners : 0);
        PrintCutMarkRecord record;
        CZR_NuboPlotterGenericPrint2CutDialog dialog(workspace.get(), Document(), nullptr, &driver, &record);
        std::vector<std::u16string> pages;
        headless->ScriptDialog(CZR_NuboHpglPrint2CutDialog::kTemplateId, [&](HWND d) {
            int confirmed = 0;
            for (const char* a = c.actions; *a; ++a) {
                // The Next that leaves the introduction confirms no mark, so the head is placed
                // only from step 1 on.
                if (*a == 'n' && dialog.GetStep() > 0) {
                    // Where the user jogged the laser to.
                    driver.lastX = 1000 + 100 * confirmed;
                    driver.lastY = 3000 - 50 * confirmed * confirmed;
                    ++confirmed;
                }
                Click(d, *a == 'n' ? CZR_NuboHpglPrint2CutDialog::kNextItem : CZR_NuboHpglPrint2CutDialog::kPrevItem);
                // Once the wizard has ended there is no further page to note, and any actions left
                // over are not played.
                if (dialog.HasEnded())
                    break;
                pages.push_back(dialog.GetHintPageName());
            }
            // A walk that stops part way is cancelled here; otherwise the modal loop would have
            // nothing to end it.
            if (!dialog.HasEnded())
                Click(d, 2);
        });
        const int result = dialog.RunModal(CZR_NuboHpglPrint2CutDialog::kTemplateId, nullptr);
        EXPECT_EQ(result, c.result);
        std::vector<std::u16string> expected = c.pages;
        if (c.result == 1)
            expected.pop_back(); // the last confirmation ends the wizard
        EXPECT_EQ(pages, expected);
        EXPECT_EQ(record.measuredMask, c.measuredMask);
        uint32_t handed = 0;
        for (int corner = 0; corner < 4; ++corner)
            if (brand.model.marks.measured[corner].x != 0.0 || brand.model.marks.measured[corner].y != 0.0) {
                handed |= 1u << corner;
                EXPECT_EQ(brand.model.marks.measured[corner], record.measured[corner]);
            }
        EXPECT_EQ(handed, c.handedOver);
        if (c.layout == kRegLayoutThreeTop) {
            // Bottom-left, which no step measured, completes the parallelogram.
            const PointD* m = record.measured;
            // The corner is worked out as top-left + bottom-right - top-right. It exists in the
            // record alone: bit 2 stays clear in measuredMask, and the mark set's own bottom-left
            // stays at zero.
            EXPECT_DOUBLE_EQ(m[kMarkBottomLeft].x, m[kMarkTopLeft].x + m[kMarkBottomRight].x - m[kMarkTopRight].x);
            EXPECT_DOUBLE_EQ(m[kMarkBottomLeft].y, m[kMarkTopLeft].y + m[kMarkBottomRight].y - m[kMarkTopRight].y);
        }
    }
}

// Where each recorded mark goes: by orientation, and the label left alone on absolute pages.
TEST_F(ControllerDialogsTest, RecordedMarksByOrientation)
{
    struct Case {
        int32_t orientation;
        // Indexed by mark number minus one: the entry names the corner of the record in which that
        // mark must end up.
        int corners[4]; // RecordMark1..4
    };
    const Case cases[] = {
        {1, {kMarkTopLeft, kMarkTopRight, kMarkBottomLeft, kMarkBottomRight}},
        {0, {kMarkBottomLeft, kMarkTopLeft, kMarkBottomRight, kMarkTopRight}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        Document()->SetOrientation(c.orientation, false);
        Document()->GetCurrentPage()->SetRegistrationMode(kRegistrationCorners);
        PrintCutMarkRecord record;
        CZR_NuboHpglPrint2CutDialog dialog(workspace.get(), Document(), nullptr, &driver, &record);
        // At 1016 units to the inch the mat is 12192 by 24384 units, the two sizes used in the
        // mapping check below.
        dialog.SetMatSizeOfJob(12.0, 24.0);
        std::u16string label3;
        headless->ScriptDialog(CZR_NuboHpglPrint2CutDialog::kTemplateId, [&](HWND d) {
            dialog.RecordMark1(100, 200);
            dialog.RecordMark2(300, 400);
            // Mark 4 is recorded ahead of mark 3, so the label of mark 3 can be read with the
            // other three marks already in place.
            dialog.RecordMark4(700, 800);
            label3 = ItemText(d, CZR_NuboHpglPrint2CutDialog::kMark3Item);
            dialog.RecordMark3(500, 600);
            Click(d, 2);
        });
        dialog.RunModal(CZR_NuboHpglPrint2CutDialog::kTemplateId, nullptr);
        // Listed by mark number, not in the order of the calls above, so that the index matches
        // the corners table.
        const Point heads[4] = {{100, 200}, {300, 400}, {500, 600}, {700, 800}};
        for (int mark = 0; mark < 4; ++mark) {
            double x = 0.0, y = 0.0;
            // The record must hold mapped coordinates rather than raw head positions, so the same
            // mapping is applied here before comparing.
            dialog.MapPoint(heads[mark].first, heads[mark].second, x, y, true);
            EXPECT_EQ(record.measured[c.corners[mark]], (PointD{x, y})) << mark;
        }
        // Orientation 0 mirrors x about the mat's width (12 inches at 1016 units); 1 turns it.
        double x = 0.0, y = 0.0;
        // The loop above would pass with any mapping used consistently, so this pins the mapping
        // itself to numbers: head (100, 200) becomes (12092, 200) in orientation 0 and (24184,
        // 12092) in orientation 1.
        dialog.MapPoint(100, 200, x, y, true);
        EXPECT_EQ(PointD(x, y), c.orientation == 0 ? PointD(12192 - 100, 200) : PointD(24384 - 200, 12192 - 100));
        EXPECT_EQ(label3, u"N/A");
        EXPECT_EQ(record.measuredMask, 0b1111u);
    }
}

TEST_F(ControllerDialogsTest, PointerToBladeByBrand)
{
    GetCalibrationOffset().calX = 10;
    GetCalibrationOffset().calY = 20;
    PrintCutMarkRecord record;
    struct Case {
        const char* name;
        std::unique_ptr<CZR_NuboHpglPrint2CutDialog> dialog;
        int32_t model;
        PointD blade;
    };
    // The argument is a null pointer that is never dereferenced; its type alone tells the lambda
    // which dialog class to build. The dialogs are not run, so they can share one record.
    auto make = [&](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        return std::unique_ptr<CZR_NuboHpglPrint2CutDialog>(new T(workspace.get(), Document(), nullptr, &driver, &record));
    };
    // With the offset (10, 20) and the pointer at (1000, 2000), the base subtracts both axes,
    // Black Cat adds in y, and Gazelle adds in x. Orvane leaves the point alone for model 1 and
    // follows the base for model 3.
    Case cases[] = {
        {"base", make((CZR_NuboHpglPrint2CutDialog*)nullptr), 0, {990, 1980}},
        {"Black Cat", make((CZR_NuboBlackCatPrint2CutSpDialog*)nullptr), 0, {990, 2020}},
        {"Gazelle", make((CZR_NuboGazellePrint2CutDialog*)nullptr), 0, {1010, 1980}},
        {"Orvane 1", make((CZR_NuboOrvanePrint2CutDialog*)nullptr), 1, {1000, 2000}},
        {"Orvane 3", make((CZR_NuboOrvanePrint2CutDialog*)nullptr), 3, {990, 1980}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set after all the dialogs have been built, so the Orvane rule has to look at the model
        // number when PointerToBlade is called.
        brand.current_model = c.model;
        PointD blade;
        c.dialog->PointerToBlade(1000, 2000, blade.x, blade.y);
        EXPECT_EQ(blade, c.blade);
    }
    brand.current_model = 0;
}

// Nothing checked: "There are no shapes to Cut" and the wizard stays. Cancel after the session
// began ends it with flag 1 and closes; finishing leaves the cutter open for the cut.
TEST_F(ControllerDialogsTest, PrintAndCutEndings)
{
    // The job needs at least one shape, since the colour group made from it is what gets unchecked
    // and checked again below.
    AddShape(MakeRect(96, 96, 288, 192));
    CZR_NuboCutJob job;
    CZR_NuboOutputOptions options;
    job.CollectPageObjects(Document(), Document()->GetCurrentPage(), options);
    // An assert rather than an expect, because GroupAt(0) is used further down and needs a group
    // to be there.
    ASSERT_GT(job.colourGroups.GroupCount(), 0u);
    Document()->GetCurrentPage()->SetRegistrationMode(0);
    brand.model.marks.layout = kRegLayoutThreeTop;
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        driver.ends.clear();
        driver.closes = 0;
        PrintCutMarkRecord record;
        CZR_NuboPlotterGenericPrint2CutDialog dialog(workspace.get(), Document(), &job, &driver, &record);
        bool refused = false;
        // The message is expected in the finishing run alone. The pending-scripts check after the
        // dialog fails if it was never shown.
        if (!cancel)
            headless->ScriptMessageBox(IDOK, u"There are no shapes to Cut");
        headless->ScriptDialog(CZR_NuboHpglPrint2CutDialog::kTemplateId, [&](HWND d) {
            // Leaves the introduction and opens the session, so the Cancel below has something to
            // end.
            Click(d, CZR_NuboHpglPrint2CutDialog::kNextItem);
            if (cancel) {
                Click(d, 2);
                return;
            }
            Click(d, CZR_NuboHpglPrint2CutDialog::kNextItem);
            // With the three-top layout the wizard now waits at its third mark, bottom-right, and
            // the next confirmation would finish it.
            Click(d, CZR_NuboHpglPrint2CutDialog::kNextItem);
            job.colourGroups.GroupAt(0)->checked = 0;
            Click(d, CZR_NuboHpglPrint2CutDialog::kNextItem);
            // The refused Next must neither end the dialog nor move it away from the last step, so
            // the user can check a colour and press it again.
            refused = !dialog.HasEnded() && dialog.GetStep() == CZR_NuboHpglPrint2CutDialog::kStepLast;
            job.colourGroups.GroupAt(0)->checked = 1;
            Click(d, CZR_NuboHpglPrint2CutDialog::kNextItem);
        });
        const int result = dialog.RunModal(CZR_NuboHpglPrint2CutDialog::kTemplateId, nullptr);
        EXPECT_EQ(headless->PendingScripts(), 0u);
        EXPECT_EQ(result, cancel ? 2 : 1);
        // Finishing sends no end at all, because the cut that follows goes on in the same session.
        EXPECT_EQ(driver.ends, cancel ? std::vector<int32_t>{1} : std::vector<int32_t>{});
        EXPECT_EQ(driver.closes, cancel ? 1 : 0);
        EXPECT_EQ(refused, !cancel);
        if (!cancel) {
            // The single colour group, checked again before the last Next, gives a single pass.
            EXPECT_EQ(job.passes.size(), 1u);
        }
    }
}

// The wizard's own speed and pressure sliders: what the user sets there is what the cut sends.
TEST_F(ControllerDialogsTest, PrintAndCutSpeedAndPressureSlidersReachTheTool)
{
    brand.capabilities |= CZR_NuboCutSettingsMaterialControls4::kHasSpeedSlider |
                          CZR_NuboCutSettingsMaterialControls4::kHasPressureSlider;
    brand.model.use_software_speedforce = true;
    // The starting values differ from the slider positions 7 and 9 set below, so a slider that
    // never reached the tool would be noticed.
    brand.model.GetTool(0)->speed = 3;
    brand.model.GetTool(0)->pressure = 4;
    PrintCutMarkRecord record;
    CZR_NuboPlotterGenericPrint2CutDialog dialog(workspace.get(), Document(), nullptr, &driver, &record);
    dialog.Flags() |= CZR_NuboHpglPrint2CutDialog::kFlagsUsual; // as the cut flow gives it
    std::u16string speedText, pressureText;
    headless->ScriptDialog(CZR_NuboHpglPrint2CutDialog::kTemplateId, [&](HWND d) {
        for (auto [item, position] : {std::pair{CZR_NuboCutSettingsMaterialControls4::kSpeedItem, 7},
                                      std::pair{CZR_NuboCutSettingsMaterialControls4::kPressureItem, 9}}) {
            HWND slider = GetDlgItem(d, item);
            SendMessageW(slider, TBM_SETPOS, TRUE, position);
            // TBM_SETPOS moves the thumb without telling the parent, so the scroll message a real
            // drag would cause is sent as well. Without it the dialog would not learn of the new
            // position.
            SendMessageW(d, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(slider));
        }
        speedText = ItemText(d, CZR_NuboCutSettingsMaterialControls4::kSpeedTextItem);
        pressureText = ItemText(d, CZR_NuboCutSettingsMaterialControls4::kPressureTextItem);
        Click(d, CZR_NuboHpglPrint2CutDialog::kNextItem);
        Click(d, 2);
    });
    dialog.RunModal(CZR_NuboHpglPrint2CutDialog::kTemplateId, nullptr);
    // The speed slider counts in steps that the brand turns into a value, while the pressure
    // position is stored as it is. Both remain in the tool although the wizard was cancelled.
    EXPECT_EQ(brand.model.GetTool(0)->speed, brand.SpeedStepToValue(7));
    EXPECT_EQ(brand.model.GetTool(0)->pressure, 9);
    EXPECT_FALSE(speedText.empty());
    EXPECT_EQ(pressureText, u"9");
}

// ---- Calibration --------------------------------------------------------------------------------

// Next at the introduction opens the cutter; the blade step cuts the cross at the head; the laser
// step starts at laserStart; Finished stores the offset from where the head ends.
struct CalibrationRun {
    int result = 0;
    // The hint page at the introduction, after the first Next and after the second. If the cross
    // could not be cut, the last two are the same page.
    std::vector<std::u16string> pages;
};

// Plays the calibration from start to end with two head positions: blade is where the cross is
// cut, and head is where the user leaves the laser. The script captures run by reference, which
// works because RunModal returns before run does.
CalibrationRun RunCalibration(CZR_NuboHpglCalibrateDialog& dialog, RecordingHpgl& driver, HeadlessBackend& headless,
                              Point blade, Point head)
{
    CalibrationRun run;
    headless.ScriptDialog(CZR_NuboHpglCalibrateDialog::kTemplateId, [&](HWND d) {
        run.pages.push_back(dialog.GetHintPageName());
        Click(d, CZR_NuboHpglCalibrateDialog::kNextItem);
        run.pages.push_back(dialog.GetHintPageName());
        // Takes the place of jogging. It must come before the click, because the blade step reads
        // the position while handling Next.
        driver.lastX = blade.first;
        driver.lastY = blade.second;
        Click(d, CZR_NuboHpglCalibrateDialog::kNextItem);
        run.pages.push_back(dialog.GetHintPageName());
        // A refused cross leaves the wizard at the blade step, where another Next would try the
        // cross again, so the run is cancelled instead.
        if (dialog.GetStep() != CZR_NuboHpglCalibrateDialog::kStepLaser) {
            Click(d, 2);
            return;
        }
        // Set after the laser step has begun, because entering that step may itself move the head
        // and would overwrite an earlier value.
        driver.lastX = head.first;
        driver.lastY = head.second;
        Click(d, CZR_NuboHpglCalibrateDialog::kNextItem);
    });
    run.result = dialog.RunModal(CZR_NuboHpglCalibrateDialog::kTemplateId, nullptr);
    return run;
}

TEST_F(ControllerDialogsTest, CalibrationOffsetRules)
{
    struct Case {
        const char* name;
        // A factory and not a finished dialog, so that each one is built inside the loop after its
        // model number and old offset are in place.
        std::function<std::unique_ptr<CZR_NuboHpglCalibrateDialog>()> make;
        int32_t model;
        Point stored;
    };
    auto* w = workspace.get();
    auto* d = &driver;
    // The laser ends (15, -10) from the cross, the old offset is (10, 20) and the origin (5, -5).
    // Base: 10 + 15 and 20 + 10. A: 15 - 5 and -10 + 5. B is A with y negated. O 9 is the head
    // less the origin, 1015 - 5 and 1990 + 5. O 4 is the old offset plus the distance less the
    // origin, giving (20, 15).
    const Case cases[] = {
        {"base", [&] { return std::make_unique<CZR_NuboHpglCalibrateDialog>(w, d); }, 0, {25, 30}},
        {"A", [&] { return std::make_unique<CZR_NuboPlotterGenericCalibrateDialog>(w, d); }, 0, {10, -5}},
        {"B", [&] { return std::make_unique<CZR_NuboBlackCatCalibrateDialog>(w, d); }, 0, {10, 5}},
        {"O 9", [&] { return std::make_unique<CZR_NuboOrvaneCalibrateDialog>(w, d); }, 9, {1010, 1995}},
        {"O 4", [&] { return std::make_unique<CZR_NuboOrvaneCalibrateDialog>(w, d); }, 4, {10 + 15 - 5, 20 - 10 + 5}},
    };
    // Unequal signs on the two axes make a dropped or reversed origin show up in the expected
    // offsets.
    driver.originX = 5;
    driver.originY = -5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each run overwrites the shared offset with its result, and some of the rules build on
        // the old value, so it is put back for every case.
        GetCalibrationOffset().calX = 10;
        GetCalibrationOffset().calY = 20;
        brand.current_model = c.model;
        driver.ends.clear();
        std::unique_ptr<CZR_NuboHpglCalibrateDialog> dialog = c.make();
        const CalibrationRun run = RunCalibration(*dialog, driver, *headless, {1000, 2000}, {1015, 1990});
        EXPECT_EQ(run.result, 1);
        EXPECT_EQ(run.pages, (std::vector<std::u16string>{c.model == 9 ? u"intro_orvanetc" : u"intro", u"moveblade",
                                                          u"movelaser"}));
        EXPECT_EQ(dialog->GetLaserStartX(), 1000);
        EXPECT_EQ(dialog->GetLaserStartY(), 2000);
        // The result has to reach both places: the model's settings and the shared offset, whose
        // atomic fields are read with load().
        EXPECT_EQ(Point(brand.model.laser_offsetx, brand.model.laser_offsety), c.stored);
        EXPECT_EQ(Point(GetCalibrationOffset().calX.load(), GetCalibrationOffset().calY.load()), c.stored);
        EXPECT_EQ(driver.ends.back(), 1);
    }
    brand.current_model = 0;
}

// A cross that could not be cut: the mat or communication message, and the wizard stays at the
// blade step instead of sending the laser to an older cross.
TEST_F(ControllerDialogsTest, CrossNotCutKeepsTheBladeStep)
{
    for (int32_t status : {3, 10}) {
        SCOPED_TRACE(status);
        driver.crossFailure = status;
        // A recognisable old value; finding 7 afterwards shows that the failed run stored nothing.
        brand.model.laser_offsetx = brand.model.laser_offsety = 7;
        // Status 3 has its own message about the mat, while 10 gets the general communication
        // message.
        headless->ScriptMessageBox(IDOK, status == 3 ? u"Please load the mat into the Cutting Machine"
                                                     : u"Unable to communicate with the Cutting Machine");
        CZR_NuboPlotterGenericCalibrateDialog dialog(workspace.get(), &driver);
        const CalibrationRun run = RunCalibration(dialog, driver, *headless, {1000, 2000}, {1015, 1990});
        // The 2 comes from the helper's Cancel, which it presses when the laser step was not
        // reached.
        EXPECT_EQ(run.result, 2);
        EXPECT_EQ(run.pages.back(), u"moveblade");
        EXPECT_EQ(headless->PendingScripts(), 0u);
        EXPECT_EQ(brand.model.laser_offsetx, 7);
    }
}

// ---- Set origin and replace tool ----------------------------------------------------------------

TEST_F(ControllerDialogsTest, SetOriginEndsWithTheOriginFlag)
{
    // Button 1 is OK and 2 is Cancel, and the dialog returns the number of the button that ended
    // it.
    for (int button : {1, 2}) {
        SCOPED_TRACE(button);
        driver.ends.clear();
        driver.closes = 0;
        CZR_NuboHpglSetOriginDialog dialog(workspace.get(), &driver);
        int notified = 0;
        dialog.SetEndHandler([&](int result) { notified = result; });
        headless->ScriptDialog(CZR_NuboHpglSetOriginDialog::kTemplateId, [&](HWND d) { Click(d, button); });
        EXPECT_EQ(dialog.RunModal(CZR_NuboHpglSetOriginDialog::kTemplateId, nullptr), button);
        EXPECT_EQ(notified, button);
        // OK ends the session with 512 and Cancel with 1. The comparison with a one-element list
        // also makes sure the session is ended exactly once.
        EXPECT_EQ(driver.ends, (std::vector<int32_t>{button == 1 ? 512 : 1}));
        EXPECT_EQ(driver.closes, 1);
    }
}

TEST_F(ControllerDialogsTest, SetOriginWithoutACutter)
{
    // Makes Connect fail, so the dialog opens without a cutter behind it.
    driver.reachable = false;
    CZR_NuboHpglSetOriginDialog dialog(workspace.get(), &driver);
    bool notFoundShown = false, okEnabled = true, padEnabled = true;
    // The not-found dialog comes up while the origin dialog is being run, so its script is
    // registered beforehand as well. Scripts are matched to dialogs by template number.
    headless->ScriptDialog(423, [&](HWND d) {
        notFoundShown = true;
        Click(d, 1);
    });
    headless->ScriptDialog(CZR_NuboHpglSetOriginDialog::kTemplateId, [&](HWND d) {
        okEnabled = IsWindowEnabled(GetDlgItem(d, 1));
        padEnabled = dialog.GetJogPad()->IsPadEnabled();
        // Return must not get past the disabled OK button. If it did, the dialog would end with 1
        // instead of the 2 that the Cancel click gives.
        headless->KeyDown(VK_RETURN);
        PumpMessagesUntilIdle();
        headless->KeyUp(VK_RETURN);
        Click(d, 2);
    });
    EXPECT_EQ(dialog.RunModal(CZR_NuboHpglSetOriginDialog::kTemplateId, nullptr), 2);
    EXPECT_TRUE(notFoundShown);
    EXPECT_FALSE(okEnabled);
    EXPECT_FALSE(padEnabled);
    // No session was opened, so there must be no end command either.
    EXPECT_TRUE(driver.ends.empty());
}

TEST_F(ControllerDialogsTest, ReplaceToolOnTheRight)
{
    // The side is set before the dialog is built, as it decides the opening hint page and the tool
    // that is selected.
    brand.model.tool_side = CZR_NuboCutterSettings::kToolSideRight;
    CZR_NuboHpglReplaceToolDialog dialog(workspace.get(), &driver);
    std::u16string first, second;
    headless->ScriptDialog(CZR_NuboHpglReplaceToolDialog::kTemplateId, [&](HWND d) {
        first = dialog.GetHintPageName();
        // The pad's centre button advances like OK.
        dialog.OnPositionConfirmed(0, 0);
        second = dialog.GetHintPageName();
        Click(d, 1);
    });
    EXPECT_EQ(dialog.RunModal(CZR_NuboHpglReplaceToolDialog::kTemplateId, nullptr), 1);
    EXPECT_EQ(first, u"intro_right");
    EXPECT_EQ(second, u"add_tool");
    EXPECT_EQ(dialog.GetToolSide(), 1);
    EXPECT_EQ(driver.tools, (std::vector<int32_t>{1}));
    // On the right side the head is sent to (2000, 0) once and the tool is lowered once, although
    // the run passes through two pages.
    EXPECT_EQ(driver.upMoves, (std::vector<Point>{{2000, 0}}));
    EXPECT_EQ(driver.lowered, 1);
    EXPECT_EQ(driver.ends, (std::vector<int32_t>{1}));
}

// The model's three controller switches, each on and off, change what the dialog that uses it
// sends: the print-and-cut wizard's keep-alive while its session is open (a cut flow that adds
// only the cut settings, as for the KNK cutters), the blade moved onto the pointer's spot before
// the origin is set, and the tool the replace-tool dialog selects.
TEST_F(ControllerDialogsTest, TheModelsControllerSwitchesChangeWhatIsSent)
{
    // The two axes differ, so swapped offsets would be noticed in the blade move checked below.
    brand.model.laser_offsetx = 30;
    brand.model.laser_offsety = 40;
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        brand.model.keep_alive = on;
        brand.model.blade_to_pointer = on;
        brand.model.tool_side = on ? CZR_NuboCutterSettings::kToolSideRight : CZR_NuboCutterSettings::kToolSideLeft;
        // The driver is shared by both passes and all three dialogs, so the lists compared below
        // start empty each time round.
        driver.keepAlives = 0;
        driver.rawMoves.clear();
        driver.tools.clear();
        {
            // The braces close each dialog before the next one opens, so there is one controller
            // at a time to receive the keys and the timer.
            PrintCutMarkRecord record;
            CZR_NuboKnkPrint2CutSpDialog dialog(workspace.get(), Document(), nullptr, &driver, &record);
            dialog.Flags() |= 0x1040;
            headless->ScriptDialog(CZR_NuboHpglPrint2CutDialog::kTemplateId, [&](HWND d) {
                // The session has to be open first; the keep-alives are counted from here on.
                Click(d, CZR_NuboHpglPrint2CutDialog::kNextItem);
                for (int tick = 0; tick < 2; ++tick) {
                    headless->AdvanceClock(CZR_NuboHpglControllerDialogBase::kPollPeriodMs);
                    PumpMessagesUntilIdle();
                }
                Click(d, 2);
            });
            dialog.RunModal(CZR_NuboHpglPrint2CutDialog::kTemplateId, nullptr);
            // Two poll periods give two keep-alives with the switch on and none with it off.
            EXPECT_EQ(driver.keepAlives, on ? 2 : 0);
        }
        {
            CZR_NuboHpglSetOriginDialog dialog(workspace.get(), &driver);
            headless->ScriptDialog(CZR_NuboHpglSetOriginDialog::kTemplateId, [&](HWND d) {
                driver.lastX = 1000;
                driver.lastY = 2000;
                Click(d, 1);
            });
            EXPECT_EQ(dialog.RunModal(CZR_NuboHpglSetOriginDialog::kTemplateId, nullptr), 1);
            // From the pointer at (1000, 2000) the x offset is subtracted and the y offset added:
            // 1000 - 30 = 970 and 2000 + 40 = 2040.
            const std::vector<Point> moved = on ? std::vector<Point>{{970, 2040}} : std::vector<Point>{};
            EXPECT_EQ(driver.rawMoves, moved);
        }
        {
            CZR_NuboHpglReplaceToolDialog dialog(workspace.get(), &driver);
            // Cancelled on the first page, so the tool selection checked below does not depend on
            // the user advancing.
            headless->ScriptDialog(CZR_NuboHpglReplaceToolDialog::kTemplateId, [&](HWND d) { Click(d, 2); });
            dialog.RunModal(CZR_NuboHpglReplaceToolDialog::kTemplateId, nullptr);
            EXPECT_EQ(driver.tools, (std::vector<int32_t>{on ? 1 : 0}));
        }
    }
}

// ---- Offset editors -----------------------------------------------------------------------------

struct EditorCase {
    const char* name;
    int unit;
    const char16_t* x;
    const char16_t* y;
    const char16_t* refusal; // empty: stored
    // Left at zero for a refused case, where the test expects the old values instead.
    Point stored;
};

TEST_F(ControllerDialogsTest, LaserValuesEditorChecksEachAxis)
{
    // The case table keeps raw pointers into these strings and into longText, so they are declared
    // before it and must stay alive and unchanged while it is used.
    const std::u16string badX = u"The X Value is not valid or out of range.";
    const std::u16string badY = u"The Y Value is not valid or out of range.";
    const std::u16string longText(600, u'7');
    // Inches are multiplied by 1016 and the limit is 4000 units either way. 3.937 gives 3999.99,
    // which is stored as 4000, while 3.94 gives 4003.04 and is refused. When both axes are wrong,
    // X is the one reported.
    const EditorCase cases[] = {
        {"inch", 0, u"0.500", u"-0.25", u"", {508, -254}},
        {"HP-GL limits", 2, u"-4000", u"4000", u"", {-4000, 4000}},
        {"3.937 in", 0, u"3.937", u"0", u"", {4000, 0}},
        {"X first", 2, u"4001", u"4001", badX.c_str(), {}},
        {"Y", 2, u"0", u"-4001", badY.c_str(), {}},
        {"3.94 in", 0, u"3.94", u"0", badX.c_str(), {}},
        {"empty Y", 1, u"1", u"", badY.c_str(), {}},
        {"unreadable X", 1, u"-", u"1", badX.c_str(), {}},
        {"1e400", 2, u"1e400", u"0", badX.c_str(), {}},
        {"600 characters", 2, longText.c_str(), u"0", badX.c_str(), {}},
    };
    for (const EditorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Eleven is a value no case enters, so a refused entry can be told from a stored one.
        brand.model.laser_offsetx = brand.model.laser_offsety = 11;
        GetCalibrationOffset().calX = 11;
        CZR_NuboHpglCalibrateEditDialog dialog(workspace.get(), &brand, &driver, Document());
        const bool refused = c.refusal[0] != 0;
        if (refused)
            headless->ScriptMessageBox(IDOK, c.refusal);
        bool stayed = false;
        headless->ScriptDialog(CZR_NuboAutoMarkCalibrateEditDialog::kTemplateId, [&](HWND d) {
            // The unit comes first because changing it converts what the field already shows; text
            // typed earlier would be rewritten.
            SelectUnit(d, c.unit);
            SetItemText(d, CZR_NuboAutoMarkCalibrateEditDialog::kXItem, c.x);
            SetItemText(d, CZR_NuboAutoMarkCalibrateEditDialog::kYItem, c.y);
            Click(d, 1);
            // A refused value must leave the editor open for correction, so the script then
            // cancels it to let RunModal return.
            stayed = !dialog.HasEnded();
            if (stayed)
                Click(d, 2);
        });
        const int result = dialog.RunModal(CZR_NuboAutoMarkCalibrateEditDialog::kTemplateId, nullptr);
        EXPECT_EQ(headless->PendingScripts(), 0u);
        EXPECT_EQ(stayed, refused);
        EXPECT_EQ(result, refused ? 2 : 1);
        // One bad axis holds back both: in the "Y" case x is a valid 0, yet the old 11 stays.
        const Point expected = refused ? Point{11, 11} : c.stored;
        EXPECT_EQ(Point(brand.model.laser_offsetx, brand.model.laser_offsety), expected);
        EXPECT_EQ(GetCalibrationOffset().calX.load(), expected.first);
    }
}

// 0.500 inch shows as 12.700 mm; "Set Defaults" then Cancel stores nothing.
TEST_F(ControllerDialogsTest, LaserValuesEditorUnitsAndDefaults)
{
    // 508 / 1016 = 0.500 inch, and 0.5 * 25.4 = 12.700 mm.
    brand.model.laser_offsetx = 508;
    brand.model.laser_offsety = -127;
    brand.model.laser_offsetx_factory = 100;
    brand.model.laser_offsety_factory = 200;
    CZR_NuboHpglCalibrateEditDialog dialog(workspace.get(), &brand, &driver, Document());
    std::u16string inch, mm, defaults;
    headless->ScriptDialog(CZR_NuboAutoMarkCalibrateEditDialog::kTemplateId, [&](HWND d) {
        inch = ItemText(d, CZR_NuboAutoMarkCalibrateEditDialog::kXItem);
        SelectUnit(d, 1);
        mm = ItemText(d, CZR_NuboAutoMarkCalibrateEditDialog::kXItem);
        // HP-GL units are selected before the defaults are loaded, so the factory value 100
        // appears as the plain number.
        SelectUnit(d, 2);
        Click(d, CZR_NuboAutoMarkCalibrateEditDialog::kDefaultsItem);
        defaults = ItemText(d, CZR_NuboAutoMarkCalibrateEditDialog::kXItem);
        Click(d, 2);
    });
    EXPECT_EQ(dialog.RunModal(CZR_NuboAutoMarkCalibrateEditDialog::kTemplateId, nullptr), 2);
    EXPECT_EQ(inch, u"0.500");
    EXPECT_EQ(mm, u"12.700");
    EXPECT_EQ(defaults, u"100");
    // The factory values reached the fields but not the model, as the dialog was cancelled.
    EXPECT_EQ(Point(brand.model.laser_offsetx, brand.model.laser_offsety), Point(508, -127));
    EXPECT_EQ(dialog.GetHintPageName(), u"intro");
}

// The Peldra editor stores the pair; the Zintra one sends it once and closes the cutter, and a
// cutter that cannot take it is reported while the values stay stored.
TEST_F(ControllerDialogsTest, SensorOffsetEditors)
{
    struct Case {
        const char* name;
        bool zintra;
        bool sendWorks;
        // How many entries the workspace's report list must hold afterwards.
        size_t reports;
    };
    for (const Case& c : {Case{"Peldra", false, true, 0}, Case{"Zintra", true, true, 0},
                          Case{"Zintra unsent", true, false, 1}}) {
        SCOPED_TRACE(c.name);
        workspace->reports.clear();
        driver.sensorOffsets.clear();
        driver.closes = 0;
        driver.sendWorks = c.sendWorks;
        // Both editors are driven through their common base, so the same script and checks serve
        // for either brand.
        std::unique_ptr<CZR_NuboAutoMarkCalibrateEditDialog> dialog;
        if (c.zintra)
            dialog = std::make_unique<CZR_NuboZintraAutoMarkCalibrateEditDialog>(workspace.get(), &brand, &driver,
                                                                                Document());
        else
            dialog = std::make_unique<CZR_NuboPeldraAutoMarkCalibrateEditDialog>(workspace.get(), &brand, &driver,
                                                                                Document());
        if (c.reports)
            headless->ScriptMessageBox(IDOK);
        headless->ScriptDialog(CZR_NuboAutoMarkCalibrateEditDialog::kTemplateId, [&](HWND d) {
            SelectUnit(d, 2);
            SetItemText(d, CZR_NuboAutoMarkCalibrateEditDialog::kXItem, u"508");
            SetItemText(d, CZR_NuboAutoMarkCalibrateEditDialog::kYItem, u"-254");
            Click(d, 1);
        });
        // The result is 1 even when sending failed, because the values were accepted and stored
        // before that.
        EXPECT_EQ(dialog->RunModal(CZR_NuboAutoMarkCalibrateEditDialog::kTemplateId, nullptr), 1);
        EXPECT_EQ(Point(brand.model.laser_offsetx, brand.model.laser_offsety), Point(508, -254));
        // The failed send still appears once, which also shows that it is not repeated.
        EXPECT_EQ(driver.sensorOffsets, (c.zintra ? std::vector<Point>{{508, -254}} : std::vector<Point>{}));
        // The Zintra editor closes the cutter whether or not the offset could be sent.
        EXPECT_EQ(driver.closes, c.zintra ? 1 : 0);
        EXPECT_EQ(workspace->reports.size(), c.reports);
        EXPECT_EQ(dialog->GetHintPageName(), u"intro");
    }
}

// ---- The waiting windows ------------------------------------------------------------------------

class TextRecordingScanProgress : public CZR_NuboHpglAutoScanProgressDialog {
public:
    using CZR_NuboHpglAutoScanProgressDialog::CZR_NuboHpglAutoScanProgressDialog;
    // Notes the text number and passes it on, so the window goes on working as usual while the
    // test watches.
    void SetTextById(int32_t id) override
    {
        texts.push_back(id);
        CZR_NuboHpglAutoScanProgressDialog::SetTextById(id);
    }
    std::vector<int32_t> texts;
};

TEST_F(ControllerDialogsTest, ScanWaitWindows)
{
    for (bool found : {true, false}) {
        SCOPED_TRACE(found);
        bool scanFound = false;
        // The work is a callback that the modal window runs, so no dialog script is needed; Finish
        // is what ends the window.
        TextRecordingScanProgress progress([&](CZR_NuboProgress* report) {
            scanFound = found;
            report->Finish();
        });
        // The window returns 1 in both cases. It says that the scan is over, while whether marks
        // were found travels in the captured variable.
        EXPECT_EQ(progress.RunModal(CZR_NuboHpglAutoScanProgressDialog::kTemplateId, nullptr), 1);
        EXPECT_EQ(scanFound, found);
        // Needed before front() is used, which is undefined on an empty vector.
        ASSERT_FALSE(progress.texts.empty());
        // Compares the loaded text and not its number, so the check is about what the user sees
        // first.
        EXPECT_EQ(WideStringBuffer(static_cast<unsigned>(progress.texts.front())).ToWString(), u"Scanning...");
    }
    for (int button : {CZR_NuboProgressScanMarksDialog::kOkItem, CZR_NuboProgressScanMarksDialog::kCancelItem}) {
        // A new window for each button, since the one before has already ended with its own
        // result.
        CZR_NuboProgressScanMarksDialog wait;
        headless->ScriptDialog(CZR_NuboProgressScanMarksDialog::kTemplateId, [&](HWND d) { Click(d, button); });
        EXPECT_EQ(wait.RunModal(CZR_NuboProgressScanMarksDialog::kTemplateId, nullptr),
                  button == CZR_NuboProgressScanMarksDialog::kOkItem ? 1 : 2);
    }
}

} // namespace

} // namespace unity_ControllerDialogsTest
