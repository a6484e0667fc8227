#include "cutui/NuboCutUI.h"

#include "cutters/CutMaterialPresetManager.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarksBase.h"
#include "cutui/NuboCutColorJobDialog.h"
#include "cutui/NuboCutSettings2Dialog.h"
#include "cutui/NuboCutterSettingsDialog.h"
#include "cutui/NuboCutterTestCutDialog.h"
#include "cutui/controllers/NuboAmCoZaDialogs.h"
#include "cutui/controllers/NuboAutoMarkCalibrateEditDialog.h"
#include "cutui/controllers/NuboBrandVariantDialogs.h"
#include "cutui/controllers/NuboHpglAutoPrint2CutDialog.h"
#include "cutui/controllers/NuboHpglCalibrateDialog.h"
#include "cutui/controllers/NuboKnkForcePrint2CutDialog.h"
#include "cutui/controllers/NuboHpglPrint2CutDialog.h"
#include "cutui/controllers/NuboHpglSetOriginDialog.h"
#include "cutui/controllers/NuboSilhouetteDialogs.h"
#include "devices/base/CalibrationOffset.h"
#include "devices/base/NuboDevice.h"
#include "devices/base/NuboLocalNetworkCommand.h"
#include "devices/base/NuboLog.h"
#include "dialogs/progress/NuboProgressDialog.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "document/NuboRenderResolution.h"
#include "geometry/path/CutCorrection.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"
#include "workspace/NuboWorkspaceUI.h"

namespace {

constexpr unsigned kCaptionCutSession = 161;
constexpr unsigned kTextCancelled = 162;
constexpr unsigned kTextRepeatCut = 400;
constexpr unsigned kTextFileSaved = 817;
constexpr unsigned kLoadMatYes = 611; // "Continue"
constexpr unsigned kLoadMatNo = 610; // "Load Mat"
constexpr unsigned kLoadMatCaption = 612;
constexpr unsigned kLoadMatText = 613;
constexpr unsigned kRepeatCutButton = 680;

bool InList(int value, std::initializer_list<int> list)
{
    for (int item : list)
        if (item == value)
            return true;
    return false;
}

} // namespace

CZR_NuboCutUI::CZR_NuboCutUI(CZR_NuboWorkspaceUI* workspace)
    : m_workspace(workspace), m_log(std::make_unique<CZR_NuboLog>())
{
}

CZR_NuboCutUI::~CZR_NuboCutUI()
{
    JoinJobThread();
    if (m_driver) {
        m_driver->Close();
        m_driver.reset();
    }
}

// ---- Helpers ------------------------------------------------------------------------------------

// The brand number the cut flow's tables are keyed by: the brand's kind.
int CZR_NuboCutUI::BrandNumber() const
{
    return m_cutter ? m_cutter->kind : 0;
}

CZR_NuboCutterSettings* CZR_NuboCutUI::CurrentSettings() const
{
    return m_cutter ? m_cutter->GetCurrentSettings() : nullptr;
}

bool CZR_NuboCutUI::MakeDriver(CZR_NuboCutter* cutter)
{
    JoinJobThread();
    if (m_driver) {
        m_driver->Close();
        m_driver.reset();
    }
    m_document = m_workspace->GetDocument();
    if (!cutter)
        return false;
    m_driver.reset(cutter->CreateDevice());
    if (m_driver)
        m_driver->log = m_log.get();
    return m_driver != nullptr;
}

bool CZR_NuboCutUI::CallSlot(DialogHandler slot)
{
    if (!slot)
        return false;
    return (this->*slot)(m_workspace, m_document, &m_cutJob, m_driver.get());
}

void CZR_NuboCutUI::SetPresetFilter(int32_t filter)
{
    if (CZR_NuboCutterSettings* settings = CurrentSettings())
        if (settings->material_presets)
            settings->material_presets->SetTypeFilter(filter);
}

int CZR_NuboCutUI::ShowSessionMessage(unsigned textId)
{
    int32_t answer = 0;
    MessageBoxWithRequest(std::make_unique<MessageBoxRequest>(nullptr, MB_ICONINFORMATION, nullptr, &answer),
                          kCaptionCutSession, textId);
    return answer;
}

void CZR_NuboCutUI::JoinJobThread()
{
    if (m_job.thread.joinable())
        m_job.thread.join();
    m_jobRunning = false;
}

// ---- Handler selection --------------------------------------------------------------------------

