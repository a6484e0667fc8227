// The cut flow from the "Cut with" command to the cutter: the brand's handlers, a job sent through
// the cut dialog and the progress window to a Roland cutter on a pseudo-terminal, a cancel on a
// slow cutter, a cutter that goes away mid-job, and jobs a local-network peer sends.

#include "devices/base/NuboLocalNetworkCommand.h"
#include "tests/cutui/CutTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace unity_CutFlowTest {

using namespace cuttest;

namespace {

// A brand with one plain model and the brand number (its kind) a test gives it.
class NumberedBrand : public ModelListBrand {
public:
    explicit NumberedBrand(int number) : ModelListBrand(1) { kind = number; }
};

using Slot = CZR_NuboCutUI::DialogHandler;

struct PenBox {
    long minX = LONG_MAX, minY = LONG_MAX, maxX = LONG_MIN, maxY = LONG_MIN;
    int down = 0;
};

PenBox BoxOfDownMoves(const std::vector<PenPoint>& moves)
{
    PenBox box;
    for (size_t i = 0; i < moves.size(); ++i) {
        if (!moves[i].down)
            continue;
        ++box.down;
        // A stroke starts where the pen went down: the move before it counts too.
        for (const PenPoint* p : {&moves[i], i > 0 ? &moves[i - 1] : &moves[i]}) {
            box.minX = std::min(box.minX, p->x);
            box.maxX = std::max(box.maxX, p->x);
            box.minY = std::min(box.minY, p->y);
            box.maxY = std::max(box.maxY, p->y);
        }
    }
    return box;
}

} // namespace

// Which handler slots each brand number binds, and which pass route it takes.
TEST_F(CutFlowTest, BrandTableBindsTheHandlers)
{
    struct Case {
        int brand;
        bool act;
        Slot cutDialog;
        Slot settings;
        Slot print2Cut;
        Slot autoPrint2Cut;
        bool penRoute;
        bool stateRecord;
    };
    using U = CZR_NuboCutUI;
    const Case cases[] = {
        {9, false, nullptr, nullptr, nullptr, nullptr, false, false},
        {14, false, nullptr, nullptr, nullptr, nullptr, false, false},
        {19, false, nullptr, nullptr, nullptr, nullptr, false, false},
        {69, false, nullptr, nullptr, nullptr, nullptr, false, false},
        {1, false, nullptr, nullptr, nullptr, nullptr, false, false},
        {72, false, nullptr, nullptr, nullptr, nullptr, false, false},
        {10, true, &U::RunCutDialogEcraft, nullptr, nullptr, nullptr, false, false},
        {18, true, &U::RunCutDialogGraphtec, &U::RunCutterSettingsDialog, nullptr, &U::RunAutoPrint2CutDialog, false,
         true},
        {48, true, &U::RunCutDialogRoland, &U::RunCutterSettingsDialog, nullptr, &U::RunAutoPrint2CutDialog, false,
         true},
        {54, true, &U::RunCutDialog, nullptr, nullptr, &U::RunSilhouettePrint2CutDialog, true, true},
        {58, true, &U::RunNothing, &U::RunCutterSettingsDialog, &U::RunNothing, nullptr, true, true},
        {29, true, &U::RunCutDialog, &U::RunCutterSettingsDialog, &U::RunKnkForcePrint2CutDialog,
         &U::RunKnkForceAutoPrint2CutDialog, true, true},
        {37, true, &U::RunCutDialog, &U::RunCutterSettingsDialog, &U::RunPrint2CutDialog,
         &U::RunPazzlesAutoPrint2CutDialog, true, true},
        {2, true, &U::RunCutDialog, &U::RunCutterSettingsDialog, &U::RunPrint2CutDialog, &U::RunAutoPrint2CutDialog,
         true, true},
    };
    CZR_NuboCutUI* controller = workspace->GetCutUI();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brand);
        NumberedBrand brand(c.brand);
        // Chosen twice: the second choice starts from nothing and leaves one fresh state record.
        controller->SelectCutterHandlers(&brand);
        controller->SelectCutterHandlers(&brand);
        const CZR_NuboCutUI::HANDLERS& h = controller->GetHandlers();
        EXPECT_EQ(h.Act != nullptr, c.act);
        EXPECT_TRUE(h.CutDialog == c.cutDialog);
        EXPECT_TRUE(h.Settings == c.settings);
        EXPECT_TRUE(h.Print2Cut == c.print2Cut);
        EXPECT_TRUE(h.AutoPrint2Cut == c.autoPrint2Cut);
        EXPECT_TRUE(h.StartCut == (c.penRoute ? &U::CutByPasses : &U::CutByColor));
        EXPECT_TRUE(h.NextPass == (c.penRoute ? &U::NextPenPass : &U::NextColorPass));
        EXPECT_EQ(controller->GetPrintCutState() != nullptr, c.stateRecord);
        if (controller->GetPrintCutState()) {
            EXPECT_EQ(controller->GetPrintCutState()->previewDone, 0);
        }
        EXPECT_TRUE(h.CalibrateOrigin == nullptr);
    }
}

