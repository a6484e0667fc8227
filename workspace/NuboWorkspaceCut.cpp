// The main window's side of cutting: the Cutter menu's commands, the "Cut with" item, the runners
// that show the cut flow's dialogs, the callbacks the cut flow makes around each job, the mat
// actions and the cut preview mode.

#include "workspace/NuboWorkspaceUI.h"
#include "workspace/panels/NuboPropertiesUI4.h"

#include "canvas/NuboControlMatUI.h"
#include "cutjob/NuboCutJob.h"
#include "cutjob/NuboOutputObjects.h"
#include "cutters/CutterCatalogue.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarksBase.h"
#include "cutui/NuboCutUI.h"
#include "cutui/NuboCutterManagerDialog.h"
#include "cutui/NuboCutterNotFoundDialog.h"
#include "cutui/NuboCutSettings2Dialog.h"
#include "devices/base/NuboDevice.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "dialogs/preferences/NuboPreviewOptionsDialog4.h"
#include "dialogs/progress/NuboProgressDialog.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "platform/window/Menu.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"
#include "ui/framework/PleaseWaitDialog.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// ApplyActiveCutter rewrites the label of this item and hands the same id back as the new one,
// because the next rewrite finds the item by it.
constexpr int kCutWithItem = 32780;
// Joined in front of the cutter's name, so the text must read as a beginning; kTextCutWith stands
// alone when no cutter is chosen.
constexpr unsigned kTextCutWithName = 813;
constexpr unsigned kTextCutWith = 394;
constexpr unsigned kCaptionError = 133;
constexpr unsigned kCaptionCutSession = 161;
constexpr unsigned kTextCancelled = 162;
constexpr int kSettingsContext = 2914;
constexpr int kCutterSettingsContext = 2948;
constexpr int kTestCutContext = 2971;
constexpr int kManagerContext = 2941;
constexpr int kNotFoundContext = 2163;
constexpr unsigned kCutterSettingsTemplate = 589;
constexpr unsigned kTavixCutterSettingsTemplate = 846;
constexpr unsigned kTavixTestCutTemplate = 850;
// The brand numbers are matched against a cutter's kind; a kind without a match gets the general
// settings template, 589.
constexpr int kTavixBrand = 13;
constexpr unsigned kEclipsSettingsTemplate = 630;
constexpr unsigned kEclips2SettingsTemplate = 642;
constexpr int kEclipsBrand = 58;
constexpr int kEclips2Brand = 59;
constexpr unsigned kAutoPrintAndCutTemplate = 864;
// The controller dialogs of the cut flow: templates and help contexts.
constexpr unsigned kPrintAndCutTemplate = 527;
constexpr unsigned kCalibrateLaserTemplate = 455;
constexpr unsigned kLaserValuesTemplate = 461;
constexpr unsigned kSetOriginTemplate = 886;
constexpr unsigned kReplaceToolTemplate = 911;
// Shared by the four print-and-cut runners, whichever template they show.
constexpr int kPrintAndCutContext = 2152;
constexpr int kCalibrateLaserContext = 2155;
constexpr int kLaserValuesContext = 2175;
constexpr int kSetOriginContext = 2206;
constexpr int kReplaceToolContext = 2217;
constexpr unsigned kKnkForcePrintAndCutTemplate = 928;

