// The controller dialogs through the main window's cut flow with an AnaGraph cutter on a
// pseudo-terminal: the print-and-cut session kept alive on the virtual clock, the calibration
// cross as hp2xx reads it, and the completed corner checked against scikit-image's affine fit.

#include "cutters/regmarks/NuboRegMarks.h"
#include "cutui/controllers/NuboAutoMarkCalibrateEditDialog.h"
#include "cutui/controllers/NuboHpglCalibrateDialog.h"
#include "cutui/controllers/NuboHpglPrint2CutDialog.h"
#include "devices/base/CalibrationOffset.h"
#include "geometry/path/CutCorrection.h"
#include "platform/window/MessageLoop.h"
#include "tests/cutui/CutTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace unity_ControllerPtyTest {

using namespace cuttest;
namespace fs = std::filesystem;

namespace {

// These tests run the controller dialogs inside a real cut flow and judge them by the bytes that
// reach a serial line or by the marks they record. AnaGraphOn points a cutter's serial port at the
// slave end of a pseudo-terminal and makes it active, and a LineReader on the master end collects
// what is sent. The dialogs are modal, so each test queues its clicks with ScriptDialog before it
// opens the dialog and does its checks after the dialog has closed. Where a second opinion is
// wanted, an outside program is run, and the test is skipped when that program is not there.
constexpr int kAnaGraph = 3;

class ControllerPtyTest : public CutFlowTest {
protected:
    // The cut correction is not a member of the fixture, so it would carry over into the next
    // test. It is reset before the base class takes the workspace down.
    void TearDown() override
    {
        ResetCutCorrection();
        CutFlowTest::TearDown();
    }
    // Returns null, with a failure already recorded, when the brand gives no cutter, so callers
    // assert on the result before using it. The laser offsets are zeroed because the cutter's
    // settings may hold others, and those would shift the positions a test compares.
    CZR_NuboCutter* AnaGraphOn(const std::string& port, int brand = kAnaGraph)
    {
        CZR_NuboCutter* cutter = Brand(brand);
        EXPECT_TRUE(cutter);
        if (!cutter)
            return nullptr;
        CZR_NuboCutterSettings* model = cutter->GetCurrentSettings();
        model->connection_type = kConnectionSerial;
        model->ports[CZR_NuboCutterSettings::PORT_SERIAL].kind = kConnectionSerial;
        model->ports[CZR_NuboCutterSettings::PORT_SERIAL].number = 1;
        model->ports[CZR_NuboCutterSettings::PORT_SERIAL].path.Assign(Utf8ToUtf16(port).c_str());
        model->laser_offsetx = model->laser_offsety = 0;
        return MakeActive(cutter);
    }
};

// Counts occurrences that do not overlap, as each search resumes behind the last match: "!PG;!PG;"
// gives 2 for "!PG;". The searched text must not be empty, or the position would never advance.
size_t Count(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// Six virtual seconds of an open print-and-cut session: three keep-alives, each the driver's end
// text with its ";".
TEST_F(ControllerPtyTest, OpenSessionIsKeptAlive)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    LineReader cutter(pty.Master());
    ASSERT_TRUE(AnaGraphOn(pty.SlavePath()));
    AddShape(MakeRect(96, 96, 288, 192));
    std::string during;
    bool wizardShown = false;
    headless->ScriptDialog(CZR_NuboHpglPrint2CutDialog::kTemplateId, [&](HWND d) {
        wizardShown = true;
        // The session opens with this click. What it sends at once is waited for and measured, so
        // that only later bytes count as keep-alives.
        Click(d, CZR_NuboHpglPrint2CutDialog::kNextItem);
        const size_t before = cutter.WaitQuiet().size();
        for (int second = 0; second < 6; second += 2) {
            // The virtual clock moves in three steps of 2000 ms, and the messages are pumped after
            // each one so that a due timer is handled before the next step. One jump of 6000 ms
            // could merge the timer ticks.
            headless->AdvanceClock(2000);
            PumpMessagesUntilIdle();
        }
        during = cutter.WaitQuiet().substr(before);
        Click(d, 2);
    });
    workspace->PrintAndCut();
    EXPECT_TRUE(wizardShown);
    EXPECT_EQ(headless->PendingScripts(), 0u);
    EXPECT_NE(cutter.Bytes().find("IN;PA;PU;"), std::string::npos);
    // Both counts are needed: three "!PG;" show the keep-alives, and three ";" in all show that no
    // other terminated command was sent between them.
    EXPECT_EQ(Count(during, ";"), 3u) << during;
    EXPECT_EQ(Count(during, "!PG;"), 3u) << during;
}

// The cross of the calibration, cut where the blade was jogged to, read back by hp2xx: two strokes
// of equal length crossing at their middles.
TEST_F(ControllerPtyTest, CalibrationCrossReadsAsACross)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    LineReader cutter(pty.Master());
    ASSERT_TRUE(AnaGraphOn(pty.SlavePath()));
    headless->ScriptDialog(CZR_NuboHpglCalibrateDialog::kTemplateId, [&](HWND d) {
        Click(d, CZR_NuboHpglCalibrateDialog::kNextItem);
        // The blade a few steps away from the origin, then the cross.
        for (int press = 0; press < 3; ++press) {
            // Shift goes down before the arrows and up after them, so both arrow presses of a
            // round are made with it held.
            headless->KeyDown(VK_SHIFT);
            headless->KeyDown(VK_UP);
            headless->KeyUp(VK_UP);
            headless->KeyDown(VK_LEFT);
            headless->KeyUp(VK_LEFT);
            headless->KeyUp(VK_SHIFT);
            PumpMessagesUntilIdle();
        }
        Click(d, CZR_NuboHpglCalibrateDialog::kNextItem);
        Click(d, 2);
    });
    workspace->CalibrateLaser();
    const std::string bytes = cutter.WaitQuiet();
    // The plot is read from its opening commands on, which leaves out anything the dialog sent
    // earlier.
    const size_t start = bytes.find("IN;PA;PU;");
    ASSERT_NE(start, std::string::npos) << bytes;
    const std::vector<PenPoint> moves = DecodePenMoves(bytes.substr(start));
    // One pen-down move for each stroke. This check comes before hp2xx is run, so it holds even on
    // a machine where the rest is skipped.
    ASSERT_EQ(std::count_if(moves.begin(), moves.end(), [](const PenPoint& p) { return p.down; }), 2);