// "Cut with" on a brand without handlers shows nothing and makes no driver.
TEST_F(CutFlowTest, BrandsWithoutHandlersDoNothing)
{
    for (int number : {9, 14, 19, 69}) {
        NumberedBrand brand(number);
        MakeActive(&brand);
        EXPECT_TRUE(workspace->CutWith());
        EXPECT_EQ(workspace->GetCutUI()->GetDriver(), nullptr);
        EXPECT_EQ(workspace->GetCutProgressDialog(), nullptr);
        Users()->RemoveCutter(&brand);
    }
}

// "Cut with..." cuts on the cutter the user chose, not the first of the list.
TEST_F(CutFlowTest, CutWithTakesTheActiveCutter)
{
    NumberedBrand first(9), chosen(48);
    Users()->AddCutter(&first);
    Users()->AddCutter(&chosen);
    Users()->SetCurrentCutter(&chosen);
    workspace->CutWith();
    EXPECT_EQ(workspace->GetCutUI()->GetCutter(), &chosen);
    Users()->RemoveCutter(&first);
    Users()->RemoveCutter(&chosen);
}

// A rectangle through the cut dialog, the progress window and the driver to a Roland cutter on a
// serial line: the pen draws the outline to within one device unit, and hp2xx reads the bytes.
TEST_F(CutFlowTest, JobReachesARolandCutterOnASerialLine)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    LineReader cutter(pty.Master());
    RolandOn(pty.SlavePath());
    // Two inches by one inch.
    AddShape(MakeRect(96, 96, 288, 192));
    PressCutInDialog();

    EXPECT_TRUE(workspace->CutWith());
    const std::string bytes = cutter.WaitQuiet();
    EXPECT_GT(workspace->progressUpdates, 0) << "the job reported through the progress window";
    EXPECT_TRUE(workspace->reports.empty());
    EXPECT_EQ(workspace->sessionsEnded, 1);
    EXPECT_EQ(workspace->GetCutProgressDialog(), nullptr);
    EXPECT_EQ(workspace->GetCutUI()->GetDriver(), nullptr) << "the session closes its driver";

    const std::vector<PenPoint> moves = DecodePenMoves(bytes.substr(std::min(bytes.size(), bytes.find("IN;"))));
    const PenBox box = BoxOfDownMoves(moves);
    ASSERT_GE(box.down, 4);
    const long width = box.maxX - box.minX, height = box.maxY - box.minY;
    // The axes may be exchanged for the roll; the sides are 2032 and 1016 steps either way.
    EXPECT_NEAR(std::max(width, height), 2032, 1);
    EXPECT_NEAR(std::min(width, height), 1016, 1);
    for (const PenPoint& p : moves)
        if (p.down) {
            const bool onX = std::abs(p.x - box.minX) <= 1 || std::abs(p.x - box.maxX) <= 1;
            const bool onY = std::abs(p.y - box.minY) <= 1 || std::abs(p.y - box.maxY) <= 1;
            EXPECT_TRUE(onX || onY) << p.x << "," << p.y;
        }

    // hp2xx reads what the cutter received.
    const std::filesystem::path plot = home / "received.plt";
    WriteFileText(plot, bytes.substr(bytes.find("IN;")));
    const int status = RunProgram({"hp2xx", "-q", "-m", "svg", "-f", (home / "received.svg").string(), plot.string()});
    if (status < 0)
        GTEST_SKIP() << "hp2xx is not installed";
    EXPECT_EQ(status, 0);
    EXPECT_NE(ReadFileText(home / "received.svg").find("<svg"), std::string::npos);
}