void CZR_NuboCutUI::SelectCutterHandlers(CZR_NuboCutter* cutter)
{
    m_handlers = HANDLERS();
    m_cutJob.ClearPasses();
    m_cutJob.output.Clear();
    m_cutJob.colourGroups.Clear();
    m_cutJob.materialGroups.Clear();
    m_currentPass = nullptr;
    m_lastPen = nullptr;
    m_passCount = 0;
    m_passIndex = 0;
    m_passesSent = 0;
    for (double& value : m_cutArea)
        value = 0.0;
    m_printCutState.reset();
    m_snapshotTaken = false;

    m_handlers.StartCut = &CZR_NuboCutUI::CutByColor;
    m_handlers.NextPass = &CZR_NuboCutUI::NextColorPass;
    m_handlers.CutPass = &CZR_NuboCutUI::CutCurrentPass;
    const int brand = cutter ? cutter->kind : 0;
    if (brand < 2 || brand > 71 || InList(brand, {9, 14, 19, 69}))
        return;
    m_handlers.Act = &CZR_NuboCutUI::CutWithCutter;
    bool penRoute = true;
    if (brand == 10) {
        m_handlers.CutDialog = &CZR_NuboCutUI::RunCutDialogEcraft;
        return;
    }
    m_printCutState = std::make_unique<PRINT_CUT_STATE>();
    if (brand == 18 || brand == 48) {
        m_handlers.CutDialog = brand == 18 ? &CZR_NuboCutUI::RunCutDialogGraphtec : &CZR_NuboCutUI::RunCutDialogRoland;
        m_handlers.Settings = &CZR_NuboCutUI::RunCutterSettingsDialog;
        m_handlers.AutoPrint2Cut = &CZR_NuboCutUI::RunAutoPrint2CutDialog;
        penRoute = false;
    } else if (InList(brand, {54, 55, 56, 57, 68})) {
        m_handlers.CutDialog = &CZR_NuboCutUI::RunCutDialog;
        m_handlers.AutoPrint2Cut = &CZR_NuboCutUI::RunSilhouettePrint2CutDialog;
        m_handlers.CalibrateEdit = &CZR_NuboCutUI::RunSilhouetteCalibrateEditDialog;
    } else if (InList(brand, {58, 59, 60})) {
        m_handlers.CutDialog = &CZR_NuboCutUI::RunNothing;
        m_handlers.Settings = &CZR_NuboCutUI::RunCutterSettingsDialog;
        m_handlers.Print2Cut = &CZR_NuboCutUI::RunNothing;
        m_handlers.Calibrate = &CZR_NuboCutUI::RunNothing;
        m_handlers.CalibrateEdit = &CZR_NuboCutUI::RunNothing;
        if (brand != 58)
            m_handlers.CalibrateOrigin = &CZR_NuboCutUI::RunNothing;
    } else {
        m_handlers.CutDialog = &CZR_NuboCutUI::RunCutDialog;
        m_handlers.Settings = &CZR_NuboCutUI::RunCutterSettingsDialog;
        m_handlers.TestCut = &CZR_NuboCutUI::RunTestCutDialog;
        m_handlers.Print2Cut = &CZR_NuboCutUI::RunPrint2CutDialog;
        m_handlers.AutoPrint2Cut = &CZR_NuboCutUI::RunAutoPrint2CutDialog;
        m_handlers.Calibrate = &CZR_NuboCutUI::RunCalibrateDialog;
        m_handlers.CalibrateEdit = &CZR_NuboCutUI::RunCalibrateEditDialog;
        m_handlers.AutoMarkEdit = &CZR_NuboCutUI::RunAutoMarkCalibrateEditDialog;
        m_handlers.SetOrigin = &CZR_NuboCutUI::RunSetOriginDialog;
        m_handlers.ReplaceTool = &CZR_NuboCutUI::RunReplaceToolDialog;
        if (brand == 29) {
            m_handlers.Print2Cut = &CZR_NuboCutUI::RunKnkForcePrint2CutDialog;
            m_handlers.AutoPrint2Cut = &CZR_NuboCutUI::RunKnkForceAutoPrint2CutDialog;
        } else if (brand == 30) {
            m_handlers.CalibrateEdit = &CZR_NuboCutUI::RunKnkOrbitCalibrateEditDialog;
        } else if (brand == 37) {
            m_handlers.AutoPrint2Cut = &CZR_NuboCutUI::RunPazzlesAutoPrint2CutDialog;
        }
    }
    if (penRoute) {
        m_handlers.StartCut = &CZR_NuboCutUI::CutByPasses;
        m_handlers.NextPass = &CZR_NuboCutUI::NextPenPass;
        m_handlers.CutPass = &CZR_NuboCutUI::CutCurrentPenPass;
    }
}

// ---- Commands -----------------------------------------------------------------------------------

bool CZR_NuboCutUI::RunCutterAction(CZR_NuboCutter* cutter, uint32_t flags)
{
    m_actionFlags = flags;
    SelectCutterHandlers(cutter);
    if (flags & kActionRemote)
        return true;
    if ((flags & kActionSettings) && m_handlers.Settings) {
        m_cutter = cutter;
        if (!MakeDriver(cutter))
            return false;
        CallSlot(m_handlers.Settings);
        return true;
    }
    if (!m_handlers.Act)
        return false;
    return (this->*m_handlers.Act)(cutter, flags);
}

bool CZR_NuboCutUI::RunCalibration(CZR_NuboCutter* cutter)
{
    SelectCutterHandlers(cutter);
    m_cutter = cutter;
    m_actionFlags = kActionCalibrate;
    if (MakeDriver(cutter)) {
        CZR_NuboCutterSettings* settings = CurrentSettings();
        CallSlot(settings && settings->GetRegMarksMode() == 2 ? m_handlers.AutoMarkEdit : m_handlers.Calibrate);
    }
    return false;
}

bool CZR_NuboCutUI::RunCalibrateOrigin(CZR_NuboCutter* cutter)
{
    SelectCutterHandlers(cutter);
    m_cutter = cutter;
    m_actionFlags = kActionCalibrateOrigin;
    if (MakeDriver(cutter))
        CallSlot(m_handlers.CalibrateOrigin);
    return false;
}

bool CZR_NuboCutUI::CutWithCutter(CZR_NuboCutter* cutter, uint32_t flags)
{
    m_actionFlags = flags;
    m_cutter = cutter;
    m_document = m_workspace->GetDocument();
    if (CZR_NuboCutterSettings* settings = CurrentSettings()) {
        // The drivers read the pointer's offset from the blade while the job runs.
        GetCalibrationOffset().calX = settings->laser_offsetx;
        GetCalibrationOffset().calY = settings->laser_offsety;
    }
    if (m_document) {
        m_matSizeOfJob[0] = m_document->GetMatWidth() / 1000.0;
        m_matSizeOfJob[1] = m_document->GetMatHeight() / 1000.0;
    }
    if (!MakeDriver(cutter))
        return false;
    SetupCutArea();
    m_reportCookie = 0;
    m_reportResult = 0;
    m_workspace->PrepareCutJob(cutter, &m_cutJob, m_cutArea[0], m_cutArea[1], m_cutArea[2], m_cutArea[3],
                               &m_reportCookie, &m_reportResult);
    m_workspace->SetCutProgressDialog(std::make_unique<CZR_NuboProgressDialog>(
        m_workspace->GetWindow(), [this] { return StartJobThread(); }, m_workspace->cutPauseAllowed));
    StartSession(flags);
    return true;
}

void CZR_NuboCutUI::SetupCutArea()
{
    if (!m_document)
        return;
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
    m_document->GetCutArea(a, b, c, d);
    if (m_document->GetOrientation() == 1) {
        m_cutArea[0] = c;
        m_cutArea[1] = a;
        m_cutArea[2] = d;
        m_cutArea[3] = b;
    } else {
        m_cutArea[0] = a;
        m_cutArea[1] = c;
        m_cutArea[2] = b;
        m_cutArea[3] = d;
    }
    ApplyCutOrientation();
}

int32_t CZR_NuboCutUI::CutRotationFor(int brand, int32_t orientation)
{
    const bool turned = orientation == 1;
    // These machines take the page the other way round: their rotation is the opposite choice.
    if (InList(brand, {10, 36, 37, 58}))
        return turned ? 0 : 90;
    return turned ? 90 : 0;
}