// The please-wait box of a mat action; it tells the action's thread when it is up.
class MatWaitDialog : public CZR_PleaseWaitDialog {
public:
    bool OnInitDialog() override
    {
        // The base class finishes its set-up before the flag goes up, so the waiting thread does
        // not go on while the box is still being prepared.
        const bool result = CZR_PleaseWaitDialog::OnInitDialog();
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_shown = true;
        }
        // Notified after the block above has released the lock, so the woken thread can take it at
        // once.
        m_changed.notify_all();
        return result;
    }
    // False when the box did not come up in time (it then ends itself as soon as it opens).
    bool WaitUntilShown(std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> hold(m_lock);
        // The flag makes the wait right in either order: if the box opened before the thread got
        // here, the predicate already holds and the wait returns at once, and a wake-up with the
        // flag still down goes back to waiting until the limit.
        return m_changed.wait_for(hold, limit, [this] { return m_shown; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_shown = false;
};

} // namespace

// Everything the main window keeps for cutting.
struct CZR_NuboWorkspaceUI::CutState {
    std::unique_ptr<CZR_NuboCutUI> controller;
    std::unique_ptr<CZR_NuboProgressDialog> progress;
    // The mat action under way, shared with its thread until the thread is joined.
    struct {
        // 0 to load, 1 when called with load false, 2 for a toggle. LoadMat sets it before the
        // thread starts; the thread just reads it.
        int action = 0;
        // A one-time request from ToggleMat to LoadMat, which turns it into action 2 and clears
        // it.
        bool toggle = false;
        // Created on the window's thread, then used and destroyed on the action's thread.
        std::unique_ptr<CZR_NuboDevice> driver;
        // Borrowed from the window's m_document, which has to stay alive until the thread is
        // joined.
        CZR_NuboDocument* document = nullptr;
        std::unique_ptr<MatWaitDialog> window;
        // Also serves as the busy sign: it is joinable from the start of an action until LoadMat
        // joins it.
        std::thread thread;
    } mat;
    std::unique_ptr<CZR_NuboPreviewOptionsDialog4> previewOptions;
    uint32_t previewHidden = 0;
    bool previewing = false;
    // The page's prepared objects the preview shows, and the second list it leaves empty.
    CZR_NuboOutputObjects previewOutput;
    CZR_NuboOutputObjects previewSecond;
    // 0 to 3: 1 stands for showing nodes and 2 is added for a cutter with registration marks.
    int previewMode = 0;
    // How the last "Manage My Cutters" ended (1 for Done).
    int managerResult = 0;

    // Left to themselves the members would go in reverse order of declaration, the progress window
    // before the controller. The thread comes first of all: it uses the mat members by reference,
    // and destroying a std::thread that is still joinable ends the program.
    ~CutState()
    {
        if (mat.thread.joinable())
            mat.thread.join();
        // The controller goes before the progress window it may still refer to.
        controller.reset();
        progress.reset();
    }
};

// CutState is defined in this source alone, so the delete has to be compiled here, where its
// destructor is known.
void CZR_NuboWorkspaceUI::CutStateDeleter::operator()(CutState* state) const
{
    delete state;
}

CZR_NuboWorkspaceUI::CutState& CZR_NuboWorkspaceUI::CutFlow()
{
    // The state is made on first use. Code that merely asks about it tests m_cut instead, so that
    // a question does not create it.
    if (!m_cut)
        m_cut.reset(new CutState);
    return *m_cut;
}

CZR_NuboCutUI* CZR_NuboWorkspaceUI::GetCutUI()
{
    // The controller is built with a pointer to this window and belongs to the cutting state:
    // callers must not delete it or keep it longer than that state lives.
    CutState& cut = CutFlow();
    if (!cut.controller)
        cut.controller = std::make_unique<CZR_NuboCutUI>(this);
    return cut.controller.get();
}

CZR_NuboProgressDialog* CZR_NuboWorkspaceUI::GetCutProgressDialog() const
{
    // Null when no cutting state exists yet or no job has set a progress window; the state is not
    // created just to answer.
    return m_cut ? m_cut->progress.get() : nullptr;
}

void CZR_NuboWorkspaceUI::SetCutProgressDialog(std::unique_ptr<CZR_NuboProgressDialog> dialog)
{
    // Takes ownership. A progress window already held is destroyed by the assignment, and passing
    // null simply drops it.
    CutFlow().progress = std::move(dialog);
}

CZR_NuboProgress* CZR_NuboWorkspaceUI::GetCutProgress() const
{
    return GetCutProgressDialog();
}

CZR_NuboCutter* CZR_NuboWorkspaceUI::GetActiveCutter()
{
    // Null both when the user's group is absent and when nothing is chosen in it, so callers have
    // a single "no cutter" case to handle.
    CZR_NuboCutterCatalogue* group = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kUserGroup);
    return group ? group->current : nullptr;
}

// ---- Commands -----------------------------------------------------------------------------------