    const fs::path plot = home / "cross.plt";
    const fs::path svg = home / "cross.svg";
    WriteFileText(plot, bytes.substr(start));
    const int status = RunProgram({"hp2xx", "-q", "-m", "svg", "-f", svg.string(), plot.string()});
    if (status < 0)
        GTEST_SKIP() << "hp2xx is not installed";
    ASSERT_EQ(status, 0);
    std::ifstream in(svg);
    std::stringstream text;
    text << in.rdbuf();
    const std::string drawn = text.str();
    // Matches one straight stroke of the SVG path data. The four groups are start x, start y, end
    // x and end y, stored in that order in each array.
    static const std::regex stroke(R"(M\s*([-0-9.]+),\s*([-0-9.]+)\s*L\s*([-0-9.]+),\s*([-0-9.]+))");
    std::vector<std::array<double, 4>> strokes;
    for (auto it = std::sregex_iterator(drawn.begin(), drawn.end(), stroke); it != std::sregex_iterator(); ++it)
        strokes.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
    ASSERT_EQ(strokes.size(), 2u) << drawn;
    const auto& a = strokes[0];
    const auto& b = strokes[1];
    // The checks allow 1% of the stroke length. Strokes (0,5)-(10,5) and (5,0)-(5,10) would pass:
    // both are 10 long, both have their middle at (5,5), and their dot product 10*0 + 0*10 is 0.
    const double lengthA = std::hypot(a[2] - a[0], a[3] - a[1]);
    const double lengthB = std::hypot(b[2] - b[0], b[3] - b[1]);
    EXPECT_NEAR(lengthA, lengthB, 0.01 * lengthA);
    EXPECT_NEAR((a[0] + a[2]) / 2, (b[0] + b[2]) / 2, 0.01 * lengthA);
    EXPECT_NEAR((a[1] + a[3]) / 2, (b[1] + b[3]) / 2, 0.01 * lengthA);
    // Perpendicular.
    EXPECT_NEAR((a[2] - a[0]) * (b[2] - b[0]) + (a[3] - a[1]) * (b[3] - b[1]), 0.0, 0.01 * lengthA * lengthB);
}