// A cancel while a slow cutter takes the job: the writes stop, the user hears that the session was
// cancelled, the port is released and the next cut opens it again.
TEST_F(CutFlowTest, CancelOnASlowCutterReleasesThePort)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    LineReader cutter(pty.Master());
    RolandOn(pty.SlavePath());
    AddShape(MakeRect(10, 10, 500, 400));
    for (int i = 0; i < 200; ++i)
        AddShape(MakeCircle(200 + (i % 20) * 10, 200 + (i / 20) * 10, 40));
    PressCutInDialog();
    headless->ScriptDialog(kProgressDialogTemplate, [&](HWND dialog) {
        for (int waited = 0; waited < 5000 && cutter.Bytes().size() < 200; waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        cutter.paused = true;
        Click(dialog, CZR_NuboProgressDialog::kCancelItem);
    });
    headless->ScriptMessageBox(IDOK, u"Cutting session was cancelled");

    workspace->CutWith();
    EXPECT_EQ(headless->PendingScripts(), 0u);
    EXPECT_TRUE(workspace->reports.empty());
    EXPECT_EQ(workspace->sessionsEnded, 1);
    EXPECT_EQ(workspace->GetCutUI()->GetDriver(), nullptr);
    cutter.paused = false;
    const size_t afterCancel = cutter.WaitQuiet().size();

    // The next cut runs to its end on the same line.
    PressCutInDialog();
    workspace->CutWith();
    const size_t afterSecond = cutter.WaitQuiet().size();
    EXPECT_GT(afterSecond, afterCancel);
    EXPECT_TRUE(workspace->reports.empty());
    EXPECT_EQ(workspace->sessionsEnded, 2);
}

// A cutter that goes away mid-job: "Could not communicate to the cutter." comes within seconds,
// and once it is back the next cut works.
TEST_F(CutFlowTest, CutterGoneMidJobReportsAndTheNextCutWorks)
{
    auto pty = std::make_unique<PtyPair>();
    ASSERT_TRUE(pty->IsValid());
    auto cutter = std::make_unique<LineReader>(pty->Master());
    RolandOn(pty->SlavePath());
    for (int i = 0; i < 200; ++i)
        AddShape(MakeCircle(200 + (i % 20) * 10, 200 + (i / 20) * 10, 40));
    PressCutInDialog();
    headless->ScriptDialog(kProgressDialogTemplate, [&](HWND) {
        for (int waited = 0; waited < 5000 && cutter->Bytes().size() < 200; waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        cutter->Stop();
        pty->CloseMaster();
    });
    headless->ScriptMessageBox(IDOK, u"Could not communicate to the cutter.");
    const auto started = std::chrono::steady_clock::now();
    workspace->CutWith();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_EQ(workspace->reports, std::vector<int>{CZR_NuboDevice::kStatusWriteFailed});
    EXPECT_EQ(headless->PendingScripts(), 0u);
    EXPECT_EQ(workspace->sessionsEnded, 1);

    PtyPair back;
    ASSERT_TRUE(back.IsValid());
    LineReader reader(back.Master());
    RolandOn(back.SlavePath());
    PressCutInDialog();
    workspace->CutWith();
    EXPECT_GT(reader.WaitQuiet().size(), 100u);
    EXPECT_EQ(workspace->reports.size(), 1u);
    EXPECT_EQ(workspace->sessionsEnded, 2);
}

// A cutter that cannot be reached shows the not-found window of its kind.
TEST_F(CutFlowTest, UnreachableCutterShowsNotFound)
{
    RolandOn((home / "no-such-port").string());
    AddShape(MakeRect(96, 96, 288, 192));
    PressCutInDialog();
    std::u16string shown;
    headless->ScriptDialog(423, [&](HWND dialog) {
        WideStringBuffer text;
        char16_t buffer[256] = {};
        GetWindowTextW(GetDlgItem(dialog, 1440), buffer, 255);
        shown = buffer;
        Click(dialog, 1);
    });
    workspace->CutWith();
    EXPECT_EQ(workspace->reports, std::vector<int>{CZR_NuboDevice::kStatusNotFound});
    EXPECT_EQ(shown, u"Cutting machine could not be found. Please make sure it is connected and turned on.");
}

// A peer's job is refused while a cut runs and sent otherwise.
TEST_F(CutFlowTest, RemoteJobsWaitForTheRunningCut)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    LineReader cutter(pty.Master());
    CZR_NuboCutter* roland = RolandOn(pty.SlavePath());
    CZR_NuboCutUI* controller = workspace->GetCutUI();

    auto busy = [&] {
        auto session = std::make_unique<CZR_NuboLocalNetworkCommand_CutJob>();
        session->cutter = roland;
        session->commandTexts = {"IN;PU0,0;PD100,100;"};
        return session;
    };
    workspace->SetCutProgressDialog(std::make_unique<CZR_NuboProgressDialog>(nullptr, nullptr, false));
    EXPECT_FALSE(controller->RunRemoteCutJob(roland, busy()));
    EXPECT_EQ(controller->GetDriver(), nullptr);
    workspace->SetCutProgressDialog(nullptr);

    EXPECT_TRUE(controller->RunRemoteCutJob(roland, busy()));
    EXPECT_NE(cutter.WaitQuiet().find("PD100,100;"), std::string::npos);
    EXPECT_EQ(workspace->GetCutProgressDialog(), nullptr);
    EXPECT_TRUE(workspace->reports.empty());
}