bool CZR_NuboWorkspaceUI::PerformCutCommand(const WorkspaceCommandEntry& entry)
{
    // The commands' own results are dropped and true is returned even for an op not listed: it
    // means that the command was taken, not that it did something.
    switch (entry.op) {
    case WorkspaceOp::CutWith:
        CutWith();
        break;
    case WorkspaceOp::PrintAndCut:
        PrintAndCut();
        break;
    case WorkspaceOp::LaserCutPreview:
        LaserCutPreview();
        break;
    case WorkspaceOp::CutterSettings:
        ShowCutterSettings();
        break;
    case WorkspaceOp::ManageCutters:
        ManageCutters();
        break;
    case WorkspaceOp::LaserCalibration:
        CalibrateLaser();
        break;
    case WorkspaceOp::OriginCalibration:
        CalibrateOrigin();
        break;
    case WorkspaceOp::LoadMat:
        LoadMat(entry.argument != 0);
        break;
    case WorkspaceOp::ToggleLoadMat:
        ToggleMat();
        break;
    case WorkspaceOp::Preview:
        ShowCutPreview(GetNuboPreferences().show_preview_nodes);
        break;
    default:
        break;
    }
    return true;
}

bool CZR_NuboWorkspaceUI::CutWith()
{
    CZR_NuboCutter* cutter = GetActiveCutter();
    if (!cutter) {
        // Cleared first, so that a Done left from an earlier visit cannot pass for this visit's
        // answer.
        CutFlow().managerResult = 0;
        ManageCutters();
        // The manager opened on the way to a cut: Done with a cutter chosen goes on to it.
        cutter = GetActiveCutter();
        // Closing the manager in another way stops here, even if a cutter is chosen by now.
        if (!cutter || CutFlow().managerResult != 1)
            return false;
    }
    return CutWithCutter(cutter);
}

bool CZR_NuboWorkspaceUI::CutWithCutter(CZR_NuboCutter* cutter)
{
    CZR_NuboCutUI* controller = GetCutUI();
    // The handlers depend on the cutter, so they are selected before they are read. Act is a
    // pointer to a member function of the controller and may be null; then nothing is started,
    // though the result is still true.
    controller->SelectCutterHandlers(cutter);
    const CZR_NuboCutUI::HANDLERS& handlers = controller->GetHandlers();
    if (handlers.Act)
        (controller->*handlers.Act)(cutter, CZR_NuboCutUI::kActionCut);
    return true;
}

bool CZR_NuboWorkspaceUI::PrintAndCut()
{
    CZR_NuboCutter* cutter = GetActiveCutter();
    // Unlike in CutWith, opening the manager ends the command: once a cutter is chosen the user
    // has to give it again. The laser preview and the cutter settings work the same way.
    if (!cutter) {
        ManageCutters();
        return false;
    }
    GetCutUI()->RunCutterAction(cutter, CZR_NuboCutUI::kActionPrintAndCut);
    return true;
}

bool CZR_NuboWorkspaceUI::LaserCutPreview()
{
    CZR_NuboCutter* cutter = GetActiveCutter();
    if (!cutter) {
        ManageCutters();
        return false;
    }
    GetCutUI()->RunCutterAction(cutter, CZR_NuboCutUI::kActionPointerPreview);
    return true;
}

bool CZR_NuboWorkspaceUI::ShowCutterSettings()
{
    CZR_NuboCutter* cutter = GetActiveCutter();
    if (!cutter)
        ManageCutters();
    else
        GetCutUI()->RunCutterAction(cutter, CZR_NuboCutUI::kActionSettings);
    return false;
}

bool CZR_NuboWorkspaceUI::ManageCutters()
{
    // The runner takes over the new dialog and deletes it after it closes.
    return RunCutterManagerDialog(new CZR_NuboCutterManagerDialog(this));
}

bool CZR_NuboWorkspaceUI::CalibrateLaser()
{
    CZR_NuboCutter* cutter = GetActiveCutter();
    if (!cutter)
        return false;
    GetCutUI()->RunCalibration(cutter);
    return true;
}