// The Zintra editor's Save sends the offset to the cutter once, in millimetres with x negated.
TEST_F(ControllerPtyTest, ZintraEditorSendsTheSensorOffset)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    LineReader line(pty.Master());
    CZR_NuboCutter* zintra = AnaGraphOn(pty.SlavePath(), 23);
    ASSERT_TRUE(zintra);
    std::unique_ptr<CZR_NuboDevice> driver(zintra->CreateDevice());
    ASSERT_TRUE(driver);
    CZR_NuboZintraAutoMarkCalibrateEditDialog dialog(workspace.get(), zintra, driver.get(), workspace->GetDocument());
    headless->ScriptDialog(CZR_NuboAutoMarkCalibrateEditDialog::kTemplateId, [&](HWND d) {
        HWND units = GetDlgItem(d, CZR_NuboAutoMarkCalibrateEditDialog::kUnitsItem);
        // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's choice would
        // cause is sent by hand. It comes before the values are typed, so they are read in the
        // chosen unit.
        SendMessageW(units, CB_SETCURSEL, 2, 0);
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(CZR_NuboAutoMarkCalibrateEditDialog::kUnitsItem, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(units));
        SetDlgItemTextW(d, CZR_NuboAutoMarkCalibrateEditDialog::kXItem, u"508");
        SetDlgItemTextW(d, CZR_NuboAutoMarkCalibrateEditDialog::kYItem, u"-254");
        Click(d, 1);
    });
    EXPECT_EQ(dialog.RunModal(CZR_NuboAutoMarkCalibrateEditDialog::kTemplateId, nullptr), 1);
    const std::string bytes = line.WaitQuiet();
    // At 40 units to the millimetre, 508 becomes 12.70 and is sent negated, while -254 becomes
    // -6.35 and keeps its sign. The settings checked below hold the typed values unchanged.
    EXPECT_EQ(Count(bytes, "$A,-12.70;$B,-6.35;$$"), 1u) << bytes;
    EXPECT_TRUE(workspace->reports.empty());
    EXPECT_EQ(zintra->GetCurrentSettings()->laser_offsetx, 508);
    EXPECT_EQ(zintra->GetCurrentSettings()->laser_offsety, -254);
}

// --- An outside reference for the completed corner

std::string PythonWithSkimage()
{
    // The first interpreter that can import the module wins. The python3 found on the path may be
    // another installation with other packages, so both are tried; an empty result means neither
    // will do.
    for (const char* candidate : {"/usr/bin/python3", "python3"})
        if (RunProgram({candidate, "-c", "import skimage.transform"}) == 0)
            return candidate;
    return {};
}