void CZR_NuboCutUI::ApplyCutOrientation()
{
    if (!m_document)
        return;
    const int32_t rotation = CutRotationFor(BrandNumber(), m_document->GetOrientation());
    const double width = m_document->GetMaterialWidth() / 1000.0;
    const double length = m_document->GetMaterialHeight() / 1000.0;
    SetOutputRotation(rotation, length);
    // Every brand turns and mirrors its device points about the media's sides: without them the
    // record's default box would put artwork away from the corner off the machine's axes.
    SetCutRotation(rotation, width, length);
}

bool CZR_NuboCutUI::StartSession(uint32_t flags)
{
    CZR_NuboCutterSettings* settings = CurrentSettings();
    if (flags & kActionPrintAndCut) {
        if (m_driver)
            m_driver->SetCutMode(0);
        CZR_NuboRegMarksBase* marks = m_cutter ? m_cutter->GetRegMarks() : nullptr;
        CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
        if (!marks || !page)
            return false;
        marks->Build(*m_document, *page);
        SetPresetFilter(1);
        if (settings && settings->tool.holder_type == 1)
            settings->tool.holder_type = 0;
        m_actionFlags = flags;
        CallSlot(settings && settings->GetRegMarksMode() == 2 ? m_handlers.AutoPrint2Cut : m_handlers.Print2Cut);
        return false;
    }
    if (flags & kActionPointerPreview) {
        m_actionFlags = kActionPointerPreview;
        m_cutJob.ClearPasses();
        auto pass = std::make_unique<CZR_NuboCutPass>(CZR_NuboCutPass::kKindCut);
        m_cutJob.colourGroups.CollectCheckedObjects(pass->objects);
        pass->owner = &m_cutJob;
        m_cutJob.AddPass(std::move(pass));
        OnCutDialogEnd(kEndPointerPreview);
        return false;
    }
    m_actionFlags = flags & ~(kActionPrintAndCut | kActionPointerPreview);
    if (m_driver)
        m_driver->SetRegMarkMode(false);
    CallSlot(m_handlers.CutDialog);
    return false;
}

void CZR_NuboCutUI::StartCut()
{
    m_workspace->OnCutStarting();
    if (m_handlers.StartCut)
        (this->*m_handlers.StartCut)();
}

void CZR_NuboCutUI::OnCutDialogEnd(int endCode)
{
    m_saveToFile = 0;
    switch (endCode) {
    case kEndCut:
        if (m_driver)
            m_driver->SetRegMarkMode(false);
        ResetCutCorrection();
        StartCut();
        return;
    case kEndPrintAndCut:
        StartSession(m_actionFlags | kActionPrintAndCut);
        return;
    case kEndPointerPreview:
        m_actionFlags = kActionPointerPreview;
        if (m_driver) {
            m_driver->SetLaserMode(true);
            m_driver->SetRegMarkMode(false);
        }
        ResetCutCorrection();
        StartCut();
        return;
    case kEndSaveToFile:
        m_saveToFile = 1;
        if (CZR_NuboRegMarksBase* marks = m_cutter ? m_cutter->GetRegMarks() : nullptr)
            if (CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr)
                marks->Build(*m_document, *page);
        ResetCutCorrection();
        StartCut();
        return;
    case kEndSetOrigin:
        CallSlot(m_handlers.SetOrigin);
        return;
    case kEndCalibrate:
        CallSlot(m_handlers.CalibrateEdit);
        return;
    case kEndSettings:
        CallSlot(m_handlers.Settings);
        return;
    case kEndTestCut:
        CallSlot(m_handlers.TestCut);
        return;
    case kEndReplaceTool:
        CallSlot(m_handlers.ReplaceTool);
        return;
    default:
        m_passIndex = kNoMorePasses;
        if (m_handlers.NextPass)
            (this->*m_handlers.NextPass)();
        return;
    }
}

void CZR_NuboCutUI::OnDialogClosed(int)
{
    if (m_actionFlags & kActionSettings) {
        m_actionFlags = 0;
        return;
    }
    StartSession(0);
}

void CZR_NuboCutUI::OnPrint2CutDialogEnd(int endCode)
{
    if (endCode == 1 || endCode == 1451) {
        if (m_driver) {
            m_driver->SetCutMode(0);
            m_driver->SetRegMarkMode(true);
        }
        m_workspace->OnCutStarting();
        if (m_cutter && (m_cutter->capabilities & 0x200))
            CutByPasses();
        else
            CutByColor();
        return;
    }
    if (endCode == 1449) {
        const int brand = BrandNumber();
        CZR_NuboCutterSettings* settings = CurrentSettings();
        if (brand == 29)
            CallSlot(m_handlers.CalibrateEdit);
        else if (brand == 30)
            CallSlot(m_handlers.CalibrateEdit ? m_handlers.Calibrate : nullptr);
        else
            CallSlot(settings && settings->GetRegMarksMode() == 2 ? m_handlers.AutoMarkEdit : m_handlers.Calibrate);
        return;
    }
    if (m_driver) {
        m_driver->Close();
        m_driver.reset();
    }
}

void CZR_NuboCutUI::OnCalibrateDialogEnd(int endCode)
{
    if (endCode == 1462)
        CallSlot(m_handlers.CalibrateEdit);
    else if (m_actionFlags & kActionCalibrate)
        return;
    else if (m_actionFlags & kActionMatOrigin)
        CallSlot(m_handlers.CalibrateOrigin);
    else
        StartSession(m_actionFlags | kActionPrintAndCut);
}

void CZR_NuboCutUI::ReturnToPrint2Cut(int)
{
    StartSession(BrandNumber() == 54 ? m_actionFlags : m_actionFlags | kActionPrintAndCut);
}

void CZR_NuboCutUI::ReturnToPrint2CutUnlessCalibrating(int)
{
    if (!(m_actionFlags & kActionCalibrate))
        StartSession(m_actionFlags | kActionPrintAndCut);
}

// ---- Dialog makers and runners ------------------------------------------------------------------

CZR_Dialog* CZR_NuboCutUI::MakeCutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                         CZR_NuboCutJob* job, CZR_NuboDevice* driver)
{
    const int brand = BrandNumber();
    if (brand < 2 || brand > 71 || InList(brand, {9, 14, 19, 58, 59, 60, 69}))
        return nullptr;
    std::unique_ptr<CZR_NuboCutSettings2Dialog> dialog;
    if (brand == 48)
        dialog = std::make_unique<CZR_NuboCutRoland2Dialog>(workspace, document, job, driver);
    else if (brand == 18)
        dialog = std::make_unique<CZR_NuboCutGraphtec2Dialog>(workspace, document, job, driver);
    else if (brand == 10)
        dialog = std::make_unique<CZR_NuboCutEcraft2Dialog>(workspace, document, job, driver);
    else if (brand == 29)
        dialog = std::make_unique<CZR_NuboCutKnkForce2Dialog>(workspace, document, job, driver);
    else if (brand == 30)
        dialog = std::make_unique<CZR_NuboCutKnkOrbit2Dialog>(workspace, document, job, driver);
    else if (brand >= 55 && brand <= 57)
        dialog = std::make_unique<CZR_NuboCutSilhouette2Dialog>(workspace, document, job, driver);
    else
        dialog = std::make_unique<CZR_NuboCutSettings2Dialog>(workspace, document, job, driver);
    dialog->SetController(this);
    return dialog.release();
}