bool CZR_NuboWorkspaceUI::CalibrateOrigin()
{
    CZR_NuboCutter* cutter = GetActiveCutter();
    if (!cutter)
        return false;
    // The same kind that gets settings template 642. Other cutters get the message below and no
    // calibration is started.
    if (cutter->kind == 59) {
        GetCutUI()->RunCalibrateOrigin(cutter);
        return true;
    }
    MessageBoxText(GetWindow(), u"Calibrate Origin", u"This option is for the Sizzix eclips2 only");
    return false;
}

bool CZR_NuboWorkspaceUI::LoadMat(bool load)
{
    CZR_NuboCutter* cutter = GetActiveCutter();
    if (!cutter) {
        ManageCutters();
        return false;
    }
    CutState& cut = CutFlow();
    // A mat action is under way while its thread has not been joined.
    if (cut.mat.thread.joinable())
        return false;
    // The toggle request wins over the parameter: LoadMat(true) gives 0 and LoadMat(false) gives
    // 1, but coming from ToggleMat the same LoadMat(true) gives 2. The flag is cleared at once, or
    // the next plain call would run as a toggle.
    cut.mat.action = cut.mat.toggle ? 2 : load ? 0 : 1;
    cut.mat.toggle = false;
    cut.mat.driver.reset(cutter->CreateDevice());
    cut.mat.document = m_document.get();
    cut.mat.window = std::make_unique<MatWaitDialog>();
    // Started before the box is shown, because RunModal holds this thread until the box ends. The
    // lambda works on cut.mat by reference, so its members must not be replaced before the join.
    cut.mat.thread = std::thread([&mat = cut.mat] {
        mat.window->WaitUntilShown(std::chrono::seconds(10));
        if (mat.driver) {
            mat.driver->Connect(mat.document, nullptr);
            if (mat.action == 0 || mat.action == 2)
                mat.driver->LoadMat();
            mat.driver->Close();
        }
        mat.driver.reset();
        // Reached with or without a driver: this is what lets RunModal return on the window's
        // thread.
        mat.window->End(IDOK);
    });
    cut.mat.window->RunModal(CZR_PleaseWaitDialog::kTemplateId, GetWindow());
    Sleep(1000);
    // Waits for the action even if the box has already gone, as the thread may still be using the
    // device and the box object. That is why the window is freed after the join, not before.
    cut.mat.thread.join();
    cut.mat.window.reset();
    return true;
}

bool CZR_NuboWorkspaceUI::ToggleMat()
{
    // This and the cutter are checked before the flag is raised. If LoadMat turned the call down
    // with the flag still up, the next plain load would run as a toggle.
    if (m_cut && m_cut->mat.thread.joinable())
        return false;
    if (!GetActiveCutter()) {
        ManageCutters();
        return false;
    }
    CutFlow().mat.toggle = true;
    return LoadMat(true);
}

// ---- The Cutter menu ----------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::ApplyActiveCutter()
{
    CZR_NuboCutter* cutter = GetActiveCutter();
    WideStringBuffer text;
    if (cutter) {
        // Read once for a cutter. A failed read is not reported here and the label is set all the
        // same.
        if (!cutter->prefs_loaded)
            (void)cutter->ReadPreferences();
        // The cutter's name as the user's cutter list shows it: the brand with the model, so two
        // models of one brand are told apart.
        WideStringBuffer name;
        cutter->GetBrandAndModelName(name);
        std::u16string joined = WideStringBuffer(kTextCutWithName).GetText();
        // A name without text adds nothing, which leaves just the opening words as the label.
        joined += name.GetText() ? name.GetText() : u"";
        text = WideStringBuffer(joined.c_str());
    } else {
        text = WideStringBuffer(kTextCutWith);
    }
    // Brought up to date before the redraw below, so that the mat is painted with the chosen
    // cutter's area.
    if (m_document)
        m_document->UpdateCutArea();
    if (HMENU menu = m_cutterBarMenu.GetMenu())
        ModifyMenuW(menu, kCutWithItem, MF_BYCOMMAND | MF_STRING, kCutWithItem, text.GetText());
    RedrawCanvas(1);
    if (CZR_NuboPropertiesUI4* panel = GetPropertiesPanel())
        panel->OnCutterChanged();
}