// Three marks measured under a sheared, turned and shifted print ("3t" on a turned mat): the
// corner no step measured lies where the affine fit of the three predicts it.
TEST_F(ControllerPtyTest, CompletedCornerMatchesTheAffineFit)
{
    const std::string python = PythonWithSkimage();
    if (python.empty())
        GTEST_SKIP() << "python3-skimage is not installed";
    // The bytes sent do not matter here, so no pseudo-terminal is needed.
    CZR_NuboCutter* cutter = AnaGraphOn("/dev/null");
    ASSERT_TRUE(cutter);
    auto* marks = dynamic_cast<CZR_NuboRegMarks*>(cutter->GetRegMarks());
    ASSERT_TRUE(marks);
    marks->layout = kRegLayoutThreeTop;
    const PointD expected[4] = {{500, 500}, {8500, 500}, {500, 10500}, {8500, 10500}};
    for (int corner = 0; corner < 4; ++corner)
        marks->expected[corner] = expected[corner];
    CZR_NuboDocument* document = workspace->GetDocument();
    document->SetOrientation(1, false);
    document->GetCurrentPage()->SetRegistrationMode(0);
    // The calibration offset is shared by the whole process and would be added to what is
    // compared, so it is cleared.
    GetCalibrationOffset().calX = 0;
    GetCalibrationOffset().calY = 0;
    // The printed page: turned by 0.01 rad, sheared and moved.
    auto printed = [](const PointD& e) {
        // The corner (500, 500) lands at x = 501 - 5 + 37 + 1.5 = 534.5 and y = 5 + 499 - 21 =
        // 483.
        return PointD{1.002 * e.x - 0.01 * e.y + 37.0 + 0.003 * e.y, 0.01 * e.x + 0.998 * e.y - 21.0};
    };
    std::unique_ptr<CZR_NuboDevice> driver(cutter->CreateDevice());
    ASSERT_TRUE(driver);
    PrintCutMarkRecord record;
    CZR_NuboPlotterGenericPrint2CutDialog dialog(workspace.get(), document, nullptr, driver.get(), &record);
    dialog.SetMatSizeOfJob(12.0, 24.0);
    headless->ScriptDialog(CZR_NuboHpglPrint2CutDialog::kTemplateId, [&](HWND d) {
        // The head positions that map to the printed marks (turned mat, no pointer offset).
        auto head = [&](int corner) {
            // The axes swap and run backwards: 12192 and 24384 are the 12 and 24 inch mat sides at
            // 1016 units to the inch. The top left mark, printed at y = 483, gives 12192 - 483 =
            // 11709 as the first value.
            const PointD m = printed(expected[corner]);
            return std::pair<int32_t, int32_t>{static_cast<int32_t>(std::lround(12192 - m.y)),
                                               static_cast<int32_t>(std::lround(24384 - m.x))};
        };
        dialog.RecordMark1(head(kMarkTopLeft).first, head(kMarkTopLeft).second);
        dialog.RecordMark2(head(kMarkTopRight).first, head(kMarkTopRight).second);
        dialog.RecordMark4(head(kMarkBottomRight).first, head(kMarkBottomRight).second);
        Click(d, 2);
    });
    dialog.RunModal(CZR_NuboHpglPrint2CutDialog::kTemplateId, nullptr);
    // Bits 0, 1 and 3 are the recorded marks. Bit 2 stays clear although measured[2] is filled in,
    // because that corner is computed.
    ASSERT_EQ(record.measuredMask, 0b1011u);

    std::ostringstream script;
    // Seventeen digits carry a double through text without loss.
    script.precision(17);
    // Three point pairs fix the six unknowns of an affine map exactly. Before rounding, the
    // missing corner is top left + bottom right - top right: x = 534.5 + 8480.5 - 8550.5 = 464.5
    // and y = 483 + 10543 - 563 = 10463. The script allows one unit on each axis for the rounded
    // head positions; a larger error exits with 3 and a failed assert with another nonzero code.
    script << "import numpy as np, sys\n"
              "from skimage.transform import AffineTransform\n"
              "src = np.array([["
           << expected[0].x << "," << expected[0].y << "],[" << expected[1].x << "," << expected[1].y << "],["
           << expected[3].x << "," << expected[3].y << "]])\n"
           << "dst = np.array([[" << record.measured[0].x << "," << record.measured[0].y << "],["
           << record.measured[1].x << "," << record.measured[1].y << "],[" << record.measured[3].x << ","
           << record.measured[3].y << "]])\n"
           << "t = AffineTransform()\n"
              "assert t.estimate(src, dst)\n"
              "p = t([["
           << expected[2].x << "," << expected[2].y << "]])[0]\n"
           << "got = (" << record.measured[2].x << "," << record.measured[2].y << ")\n"
           << "sys.exit(0 if abs(p[0] - got[0]) <= 1 and abs(p[1] - got[1]) <= 1 else 3)\n";
    const fs::path file = TestFolder() / "affine.py";
    WriteFileText(file, script.str());
    EXPECT_EQ(RunProgram({python, file.string()}), 0);
}

} // namespace

} // namespace unity_ControllerPtyTest