bool CZR_NuboCutUI::RunCutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document, CZR_NuboCutJob* job,
                                 CZR_NuboDevice* driver)
{
    auto* dialog = static_cast<CZR_NuboCutSettings2Dialog*>(MakeCutDialog(workspace, document, job, driver));
    if (!dialog)
        return false;
    // The dialog leaves its end code here; the next step starts once its window is gone.
    int endCode = 0;
    dialog->SetEndCodeTarget(&endCode);
    workspace->RunCutSettingsDialog(dialog);
    if (endCode != 0)
        OnCutDialogEnd(endCode);
    return true;
}

bool CZR_NuboCutUI::RunCutDialogEcraft(CZR_NuboWorkspaceUI* w, CZR_NuboDocument* d, CZR_NuboCutJob* j,
                                       CZR_NuboDevice* r)
{
    return RunCutDialog(w, d, j, r);
}

bool CZR_NuboCutUI::RunCutDialogGraphtec(CZR_NuboWorkspaceUI* w, CZR_NuboDocument* d, CZR_NuboCutJob* j,
                                         CZR_NuboDevice* r)
{
    return RunCutDialog(w, d, j, r);
}

bool CZR_NuboCutUI::RunCutDialogRoland(CZR_NuboWorkspaceUI* w, CZR_NuboDocument* d, CZR_NuboCutJob* j,
                                       CZR_NuboDevice* r)
{
    return RunCutDialog(w, d, j, r);
}

CZR_Dialog* CZR_NuboCutUI::MakeCutterSettingsDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument*,
                                                     CZR_NuboCutJob*, CZR_NuboDevice*)
{
    CZR_NuboCutterSettings* settings = CurrentSettings();
    auto* dialog = new CZR_NuboCutterSettingsDialog(workspace, m_cutter, settings ? settings->feature_flags : 0);
    dialog->SetController(this);
    return dialog;
}

CZR_Dialog* CZR_NuboCutUI::MakeTestCutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument*, CZR_NuboCutJob*,
                                             CZR_NuboDevice* driver)
{
    return new CZR_NuboCutterTestCutDialog(workspace, m_cutter, driver);
}

CZR_Dialog* CZR_NuboCutUI::MakeAmCoZaAutoPrint2CutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                                          CZR_NuboCutJob* job, CZR_NuboDevice* driver)
{
    auto* dialog = new CZR_NuboAmCoZaAutoPrint2CutDialog(workspace, document, job, driver, m_printCutState.get());
    dialog->SetController(this);
    return dialog;
}

bool CZR_NuboCutUI::RunAmCoZaAutoPrint2CutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                                 CZR_NuboCutJob* job, CZR_NuboDevice* driver)
{
    return workspace->RunPrintAndCutDialog864(MakeAmCoZaAutoPrint2CutDialog(workspace, document, job, driver));
}

bool CZR_NuboCutUI::RunCutterSettingsDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                            CZR_NuboCutJob* job, CZR_NuboDevice* driver)
{
    return workspace->RunCutterSettingsDialog(MakeCutterSettingsDialog(workspace, document, job, driver), m_cutter);
}

bool CZR_NuboCutUI::RunTestCutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document, CZR_NuboCutJob* job,
                                     CZR_NuboDevice* driver)
{
    return workspace->RunTestCutDialog(MakeTestCutDialog(workspace, document, job, driver), m_cutter);
}

CZR_Dialog* CZR_NuboCutUI::MakePrint2CutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                               CZR_NuboCutJob* job, CZR_NuboDevice* driver)
{
    const int brand = BrandNumber();
    if (!m_printCutState)
        m_printCutState = std::make_unique<PRINT_CUT_STATE>();
    PrintCutMarkRecord* record = m_printCutState.get();
    std::unique_ptr<CZR_NuboHpglPrint2CutDialog> dialog;
    uint32_t flags = 0;
    if (brand == 2) {
        dialog = std::make_unique<CZR_NuboAmCoZaPrint2CutDialog>(workspace, document, job, driver, record);
    } else if (brand == 25) {
        dialog = std::make_unique<CZR_NuboJanomePrint2CutDialog>(workspace, document, job, driver, record);
        flags = CZR_NuboHpglPrint2CutDialog::kFlagsUsual;
    } else if (brand == 5) {
        dialog = std::make_unique<CZR_NuboBlackCatPrint2CutSpDialog>(workspace, document, job, driver, record);
        flags = CZR_NuboHpglPrint2CutDialog::kFlagsUsual;
    } else if (InList(brand, {13, 21, 31, 35})) {
        dialog = std::make_unique<CZR_NuboPeldraPrint2CutSpDialog>(workspace, document, job, driver, record);
    } else if (brand == 28) {
        dialog = std::make_unique<CZR_NuboKnkPrint2CutSpDialog>(workspace, document, job, driver, record);
        flags = 0x1040;
    } else if (brand == 61) {
        dialog = std::make_unique<CZR_NuboSilverBulletPrint2CutSpDialog>(workspace, document, job, driver, record);
        flags = CZR_NuboHpglPrint2CutDialog::kFlagsUsual;
    } else if (brand == 12) {
        dialog = std::make_unique<CZR_NuboGazellePrint2CutDialog>(workspace, document, job, driver, record);
    } else if (brand == 47) {
        dialog = std::make_unique<CZR_NuboRheinsternPrint2CutDialog>(workspace, document, job, driver, record);
    } else if (brand == 65) {
        dialog = std::make_unique<CZR_NuboOrvanePrint2CutDialog>(workspace, document, job, driver, record);
    } else {
        dialog = std::make_unique<CZR_NuboPlotterGenericPrint2CutDialog>(workspace, document, job, driver, record);
        flags = CZR_NuboHpglPrint2CutDialog::kFlagsUsual;
    }
    dialog->Flags() |= flags;
    if (m_matSizeOfJob[0] > 0.0 && m_matSizeOfJob[1] > 0.0)
        dialog->SetMatSizeOfJob(m_matSizeOfJob[0], m_matSizeOfJob[1]);
    return dialog.release();
}