// ---- Runners ------------------------------------------------------------------------------------

bool CZR_NuboWorkspaceUI::RunCutSettingsDialog(CZR_Dialog* dialog)
{
    // A null dialog shows nothing and gives false. Otherwise the dialog is owned and deleted here,
    // and unlike in RunCutterSettingsDialog its end code is not passed to the controller.
    if (!dialog)
        return false;
    std::unique_ptr<CZR_Dialog> owned(dialog);
    owned->RunModal(kCutSettingsTemplate, GetWindow(), kSettingsContext);
    return true;
}

bool CZR_NuboWorkspaceUI::RunPrintAndCutDialog864(CZR_Dialog* dialog)
{
    if (!dialog)
        return false;
    // The argument is worked out before the call, so the dialog is closed and deleted by the time
    // the controller handles its end code; the handler must not refer to it.
    GetCutUI()->OnPrint2CutDialogEnd(RunControllerDialog(dialog, kAutoPrintAndCutTemplate, kPrintAndCutContext));
    return true;
}

bool CZR_NuboWorkspaceUI::RunPrintAndCutDialogFrom(CZR_Dialog* dialog, unsigned templateId)
{
    if (!dialog)
        return false;
    // The caller picks the template, while the help context stays the print-and-cut one.
    GetCutUI()->OnPrint2CutDialogEnd(RunControllerDialog(dialog, templateId, kPrintAndCutContext));
    return true;
}

bool CZR_NuboWorkspaceUI::RunCutterSettingsDialog(CZR_Dialog* dialog, CZR_NuboCutter* cutter)
{
    if (!dialog)
        return false;
    std::unique_ptr<CZR_Dialog> owned(dialog);
    // No cutter counts as brand 0 and so takes the general template. Kind 13 gives 846, 58 gives
    // 630 and 59 gives 642.
    const int brand = cutter ? cutter->kind : 0;
    const unsigned templateId = brand == kTavixBrand      ? kTavixCutterSettingsTemplate
                                : brand == kEclipsBrand   ? kEclipsSettingsTemplate
                                : brand == kEclips2Brand  ? kEclips2SettingsTemplate
                                                          : kCutterSettingsTemplate;
    const int result = owned->RunModal(templateId, GetWindow(), kCutterSettingsContext);
    // Deleted before the controller hears the result, so OnDialogClosed must not reach for the
    // dialog.
    owned.reset();
    GetCutUI()->OnDialogClosed(result);
    // The mark values may have changed the marks shown on the mat.
    RedrawCanvas(0);
    return true;
}

bool CZR_NuboWorkspaceUI::RunTestCutDialog(CZR_Dialog* dialog, CZR_NuboCutter* cutter)
{
    std::unique_ptr<CZR_Dialog> owned(dialog);
    // Stays 0 when the dialog is not shown, which is the case for a missing cutter or a kind other
    // than 13. The controller is told in those cases too, so the flow gets an end for each
    // request.
    int result = 0;
    if (owned && cutter && cutter->kind == kTavixBrand)
        result = owned->RunModal(kTavixTestCutTemplate, GetWindow(), kTestCutContext);
    owned.reset();
    GetCutUI()->OnDialogClosed(result);
    return dialog != nullptr;
}

bool CZR_NuboWorkspaceUI::RunCutterManagerDialog(CZR_Dialog* dialog)
{
    if (!dialog)
        return false;
    std::unique_ptr<CZR_Dialog> owned(dialog);
    // Kept for CutWith, which goes on to cut only after a 1.
    CutFlow().managerResult = owned->RunModal(kCutterManagerTemplate, GetWindow(), kManagerContext);
    return true;
}

// Each runs the controller dialog modally, deletes it and hands its end code to the cut flow.
int CZR_NuboWorkspaceUI::RunControllerDialog(CZR_Dialog* dialog, unsigned templateId, int context)
{
    std::unique_ptr<CZR_Dialog> owned(dialog);
    return owned->RunModal(templateId, GetWindow(), context);
}