// A cutter that answers garbage while it takes a job: the job ends one way or the other, with no
// crash and no hang.
TEST_F(CutFlowTest, CutterAnsweringGarbage)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    LineReader cutter(pty.Master());
    std::atomic<bool> stop{false};
    std::thread noise([&] {
        std::string junk;
        for (int i = 0; i < 512; ++i)
            junk += static_cast<char>((i * 73 + 11) & 0xff);
        junk += std::string(64, '\0') + "\x1b.E;\x13\x11" + std::string(300, ';');
        while (!stop) {
            pty.Write(junk);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    RolandOn(pty.SlavePath());
    for (int i = 0; i < 50; ++i)
        AddShape(MakeCircle(200 + i * 4, 200, 60));
    PressCutInDialog();
    headless->ScriptMessageBox(IDOK);
    workspace->CutWith();
    stop = true;
    noise.join();
    EXPECT_EQ(workspace->sessionsEnded, 1);
    EXPECT_LE(workspace->reports.size(), 1u);
    EXPECT_EQ(workspace->GetCutUI()->GetDriver(), nullptr);
}

// "Cancel" in the cut dialog closes the driver and ends the session: nothing is sent, the job is
// cleared and the progress window goes.
TEST_F(CutFlowTest, CancelInTheCutDialogEndsTheSession)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    LineReader cutter(pty.Master());
    RolandOn(pty.SlavePath());
    AddShape(MakeRect(96, 96, 288, 192));
    headless->ScriptDialog(612, [](HWND dialog) { Click(dialog, 2); });
    workspace->CutWith();
    EXPECT_EQ(workspace->sessionsEnded, 1);
    EXPECT_EQ(workspace->passesPrepared, 0);
    EXPECT_EQ(workspace->GetCutProgressDialog(), nullptr);
    EXPECT_EQ(workspace->GetCutUI()->GetDriver(), nullptr);
    EXPECT_TRUE(workspace->GetCutUI()->GetCutJob().passes.empty());
    EXPECT_EQ(workspace->GetCutUI()->GetCutJob().colourGroups.GroupCount(), 0u);
    EXPECT_EQ(cutter.WaitQuiet(200), "");
}

// A cut to a cutter on the local network: a peer that hangs up gives "Could not communicate to the
// cutter.", and the next cut reaches a peer that stays.
TEST_F(CutFlowTest, JobReachesATcpCutterAndSurvivesOneThatHangsUp)
{
    CZR_NuboCutter* roland = RolandOn("unused");
    CZR_NuboCutterSettings* model = roland->GetCurrentSettings();
    model->connection_type = kConnectionTcp;
    model->ports[CZR_NuboCutterSettings::PORT_TCPIP].path.Assign(u"127.0.0.1");
    // Enough to cut that writes go on after the peer's hang-up has arrived.
    for (int i = 0; i < 200; ++i)
        AddShape(MakeCircle(200 + (i % 20) * 10, 200 + (i / 20) * 10, 40));
    {
        LocalTcpCutter gone(SIZE_MAX, "", true);
        model->comm_params.networkPort = gone.Port();
        PressCutInDialog();
        headless->ScriptMessageBox(IDOK);
        workspace->CutWith();
        EXPECT_EQ(workspace->reports, std::vector<int>{CZR_NuboDevice::kStatusWriteFailed});
        EXPECT_EQ(headless->PendingScripts(), 0u);
    }
    LocalTcpCutter cutter(SIZE_MAX, "");
    model->comm_params.networkPort = cutter.Port();
    PressCutInDialog();
    workspace->CutWith();
    const std::vector<PenPoint> moves = DecodePenMoves(cutter.Received());
    EXPECT_GE(std::count_if(moves.begin(), moves.end(), [](const PenPoint& p) { return p.down; }), 4);
    EXPECT_EQ(workspace->reports.size(), 1u);
    EXPECT_EQ(workspace->sessionsEnded, 2);
}

} // namespace unity_CutFlowTest