CZR_Dialog* CZR_NuboCutUI::MakeCalibrateDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument*, CZR_NuboCutJob*,
                                               CZR_NuboDevice* driver)
{
    const int brand = BrandNumber();
    if (brand == 2)
        return new CZR_NuboAmCoZaCalibrateDialog(workspace, driver);
    if (brand == 25)
        return new CZR_NuboJanomeCalibrateDialog(workspace, driver);
    if (brand == 30)
        return new CZR_NuboKnkOrbitCalibrateDialog(workspace, driver);
    if (brand == 5)
        return new CZR_NuboBlackCatCalibrateDialog(workspace, driver);
    if (InList(brand, {21, 31, 35, 28, 29}))
        return new CZR_NuboPeldraCalibrateDialog(workspace, driver);
    if (brand == 61)
        return new CZR_NuboSilverBulletCalibrateDialog(workspace, driver);
    if (brand == 12)
        return new CZR_NuboGazelleCalibrateDialog(workspace, driver);
    if (brand == 47)
        return new CZR_NuboRheinsternCalibrateDialog(workspace, driver);
    if (brand == 65)
        return new CZR_NuboOrvaneCalibrateDialog(workspace, driver);
    return new CZR_NuboPlotterGenericCalibrateDialog(workspace, driver);
}

CZR_Dialog* CZR_NuboCutUI::MakeCalibrateEditDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                                   CZR_NuboCutJob*, CZR_NuboDevice* driver)
{
    if (!m_cutter)
        return nullptr;
    return new CZR_NuboHpglCalibrateEditDialog(workspace, m_cutter, driver, document);
}

CZR_Dialog* CZR_NuboCutUI::MakeAutoMarkCalibrateEditDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                                           CZR_NuboCutJob*, CZR_NuboDevice* driver)
{
    const int brand = BrandNumber();
    if (InList(brand, {2, 5, 13, 17, 21, 22, 25, 31, 35, 49, 61}))
        return new CZR_NuboPeldraAutoMarkCalibrateEditDialog(workspace, m_cutter, driver, document);
    if (InList(brand, {20, 23, 34, 63, 64, 65}))
        return new CZR_NuboZintraAutoMarkCalibrateEditDialog(workspace, m_cutter, driver, document);
    return nullptr;
}

// The pointer offset the dialogs measure against is the current model's when a flow starts.
static void LoadPointerOffset(CZR_NuboCutterSettings* settings)
{
    if (!settings)
        return;
    GetCalibrationOffset().calX = settings->laser_offsetx;
    GetCalibrationOffset().calY = settings->laser_offsety;
}

bool CZR_NuboCutUI::RunPrint2CutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                       CZR_NuboCutJob* job, CZR_NuboDevice* driver)
{
    LoadPointerOffset(CurrentSettings());
    return workspace->RunPrintAndCutDialog527(MakePrint2CutDialog(workspace, document, job, driver));
}

namespace {

// The camera wizards share the cut flow's mark record and its mat size of the job.
template <class Wizard>
CZR_Dialog* NewCameraWizard(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document, CZR_NuboCutJob* job,
                            CZR_NuboDevice* driver, std::unique_ptr<PrintCutMarkRecord>& state,
                            const double matSize[2])
{
    if (!state)
        state = std::make_unique<PrintCutMarkRecord>();
    auto* dialog = new Wizard(workspace, document, job, driver, state.get());
    if (matSize[0] > 0.0 && matSize[1] > 0.0)
        dialog->SetMatSizeOfJob(matSize[0], matSize[1]);
    return dialog;
}

} // namespace

CZR_Dialog* CZR_NuboCutUI::MakeKnkForcePrint2CutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                                       CZR_NuboCutJob* job, CZR_NuboDevice* driver)
{
    return NewCameraWizard<CZR_NuboKnkForcePrint2CutDialog>(workspace, document, job, driver, m_printCutState,
                                                            m_matSizeOfJob);
}

CZR_Dialog* CZR_NuboCutUI::MakeKnkForceAutoPrint2CutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                                           CZR_NuboCutJob* job, CZR_NuboDevice* driver)
{
    return NewCameraWizard<CZR_NuboKnkForceAutoPrint2CutDialog>(workspace, document, job, driver, m_printCutState,
                                                                m_matSizeOfJob);
}

bool CZR_NuboCutUI::RunKnkForcePrint2CutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                               CZR_NuboCutJob* job, CZR_NuboDevice* driver)
{
    return workspace->RunKnkForcePrintAndCutDialog(MakeKnkForcePrint2CutDialog(workspace, document, job, driver));
}

bool CZR_NuboCutUI::RunKnkForceAutoPrint2CutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                                   CZR_NuboCutJob* job, CZR_NuboDevice* driver)
{
    return workspace->RunKnkForcePrintAndCutDialog(MakeKnkForceAutoPrint2CutDialog(workspace, document, job, driver));
}

CZR_Dialog* CZR_NuboCutUI::MakeAutoPrint2CutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                                   CZR_NuboCutJob* job, CZR_NuboDevice* driver)
{
    const int brand = BrandNumber();
    if (brand == 2)
        return MakeAmCoZaAutoPrint2CutDialog(workspace, document, job, driver);
    if (!m_printCutState)
        m_printCutState = std::make_unique<PRINT_CUT_STATE>();
    PrintCutMarkRecord* record = m_printCutState.get();
    if (brand == 18)
        return new CZR_NuboGraphtecAutoPrint2CutDialog(workspace, document, job, driver, record);
    if (brand == 13)
        return new CZR_NuboTavixAutoPrint2CutDialog(workspace, document, job, driver, record);
    if (brand == 30)
        return new CZR_NuboKnkOrbitAutoPrint2CutDialog(workspace, document, job, driver, record);
    return new CZR_NuboHpglAutoPrint2CutDialog(workspace, document, job, driver, record);
}

bool CZR_NuboCutUI::RunAutoPrint2CutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                           CZR_NuboCutJob* job, CZR_NuboDevice* driver)
{
    return workspace->RunPrintAndCutDialog864(MakeAutoPrint2CutDialog(workspace, document, job, driver));
}