bool CZR_NuboWorkspaceUI::RunPrintAndCutDialog527(CZR_Dialog* dialog)
{
    if (!dialog)
        return false;
    GetCutUI()->OnPrint2CutDialogEnd(RunControllerDialog(dialog, kPrintAndCutTemplate, kPrintAndCutContext));
    return true;
}

bool CZR_NuboWorkspaceUI::RunKnkForcePrintAndCutDialog(CZR_Dialog* dialog)
{
    if (!dialog)
        return false;
    GetCutUI()->OnPrint2CutDialogEnd(
        RunControllerDialog(dialog, kKnkForcePrintAndCutTemplate, kPrintAndCutContext));
    return true;
}

bool CZR_NuboWorkspaceUI::RunCalibrateLaserDialog(CZR_Dialog* dialog)
{
    if (!dialog)
        return false;
    GetCutUI()->OnCalibrateDialogEnd(RunControllerDialog(dialog, kCalibrateLaserTemplate, kCalibrateLaserContext));
    return true;
}

bool CZR_NuboWorkspaceUI::RunLaserValuesDialog(CZR_Dialog* dialog)
{
    if (!dialog)
        return false;
    GetCutUI()->ReturnToPrint2Cut(RunControllerDialog(dialog, kLaserValuesTemplate, kLaserValuesContext));
    return true;
}

bool CZR_NuboWorkspaceUI::RunLaserValuesDialogFrom(CZR_Dialog* dialog, unsigned templateId)
{
    if (!dialog)
        return false;
    GetCutUI()->ReturnToPrint2Cut(RunControllerDialog(dialog, templateId, kLaserValuesContext));
    return true;
}

bool CZR_NuboWorkspaceUI::RunLaserValuesDialogB(CZR_Dialog* dialog)
{
    if (!dialog)
        return false;
    // Same template and context as RunLaserValuesDialog; the difference is the controller method
    // that receives the end code.
    GetCutUI()->ReturnToPrint2CutUnlessCalibrating(
        RunControllerDialog(dialog, kLaserValuesTemplate, kLaserValuesContext));
    return true;
}

bool CZR_NuboWorkspaceUI::RunSetOriginDialog(CZR_Dialog* dialog)
{
    if (!dialog)
        return false;
    // The end code is dropped: the controller is not told how this dialog or the replace-tool one
    // below was closed.
    RunControllerDialog(dialog, kSetOriginTemplate, kSetOriginContext);
    return true;
}

bool CZR_NuboWorkspaceUI::RunReplaceToolDialog(CZR_Dialog* dialog)
{
    if (!dialog)
        return false;
    RunControllerDialog(dialog, kReplaceToolTemplate, kReplaceToolContext);
    return true;
}

// ---- Callbacks of the cut flow -----------------------------------------------------------------

bool CZR_NuboWorkspaceUI::PrepareCutJob(CZR_NuboCutter*, CZR_NuboCutJob* job, double a, double b, double c, double d,
                                        int*, int*)
{
    // Having nothing to prepare is not a failure: the job is left as it is and the result is true.
    if (!job || !m_document)
        return true;
    const CZR_NuboPreferences& prefs = GetNuboPreferences();
    // Set before the objects are collected into the job.
    job->colourGroups.SetByStroke(prefs.cutcolor_c == 1);
    CZR_NuboOutputOptions options;
    // The four numbers arrive as left, top, right, bottom, hence c for the right edge and b for
    // the top. ShowCutPreview fills the same fields from an area ordered left, right, top, bottom,
    // so the two must not be copied from each other.
    options.left = a;
    options.right = c;
    options.top = b;
    options.bottom = d;
    // The preference counts in hundredths: 25 becomes 0.25. It is passed on even when simplifying
    // is off.
    options.simplifyThreshold = prefs.auto_simplify_thresh / 100.0;
    options.simplify = prefs.auto_simplify ? 1 : 0;
    options.weld = 1;
    options.cropToArea = 1;
    options.lineStyles = 1;
    job->CollectPageObjects(m_document.get(), m_document->GetCurrentPage(), options);
    return true;
}

int CZR_NuboWorkspaceUI::PrepareCutPass(int, CZR_NuboDocument*, CZR_NuboPage*, CZR_NuboCutPass*)
{
    return 0;
}

bool CZR_NuboWorkspaceUI::OnCutDone3()
{
    // Runs while the progress window still exists; only afterwards is that window destroyed.
    OnCutEnded();
    if (m_cut)
        m_cut->progress.reset();
    return true;
}

void CZR_NuboWorkspaceUI::ReportCutResult(int brand, int code, HWND owner)
{
    // Cases that break leave a text number for the error box at the end, as code 12 does with 163.
    // Cases that return have shown their own box or, for 0, have nothing to say.
    unsigned text = 0;
    switch (code) {
    case 0:
        return;
    case 1:
    case 5:
    case 12:
        text = 163;
        break;
    case 3:
        text = 164;
        break;
    case 6:
        // Shown as information under its own caption, since cancelling is no error.
        MessageBoxWithRequest(std::make_unique<MessageBoxRequest>(owner, MB_ICONINFORMATION), kCaptionCutSession,
                              kTextCancelled);
        return;
    case 2:
    case 7:
    case 8:
    case 9:
        // These codes have no message of their own: the code itself tells support what failed.
        MessageBoxWithRequestText(MakeErrorRequest(owner), WideStringBuffer(kCaptionError).GetText(),
                                  u"Failed to cut (Error: %d)", code);
        return;
    case 10:
        text = 235;
        break;
    case 11:
        text = 221;
        break;
    case 13:
        text = 375;
        break;
    case 14:
        text = 376;
        break;
    case 15:
        text = 377;
        break;
    case 16:
        text = 378;
        break;
    case 17:
        text = 379;
        break;
    case 18:
        // Code 18 ignores the brand it was given and uses the default dialog, which is built for
        // brand 58; code 19 passes the brand on.
        ShowCutterNotFoundDefault(owner);
        return;
    case 19:
        ShowCutterNotFound(brand, owner);
        return;
    case 20:
        text = 401;
        break;
    case 22:
        text = 415;
        break;
    case 23:
        text = 416;
        break;
    case 24:
        text = 417;
        break;
    case 25:
        text = 431;
        break;
    case 26:
        text = 603;
        break;
    default:
        // Takes the numbers without a case of their own, such as 4 and 21.
        text = 402;
        break;
    }
    MessageBoxError(owner, kCaptionError, text);
}

void CZR_NuboWorkspaceUI::ShowCutterNotFound(int brand, HWND owner)
{
    // The brand is used twice: the dialog gets it, and it picks the template, where 54 and 29 have
    // their own and the rest share one.
    CZR_NuboCutterNotFoundDialog dialog(brand);
    const unsigned templateId = brand == 54   ? kNotFoundSilhouetteTemplate
                                : brand == 29 ? kNotFoundNetworkTemplate
                                              : kNotFoundUsbTemplate;
    dialog.RunModal(templateId, owner, kNotFoundContext);
}

void CZR_NuboWorkspaceUI::ShowCutterNotFoundDefault(HWND owner)
{
    CZR_NuboCutterNotFoundDialog dialog(58);
    dialog.RunModal(kNotFoundUsbTemplate, owner, kNotFoundContext);
}

// ---- The cut preview mode ----------------------------------------------------------------------

uint32_t CZR_NuboWorkspaceUI::GetMatPreviewFlags()
{
    const CZR_NuboPreferences& prefs = GetNuboPreferences();
    CZR_NuboCutter* cutter = GetActiveCutter();
    uint32_t flags = 0;
    flags |= prefs.show_preview_nodes ? 1u : 0u;
    // The marks' bit needs both the preference and a cutter that has marks. The bits add up:
    // nodes, cut and score without marks give 1 + 4 + 16 = 21.
    flags |= prefs.show_preview_reg_marks && cutter && cutter->GetRegMarks() ? 2u : 0u;
    flags |= prefs.show_preview_cut ? 4u : 0u;
    flags |= prefs.show_preview_draw ? 8u : 0u;
    flags |= prefs.show_preview_score ? 16u : 0u;
    flags |= prefs.show_preview_print ? 32u : 0u;
    flags |= prefs.show_preview_print_margins ? 64u : 0u;
    return flags;
}