CZR_Dialog* CZR_NuboCutUI::MakePazzlesAutoPrint2CutDialog(CZR_NuboWorkspaceUI* workspace,
                                                          CZR_NuboDocument* document, CZR_NuboCutJob* job,
                                                          CZR_NuboDevice* driver)
{
    if (!m_printCutState)
        m_printCutState = std::make_unique<PRINT_CUT_STATE>();
    return new CZR_NuboPazzlesAutoPrint2CutDialog(workspace, document, job, driver, m_printCutState.get());
}

bool CZR_NuboCutUI::RunPazzlesAutoPrint2CutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                                  CZR_NuboCutJob* job, CZR_NuboDevice* driver)
{
    return workspace->RunPrintAndCutDialogFrom(MakePazzlesAutoPrint2CutDialog(workspace, document, job, driver),
                                               CZR_NuboPazzlesAutoPrint2CutDialog::kTemplateId);
}

CZR_Dialog* CZR_NuboCutUI::MakeSilhouettePrint2CutDialog(CZR_NuboWorkspaceUI* workspace,
                                                         CZR_NuboDocument* document, CZR_NuboCutJob* job,
                                                         CZR_NuboDevice* driver)
{
    if (!m_printCutState)
        m_printCutState = std::make_unique<PRINT_CUT_STATE>();
    auto* dialog = new CZR_NuboSilhouettePrint2CutSpDialog(workspace, document, job, driver, m_printCutState.get());
    dialog->SetController(this);
    return dialog;
}

bool CZR_NuboCutUI::RunSilhouettePrint2CutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                                 CZR_NuboCutJob* job, CZR_NuboDevice* driver)
{
    return workspace->RunPrintAndCutDialogFrom(MakeSilhouettePrint2CutDialog(workspace, document, job, driver),
                                               CZR_NuboSilhouettePrint2CutDialog::kTemplateId);
}

bool CZR_NuboCutUI::RunCalibrateDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                       CZR_NuboCutJob* job, CZR_NuboDevice* driver)
{
    LoadPointerOffset(CurrentSettings());
    return workspace->RunCalibrateLaserDialog(MakeCalibrateDialog(workspace, document, job, driver));
}

bool CZR_NuboCutUI::RunCalibrateEditDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                           CZR_NuboCutJob* job, CZR_NuboDevice* driver)
{
    return workspace->RunLaserValuesDialog(MakeCalibrateEditDialog(workspace, document, job, driver));
}

CZR_Dialog* CZR_NuboCutUI::MakeKnkOrbitCalibrateEditDialog(CZR_NuboWorkspaceUI* workspace,
                                                           CZR_NuboDocument* document, CZR_NuboCutJob*,
                                                           CZR_NuboDevice* driver)
{
    if (!m_cutter)
        return nullptr;
    return new CZR_NuboKnkOrbitCalibrateEditDialog(workspace, m_cutter, driver, document);
}

bool CZR_NuboCutUI::RunKnkOrbitCalibrateEditDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                                   CZR_NuboCutJob* job, CZR_NuboDevice* driver)
{
    return workspace->RunLaserValuesDialogFrom(MakeKnkOrbitCalibrateEditDialog(workspace, document, job, driver),
                                               CZR_NuboKnkOrbitCalibrateEditDialog::kTemplateId);
}

CZR_Dialog* CZR_NuboCutUI::MakeSilhouetteCalibrateEditDialog(CZR_NuboWorkspaceUI* workspace,
                                                             CZR_NuboDocument* document, CZR_NuboCutJob*,
                                                             CZR_NuboDevice* driver)
{
    if (!m_cutter)
        return nullptr;
    return new CZR_NuboSilhouetteCalibrateEditDialog(workspace, m_cutter, driver, document);
}

bool CZR_NuboCutUI::RunSilhouetteCalibrateEditDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                                     CZR_NuboCutJob* job, CZR_NuboDevice* driver)
{
    return workspace->RunLaserValuesDialog(MakeSilhouetteCalibrateEditDialog(workspace, document, job, driver));
}

bool CZR_NuboCutUI::RunAutoMarkCalibrateEditDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                                   CZR_NuboCutJob* job, CZR_NuboDevice* driver)
{
    return workspace->RunLaserValuesDialogB(MakeAutoMarkCalibrateEditDialog(workspace, document, job, driver));
}

// Both dialogs say how they ended once their window is gone; the cut flow then goes on.
bool CZR_NuboCutUI::RunSetOriginDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument*, CZR_NuboCutJob*,
                                       CZR_NuboDevice* driver)
{
    auto* dialog = new CZR_NuboHpglSetOriginDialog(workspace, driver);
    int endCode = 0;
    dialog->SetEndHandler([&endCode](int code) { endCode = code; });
    const bool shown = workspace->RunSetOriginDialog(dialog);
    if (shown && endCode != 0)
        OnDialogClosed(endCode);
    return shown;
}

bool CZR_NuboCutUI::RunReplaceToolDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument*, CZR_NuboCutJob*,
                                         CZR_NuboDevice* driver)
{
    auto* dialog = new CZR_NuboHpglReplaceToolDialog(workspace, driver);
    int endCode = 0;
    dialog->SetEndHandler([&endCode](int code) { endCode = code; });
    const bool shown = workspace->RunReplaceToolDialog(dialog);
    if (shown && endCode != 0)
        OnDialogClosed(endCode);
    return shown;
}

bool CZR_NuboCutUI::RunNothing(CZR_NuboWorkspaceUI*, CZR_NuboDocument*, CZR_NuboCutJob*, CZR_NuboDevice*)
{
    return false;
}

int CZR_NuboCutUI::RunPassPrompt(int32_t index, unsigned templateId)
{
    std::unique_ptr<CZR_NuboCutColorJobDialog> prompt;
    CZR_NuboDevice* driver = m_driver.get();
    if (templateId == kColorJobPromptTemplate)
        prompt = std::make_unique<CZR_NuboCutColorJobDialog>(m_document, driver, &m_cutJob, index, CurrentSettings());
    else if (templateId == kKnkForcePenJobPromptTemplate)
        prompt = std::make_unique<CZR_NuboCutColorJobDialog4_KnkForce>(m_document, driver, &m_cutJob, index,
                                                                       CurrentSettings());
    else
        prompt = std::make_unique<CZR_NuboCutColorJobDialog4>(m_document, driver, &m_cutJob, index, CurrentSettings());
    const int answer = prompt->RunModal(templateId, nullptr);
    // A prompt closed any other way stops the job: nothing is sent that the user did not confirm.
    return answer == kPromptCut || answer == kPromptSkip ? answer : kPromptStop;
}

// ---- The colour route ---------------------------------------------------------------------------

bool CZR_NuboCutUI::CutByColor()
{
    if (m_cutJob.selectionOnly)
        m_cutJob.RemoveUnselected();
    if (m_saveToFile)
        m_cutJob.RemoveLinkedObjects();
    m_passIndex = 0;
    m_passCount = static_cast<int32_t>(m_cutJob.passes.size());
    if (m_passCount > 0)
        NextColorPass();
    return true;
}

bool CZR_NuboCutUI::NextColorPass()
{
    const int32_t i = m_passIndex;
    m_passIndex = i + 1;
    m_currentPass = i >= 0 && i < static_cast<int32_t>(m_cutJob.passes.size()) ? m_cutJob.passes[i].get() : nullptr;
    if (!m_currentPass) {
        EndSession();
        return false;
    }
    if (m_passCount <= 1) {
        CutCurrentPass();
        return true;
    }
    OnColorJobPromptEnd(RunPassPrompt(i, kColorJobPromptTemplate));
    return true;
}

bool CZR_NuboCutUI::CutCurrentPass()
{
    return SendCurrentPass();
}

// ---- The pen route ------------------------------------------------------------------------------

bool CZR_NuboCutUI::CutByPasses()
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    m_cutJob.PrepareForCutter(m_cutter, page, m_saveToFile != 0);
    m_passIndex = 0;
    m_passCount = m_cutJob.CountSessions();
    m_lastPen = nullptr;
    NextPenPass();
    return true;
}

bool CZR_NuboCutUI::NextPenPass()
{
    CZR_NuboCutterSettings* settings = CurrentSettings();
    if (m_passIndex == 0 && settings) {
        settings->SaveState();
        m_snapshotTaken = true;
    }
    const int32_t i = m_passIndex;
    m_passIndex = i + 1;
    m_currentPass = i >= 0 && i < static_cast<int32_t>(m_cutJob.passes.size()) ? m_cutJob.passes[i].get() : nullptr;
    if (!m_currentPass) {
        JoinJobThread();
        if (m_driver) {
            m_driver->Close();
            m_driver.reset();
        }
        SetPresetFilter(0);
        if (settings && m_snapshotTaken)
            settings->RestoreState();
        m_snapshotTaken = false;
        EndSession();
        return false;
    }
    m_passIndex = i + 1 + m_currentPass->CountJoined();
    if (settings)
        settings->current_tool = m_currentPass->toolIndex;
    SetPresetFilter(1);
    if (m_passCount <= 0) {
        CutCurrentPenPass();
        return true;
    }
    const unsigned prompt = BrandNumber() == 29 ? kKnkForcePenJobPromptTemplate : kPenJobPromptTemplate;
    if (m_currentPass->pen) {
        SetPresetFilter(2);
        m_lastPen = m_currentPass->pen.get();
        if (m_driver && m_driver->GetOutputFile()) {
            CutCurrentPenPass();
            return true;
        }
    } else if (m_lastPen) {
        SetPresetFilter(1);
        if (settings && m_snapshotTaken) {
            settings->RestoreState();
            settings->SaveState();
        }
    } else if (m_passCount <= 1) {
        CutCurrentPenPass();
        return true;
    } else if (BrandNumber() != 29 && m_saveToFile) {
        OnColorJobPromptEnd(kPromptCut);
        return true;
    }
    OnColorJobPromptEnd(RunPassPrompt(i, prompt));
    return true;
}

bool CZR_NuboCutUI::CutCurrentPenPass()
{
    if (m_currentPass && m_currentPass->pen)
        SetPresetFilter(2);
    return SendCurrentPass();
}

void CZR_NuboCutUI::OnColorJobPromptEnd(int endCode)
{
    if (endCode == kPromptCut) {
        CutCurrentPenPass();
        return;
    }
    if (endCode == kPromptStop)
        m_passIndex = kNoMorePasses;
    NextPenPass();
}

// ---- Sending a pass -----------------------------------------------------------------------------

bool CZR_NuboCutUI::SendCurrentPass()
{
    CZR_NuboCutterSettings* settings = CurrentSettings();
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    if (settings) {
        settings->job_page = page;
        settings->job_color_groups = m_currentPass;
        settings->job_pass_data = &m_cutJob;
        settings->job_pass_index = m_passIndex;
        settings->job_pass_count = m_passCount;
        settings->job_remote_session = nullptr;
    }
    m_reportResult = m_workspace->PrepareCutPass(m_reportCookie, m_document, page, m_currentPass);
    // The mat or its orientation may have changed while the dialogs were up.
    ApplyCutOrientation();
    ++m_passesSent;
    JoinJobThread();
    m_job.driver = m_driver.get();
    m_job.document = m_document;
    m_job.page = page;
    m_job.settings = settings;
    m_job.result = false;
    RunJobWithProgress();
    return true;
}

bool CZR_NuboCutUI::RunJobWithProgress()
{
    CZR_NuboProgressDialog* dialog = m_workspace->GetCutProgressDialog();
    int endCode = -1;
    if (dialog && m_driver)
        endCode = dialog->RunModal(kProgressDialogTemplate, m_workspace->GetWindow(), 2116);
    // The job may still be finishing a write after a cancel; its transport waits are bounded and
    // watch the cancel flag, so the join is short, and nothing the job uses is touched before it.
    JoinJobThread();
    if (CZR_NuboCutterSettings* settings = CurrentSettings()) {
        // A remote session the job never took over is dropped here.
        delete settings->job_remote_session;
        settings->job_remote_session = nullptr;
    }
    return HandleJobOutcome(endCode);
}

bool CZR_NuboCutUI::StartJobThread()
{
    JoinJobThread();
    m_job.owner = this;
    m_job.driver = m_driver.get();
    m_job.document = m_document;
    m_job.progress = m_workspace->GetCutProgress();
    m_job.result = false;
    if (!m_job.driver)
        return false;
    // The settings belong to this thread: fill in the model's speed and force here, so the
    // driver's own check on the job thread finds nothing left to change.
    if (m_job.settings)
        m_job.settings->TakeDefaultSpeedAndForce();
    m_jobRunning = true;
    m_job.thread = std::thread(&CZR_NuboCutUI::CutJobThreadProc, &m_job);
    return true;
}