void CZR_NuboWorkspaceUI::EndPreviewMode(bool destroy)
{
    LeavePreviewMode(destroy);
}

bool CZR_NuboWorkspaceUI::ShowCutPreview(bool showNodes)
{
    // The wait cursor stays while the page is prepared; the earlier one is put back at the end.
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    CutState& cut = CutFlow();
    double area[4] = {0.0, 0.0, 0.0, 0.0};
    if (m_document) {
        m_document->GetCutArea(area[0], area[1], area[2], area[3]);
        // Laid the other way, the page's across is the mat's along: the two pairs change places,
        // as they do for a cut.
        if (m_document->GetOrientation() == 1) {
            // The area is ordered left, right, top, bottom, so left trades with top and right with
            // bottom: 0, 12, 0, 24 becomes 0, 24, 0, 12.
            std::swap(area[0], area[2]);
            std::swap(area[1], area[3]);
        }
    }
    cut.previewMode = showNodes ? 1 : 0;
    CZR_NuboCutter* cutter = GetActiveCutter();
    if (CZR_NuboRegMarksBase* marks = cutter ? cutter->GetRegMarks() : nullptr) {
        // Building needs both a document and a page. The mode below becomes 2 or 3 for a cutter
        // with marks even when there is no page to build them for.
        if (m_document && m_document->GetCurrentPage())
            marks->Build(*m_document, *m_document->GetCurrentPage());
        cut.previewMode = showNodes ? 3 : 2;
    }
    EnterPreviewMode();
    const CZR_NuboPreferences& prefs = GetNuboPreferences();
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    // Emptied, filled and then prepared, in that order: Prepare works on the objects added before
    // it. The welding, cropping and line style options match those of PrepareCutJob, and a change
    // to one belongs in the other.
    cut.previewOutput.Clear();
    cut.previewOutput.AddSourceObjects(page);
    CZR_NuboOutputOptions options;
    options.left = area[0];
    options.right = area[1];
    options.top = area[2];
    options.bottom = area[3];
    options.simplifyThreshold = prefs.auto_simplify_thresh / 100.0;
    options.simplify = prefs.auto_simplify ? 1 : 0;
    options.weld = 1;
    options.cropToArea = 1;
    options.lineStyles = 1;
    cut.previewOutput.Prepare(options);
    cut.previewSecond.Clear();
    cut.previewing = true;
    // The canvas is given the addresses of the two lists, so they live in the cutting state and
    // not in this method.
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->ShowOutputPreview(&cut.previewOutput, &cut.previewSecond, static_cast<uint32_t>(cut.previewMode));
    SetCursor(previous);
    return true;
}

void CZR_NuboWorkspaceUI::EnterPreviewMode()
{
    CutState& cut = CutFlow();
    // The library, store and download windows are not part of this window yet: none is hidden.
    cut.previewHidden = 0;
    // A second preview replaces the options window of the first: its window is destroyed before
    // the object behind it goes.
    if (cut.previewOptions) {
        if (HWND window = cut.previewOptions->GetWindow())
            DestroyWindow(window);
        cut.previewOptions.reset();
    }
    cut.previewOptions = std::make_unique<CZR_NuboPreviewOptionsDialog4>(this, GetNuboPreferences());
    if (!cut.previewOptions->Create())
        cut.previewOptions.reset();
}

void CZR_NuboWorkspaceUI::LeavePreviewMode(bool destroyWindow)
{
    // Without a cutting state there is no preview to leave, and none is created for the sake of
    // finding out.
    if (!m_cut)
        return;
    CutState& cut = CutFlow();
    if (cut.previewOptions) {
        if (destroyWindow)
            if (HWND window = cut.previewOptions->GetWindow())
                DestroyWindow(window);
        cut.previewOptions.reset();
        // The canvas lets go of the lists before they are emptied.
        if (CZR_NuboControlMatUI* canvas = GetCanvas())
            canvas->LeaveOutputPreview();
        cut.previewOutput.Clear();
        cut.previewing = false;
        RedrawCanvas(0);
    }
}