void CZR_NuboCutUI::CutJobThreadProc(JOB_THREAD* record)
{
    bool result = false;
    if (!record->settings)
        result = record->driver->CutPage(record->document, nullptr, record->progress);
    else if (record->settings->job_remote_session)
        result = record->driver->CutRemoteJob(record->settings, record->progress);
    else
        result = record->driver->CutJob(record->settings, record->progress);
    record->result = result;
    if (record->progress) {
        record->progress->done = true;
        record->progress->Finish();
    }
}

// ---- The outcome --------------------------------------------------------------------------------

bool CZR_NuboCutUI::HandleJobOutcome(int endCode)
{
    const int32_t status = m_driver ? m_driver->status : CZR_NuboDevice::kStatusOk;
    const bool result = m_job.result;
    if (m_actionFlags & kActionRemote) {
        m_workspace->SetCutProgressDialog(nullptr);
        if (endCode == 2 && status == 0) {
            ShowSessionMessage(kTextCancelled);
            return false;
        }
        if (!result)
            m_workspace->ReportCutResult(BrandNumber(), status, nullptr);
        return true;
    }
    const bool pointerPreview = m_driver && m_driver->IsLaserMode();
    if (m_driver)
        m_driver->SetLaserMode(false);
    if (endCode == 2 && status == 0) {
        ShowSessionMessage(kTextCancelled);
        m_passIndex = kNoMorePasses;
        (this->*m_handlers.NextPass)();
        return false;
    }
    if (endCode != 2 && status == CZR_NuboDevice::kStatusLoadMat) {
        auto request = std::make_unique<MessageBoxRequest>(nullptr, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
        int32_t answer = 0;
        request->resultVariable = &answer;
        request->SetYesText(WideStringBuffer(kLoadMatYes).GetText());
        request->SetNoText(WideStringBuffer(kLoadMatNo).GetText());
        MessageBoxWithRequest(std::move(request), kLoadMatCaption, kLoadMatText);
        OnLoadMatAnswer(answer);
        return false;
    }
    if (!result) {
        m_workspace->ReportCutResult(BrandNumber(), status, nullptr);
        m_passIndex = kNoMorePasses;
        (this->*m_handlers.NextPass)();
        return true;
    }
    CZR_NuboCutterSettings* settings = CurrentSettings();
    const int brand = BrandNumber();
    if (pointerPreview && settings &&
        (settings->cutmode == CZR_NuboCutterSettings::CUTMODE_ORIGIN ||
         settings->cutmode == CZR_NuboCutterSettings::CUTMODE_CENTER)) {
        m_actionFlags = 0;
        StartSession(0);
    } else if (m_passCount > 1) {
        (this->*m_handlers.NextPass)();
    } else if (brand == 17 || brand == 22) {
        // These cutters repeat a print-and-cut by the model's repeat count, which no model here
        // carries: the session ends as any other and the driver is closed.
        m_passIndex = kNoMorePasses;
        (this->*m_handlers.NextPass)();
    } else if (brand == 35 && m_driver && m_driver->IsRegMarkMode()) {
        auto request = std::make_unique<MessageBoxRequest>(nullptr, MB_OKCANCEL | MB_ICONINFORMATION);
        int32_t answer = 0;
        request->resultVariable = &answer;
        request->SetCancelText(WideStringBuffer(kRepeatCutButton).GetText());
        MessageBoxWithRequest(std::move(request), kCaptionCutSession, kTextRepeatCut);
        OnRepeatCutAnswer(answer);
    } else if (pointerPreview && (m_actionFlags & kActionPrintAndCut)) {
        if (m_printCutState)
            m_printCutState->previewDone = 1;
        StartSession(m_actionFlags);
    } else {
        if (m_saveToFile)
            ShowSessionMessage(kTextFileSaved);
        (this->*m_handlers.NextPass)();
    }
    return true;
}

void CZR_NuboCutUI::OnLoadMatAnswer(int button)
{
    if (m_driver)
        m_driver->status = CZR_NuboDevice::kStatusOk;
    if (button == IDYES) {
        if (m_driver) {
            if (m_actionFlags == kActionPointerPreview)
                m_driver->SetLaserMode(true);
            m_driver->SetMatLoaded(true);
        }
        m_passIndex -= 1;
        (this->*m_handlers.NextPass)();
        return;
    }
    if (button == IDNO) {
        if (m_driver) {
            m_driver->LoadMat();
            m_driver->Close();
        }
        StartSession(m_actionFlags);
        return;
    }
    HandleJobOutcome(2);
}

void CZR_NuboCutUI::OnRepeatCutAnswer(int button)
{
    if (button == IDCANCEL)
        m_passIndex -= 1;
    (this->*m_handlers.NextPass)();
}

void CZR_NuboCutUI::EndSession()
{
    JoinJobThread();
    if (m_driver) {
        m_driver->Close();
        m_driver.reset();
    }
    if (CZR_NuboCutterSettings* settings = CurrentSettings()) {
        settings->job_page = nullptr;
        settings->job_color_groups = nullptr;
        settings->job_pass_data = nullptr;
    }
    m_currentPass = nullptr;
    m_lastPen = nullptr;
    m_cutJob.ClearPasses();
    m_cutJob.output.Clear();
    m_cutJob.colourGroups.Clear();
    m_cutJob.materialGroups.Clear();
    m_workspace->OnCutDone3();
}

// ---- Remote jobs --------------------------------------------------------------------------------

bool CZR_NuboCutUI::RunRemoteCutJob(CZR_NuboCutter* cutter, std::unique_ptr<CZR_NuboLocalNetworkCommand_CutJob> session)
{
    if (m_workspace->GetCutProgressDialog() || !cutter || !session)
        return false;
    m_cutter = cutter;
    m_actionFlags = kActionRemote;
    if (!MakeDriver(cutter))
        return false;
    m_workspace->SetCutProgressDialog(std::make_unique<CZR_NuboProgressDialog>(
        m_workspace->GetWindow(), [this] { return StartJobThread(); }, m_workspace->cutPauseAllowed));
    SelectCutterHandlers(cutter);
    CZR_NuboCutterSettings* settings = CurrentSettings();
    if (!settings)
        return false;
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    settings->job_page = page;
    settings->job_color_groups = nullptr;
    settings->job_pass_data = nullptr;
    settings->job_pass_index = 0;
    settings->job_pass_count = 1;
    delete settings->job_remote_session;
    settings->job_remote_session = session.release();
    // The peer's job is cut on the media loaded here.
    ApplyCutOrientation();
    m_job.driver = m_driver.get();
    m_job.document = m_document;
    m_job.page = page;
    m_job.settings = settings;
    m_job.owner = this;
    m_job.result = false;
    RunJobWithProgress();
    return true;
}
