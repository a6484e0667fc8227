#include "cutui/NuboCutSettings2Dialog.h"
#include "cutui/NuboTestConnectionDialog.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutui/NuboCutSettings2Pane_General4.h"
#include "cutui/NuboCutSettings2Pane_Tiles.h"
#include "cutui/NuboCutSettings2Pane_Weed.h"
#include "cutui/NuboCutterSaveCutDialog.h"
#include "devices/base/NuboDevice.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"

namespace {

constexpr unsigned kCaptionError = 133;
constexpr unsigned kTextNoShapes = 415;
constexpr unsigned kTextSeparateJobs = 885;
constexpr unsigned kTextSingleJob = 884;
constexpr unsigned kTabCutByColor = 675;
constexpr unsigned kTabGeneral = 684;
constexpr unsigned kTabTiles = 674;
constexpr unsigned kTabExtras = 673;

bool AnyGroupChecked(const CZR_NuboCutJob* job)
{
    if (!job)
        return false;
    for (size_t i = 0; i < job->colourGroups.GroupCount(); ++i)
        if (job->colourGroups.GroupAt(i)->checked)
            return true;
    return false;
}

} // namespace

// ---- Cut By Color -------------------------------------------------------------------------------

int32_t& CZR_NuboCutSettings2Pane_CutByColor::SeparateJobs()
{
    static int32_t value = 0;
    return value;
}

CZR_NuboCutSettings2Pane_CutByColor::~CZR_NuboCutSettings2Pane_CutByColor()
{
    m_colorsBar.positionEvent.ClearHandlers();
}

bool CZR_NuboCutSettings2Pane_CutByColor::AttachControls()
{
    HWND window = GetWindow();
    m_jobs.AttachToDialogItem(kJobsItem, &window, 0);
    m_checkAll.AttachToDialogItem(kCheckAllItem, &window, 0);
    m_colorsBar.AttachToDialogItem(kScrollItem, &window, 0);
    m_colorsView.verticalBar = &m_colorsBar;
    m_colors.SetScrollView(&m_colorsView);
    m_colors.AttachToDialogItem(kColorsItem, &window, 0);
    m_colorsBar.positionEvent.Subscribe([this](long) { m_colorsView.ApplyScrollBars(); });
    return true;
}

void CZR_NuboCutSettings2Pane_CutByColor::RefreshPreview(int flags)
{
    m_owner->RefreshPreview(flags);
}

bool CZR_NuboCutSettings2Pane_CutByColor::InitControls()
{
    m_jobs.AddStringId(kTextSeparateJobs);
    m_jobs.AddStringId(kTextSingleJob);
    m_jobs.SetSelection(1);
    CZR_NuboCutJob* job = m_owner->GetCutJob();
    m_colors.SetGroups(job ? &job->colourGroups : nullptr);
    return true;
}

void CZR_NuboCutSettings2Pane_CutByColor::LoadSettings()
{
    m_jobs.SetSelection(SeparateJobs() == 1 ? 0 : 1);
    if (HWND box = m_checkAll.GetWindow())
        SendMessageW(box, BM_SETCHECK, AnyGroupChecked(m_owner->GetCutJob()) ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool CZR_NuboCutSettings2Pane_CutByColor::SaveSettings()
{
    if (!AnyGroupChecked(m_owner->GetCutJob())) {
        MessageBoxError(GetWindow(), kCaptionError, kTextNoShapes);
        return false;
    }
    const int selection = m_jobs.GetSelection(nullptr);
    if (selection == 0)
        SeparateJobs() = 1;
    else if (selection == 1)
        SeparateJobs() = 0;
    return true;
}

bool CZR_NuboCutSettings2Pane_CutByColor::OnCommand(int id, const DialogMessage& message)
{
    if (id == kCheckAllItem) {
        m_colors.CheckAll(m_checkAll.IsChecked());
        return true;
    }
    if (id == kJobsItem && HIWORD(message.wParam) == CBN_SELCHANGE) {
        const int selection = m_jobs.GetSelection(nullptr);
        if (selection == 0)
            SeparateJobs() = 1;
        else if (selection == 1)
            SeparateJobs() = 0;
        return true;
    }
    return false;
}

// ---- The dialog ---------------------------------------------------------------------------------

CZR_NuboCutSettings2Dialog::CZR_NuboCutSettings2Dialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document,
                                                       CZR_NuboCutJob* job, CZR_NuboDevice* driver)
    : m_workspace(workspace), m_document(document), m_job(job), m_driver(driver), m_preview(document)
{
    m_previewData.SetJob(job);
    m_previewData.SetDevice(driver);
    if (driver)
        m_preview.SetCutter(driver->cutter);
}

CZR_NuboCutSettings2Dialog::~CZR_NuboCutSettings2Dialog()
{
    m_preview.SetData(nullptr, false);
}

// ---- Brand variants -----------------------------------------------------------------------------

std::unique_ptr<CZR_NuboCutSettings2Pane_General4> CZR_NuboCutKnkForce2Dialog::MakeGeneralPane()
{
    return std::make_unique<CZR_NuboCutSettings2Pane_General4_KnkForce>(this);
}

std::unique_ptr<CZR_NuboCutSettings2Pane_General4> CZR_NuboCutEcraft2Dialog::MakeGeneralPane()
{
    return std::make_unique<CZR_NuboCutSettings2Pane_General4_Ecraft>(this);
}

unsigned CZR_NuboCutEcraft2Dialog::GeneralPaneTemplate() const
{
    return kEcraftPaneTemplate;
}

unsigned CZR_NuboCutKnkForce2Dialog::GeneralPaneTemplate() const
{
    return kKnkForcePaneTemplate;
}

std::unique_ptr<CZR_NuboCutSettings2Pane_General4> CZR_NuboCutKnkOrbit2Dialog::MakeGeneralPane()
{
    return std::make_unique<CZR_NuboCutSettings2Pane_General4_KnkOrbit>(this);
}

unsigned CZR_NuboCutKnkOrbit2Dialog::GeneralPaneTemplate() const
{
    return kKnkOrbitPaneTemplate;
}

std::unique_ptr<CZR_NuboCutSettings2Pane_General4> CZR_NuboCutSilhouette2Dialog::MakeGeneralPane()
{
    return std::make_unique<CZR_NuboCutSettings2Pane_General_Silhouette4>(this);
}

bool CZR_NuboCutSilhouette2Dialog::OnCommand(int id, const DialogMessage& message)
{
    // The base takes 1376 first (the preview's display mode), as in every variant.
    if (CZR_NuboCutSettings2Dialog::OnCommand(id, message))
        return true;
    if (id == kCalibrateItem) {
        EndWithResult(kCalibrateItem);
        return true;
    }
    return false;
}

bool CZR_NuboCutSettings2Dialog::OnInitDialog()
{
    AttachControls();
    InitControls();
    LoadSettings();
    m_preview.FitToMat();
    return true;
}

bool CZR_NuboCutSettings2Dialog::AttachControls()
{
    HWND window = GetWindow();
    if (m_job)
        m_job->colourGroups.CollectCheckedObjects(m_previewData.GetObjects());
    m_tabs.AttachToDialogItem(kTabItem, &window, 0);
    m_zoomIn.AttachToDialogItem(kZoomInItem, &window, 0);
    m_zoomOut.AttachToDialogItem(kZoomOutItem, &window, 0);
    m_fitDesign.AttachToDialogItem(kFitDesignItem, &window, 0);
    m_fitMat.AttachToDialogItem(kFitMatItem, &window, 0);
    m_printAndCut.AttachToDialogItem(kPrintAndCutItem, &window, 0);
    CZR_NuboCutter* cutter = m_driver ? m_driver->cutter : nullptr;
    const uint32_t caps = cutter ? cutter->capabilities : 0;
    if (caps & 0x20000000)
        m_setOrigin.AttachToDialogItem(kSetOriginItem, &window, 0);
    if (caps & 0x200000)
        m_saveToFile.AttachToDialogItem(kSaveToFileItem, &window, 0);
    m_cancel.AttachToDialogItem(kCancelItem, &window, 0);
    m_verticalBar.AttachToDialogItem(CZR_NuboControlCutPreview::kVerticalBarItem, &window, 0);
    m_horizontalBar.AttachToDialogItem(CZR_NuboControlCutPreview::kHorizontalBarItem, &window, 0);
    m_previewView.verticalBar = &m_verticalBar;
    m_previewView.horizontalBar = &m_horizontalBar;
    m_preview.SetScrollView(&m_previewView);
    m_preview.AttachToDialogItem(CZR_NuboControlCutPreview::kPreviewItem, &window, 0);
    m_cut.AttachToDialogItem(kCutItem, &window, 0);
    m_cutOrder.AttachToDialogItem(kCutOrderItem, &window, 0);
    return true;
}

std::unique_ptr<CZR_NuboCutSettings2Pane_General4> CZR_NuboCutSettings2Dialog::MakeGeneralPane()
{
    return std::make_unique<CZR_NuboCutSettings2Pane_General4>(this);
}

unsigned CZR_NuboCutSettings2Dialog::GeneralPaneTemplate() const
{
    return kGeneralPaneTemplate;
}

void CZR_NuboCutSettings2Dialog::CreatePanes()
{
    CZR_Rect page{};
    if (HWND tabs = m_tabs.GetWindow()) {
        RECT r{};
        GetWindowRect(tabs, &r);
        POINT corner{r.left, r.top};
        ScreenToClient(GetWindow(), &corner);
        page =
            CZR_Rect{corner.x + 4, corner.y + 24, corner.x + (r.right - r.left) - 4, corner.y + (r.bottom - r.top) - 4};
    }
    m_general = MakeGeneralPane();
    m_weed = std::make_unique<CZR_NuboCutSettings2Pane_Weed>(this);
    m_tilesPane = std::make_unique<CZR_NuboCutSettings2Pane_Tiles>(this);
    // Each pane binds its controls once its window exists; the dialog loads them afterwards.
    if (m_general && m_general->CreateChild(GeneralPaneTemplate(), &page, this)) {
        m_general->AttachControls();
        m_general->InitControls();
        m_tabs.AddPage(m_general.get(), kTabGeneral);
    }
    if (m_cutByColor.CreateChild(kCutByColorTemplate, &page, this)) {
        m_cutByColor.AttachControls();
        m_cutByColor.InitControls();
        m_tabs.AddPage(&m_cutByColor, kTabCutByColor);
    }
    if (m_tilesPane->CreateChild(kCutTilesTemplate, &page, this)) {
        m_tilesPane->AttachControls();
        m_tabs.AddPage(m_tilesPane.get(), kTabTiles);
    }
    if (m_weed->CreateChild(kCutExtrasTemplate, &page, this)) {
        m_weed->AttachControls();
        m_weed->InitControls();
        m_tabs.AddPage(m_weed.get(), kTabExtras);
    }
    m_tabs.SelectPage(0);
}

bool CZR_NuboCutSettings2Dialog::ApplyGeneralPane()
{
    return !m_general || m_general->SaveValues();
}

void CZR_NuboCutSettings2Dialog::OnModelChanged()
{
    if (m_driver)
        m_preview.SetCutter(m_driver->cutter);
    m_preview.FitToMat();
}

bool CZR_NuboCutSettings2Dialog::InitControls()
{
    CreatePanes();
    m_zoomIn.SetIcon(487);
    m_zoomOut.SetIcon(488);
    m_fitDesign.SetIcon(489);
    m_fitMat.SetIcon(486);
    CZR_NuboCutter* cutter = m_driver ? m_driver->cutter : nullptr;
    const uint32_t caps = cutter ? cutter->capabilities : 0;
    const uint32_t caps2 = cutter ? cutter->capabilities2 : 0;
    m_cut.Show(!(caps2 & 0x80));
    m_printAndCut.Show((caps & 0x2000) != 0);
    if (HWND item = GetDlgItem(GetWindow(), kSaveToFileItem))
        ShowWindow(item, (caps & 0x200000) ? SW_SHOW : SW_HIDE);
    if (HWND item = GetDlgItem(GetWindow(), kSetOriginItem))
        ShowWindow(item, (caps & 0x20000000) ? SW_SHOW : SW_HIDE);
    return true;
}

void CZR_NuboCutSettings2Dialog::LoadSettings()
{
    CZR_NuboCutterSettings* settings = m_driver ? m_driver->GetSettings() : nullptr;
    if (m_job) {
        // Every dialog starts without copies; the Extras pane turns them on.
        m_job->copiesOn = 0;
        m_job->selectionOnly = settings && settings->cut_sel ? 1 : 0;
    }
    m_preview.SetData(&m_previewData, true);
    if (m_general)
        m_general->LoadValues();
    m_cutByColor.LoadSettings();
    if (m_weed)
        m_weed->LoadSettings();
    if (m_tilesPane)
        m_tilesPane->LoadSettings();
}

bool CZR_NuboCutSettings2Dialog::SaveSettings()
{
    if (!ApplyGeneralPane() || !m_cutByColor.SaveSettings())
        return false;
    CutColourMode mode;
    mode.colourJobs = CZR_NuboCutSettings2Pane_CutByColor::SeparateJobs();
    if (!m_job || m_job->BuildPassesFromColourGroups(mode) == 0 || !m_job->HasOutput()) {
        MessageBoxError(nullptr, kCaptionError, kTextNoShapes);
        return false;
    }
    const bool extras = !m_weed || m_weed->SaveSettings();
    const bool tiles = !m_tilesPane || m_tilesPane->SaveSettings();
    return extras && tiles;
}

void CZR_NuboCutSettings2Dialog::EndWithResult(int endCode)
{
    End(endCode);
    if (m_endCodeTarget)
        *m_endCodeTarget = endCode;
}

void CZR_NuboCutSettings2Dialog::OnCut()
{
    // A port that cannot carry the cut is named here, where the user can choose another.
    if (SaveSettings() && ConfirmSerialPort(GetWindow(), m_driver ? m_driver->GetSettings() : nullptr, u"Cut", false))
        EndWithResult(1);
}

void CZR_NuboCutSettings2Dialog::OnCancel()
{
    if (m_driver)
        m_driver->Close();
    EndWithResult(2);
}

void CZR_NuboCutSettings2Dialog::OnPrintAndCut()
{
    if (ApplyGeneralPane())
        EndWithResult(kPrintAndCutItem);
}

void CZR_NuboCutSettings2Dialog::OnSaveToFile()
{
    if (!SaveSettings())
        return;
    auto dialog = std::make_unique<CZR_NuboCutterSaveCutDialog>(m_workspace, m_driver);
    const int result = dialog->RunModal(kSaveCutTemplate, GetWindow(), 2973);
    dialog.reset();
    if (result == 1)
        EndWithResult(kSaveToFileItem);
}

void CZR_NuboCutSettings2Dialog::RefreshPreview(int flags)
{
    if (flags & 1) {
        m_previewData.Clear();
        if (m_job)
            m_job->colourGroups.CollectCheckedObjects(m_previewData.GetObjects());
    }
    if (flags & 2)
        m_preview.FitToMat();
    // Drawn and shown: a tick in the colour list shows on the mat at once.
    m_preview.Draw(0);
    m_preview.Present();
}

bool CZR_NuboCutSettings2Dialog::OnCommand(int id, const DialogMessage&)
{
    switch (id) {
    case kDisplayModeItem:
        m_preview.SetMode(m_preview.GetMode() == 1 ? 0 : 1);
        m_preview.Draw(0);
        m_preview.Present();
        return true;
    case kCancelItem:
        OnCancel();
        return true;
    case kCutItem:
        OnCut();
        return true;
    case kZoomInItem:
        m_preview.ZoomIn();
        return true;
    case kZoomOutItem:
        m_preview.ZoomOut();
        return true;
    case kFitDesignItem:
        m_preview.FitToDesign();
        return true;
    case kFitMatItem:
        m_preview.FitToMat();
        return true;
    case kPrintAndCutItem:
        OnPrintAndCut();
        return true;
    case kSaveToFileItem:
        OnSaveToFile();
        return true;
    case kSetOriginItem:
    case kPointerPreviewItem:
        if (SaveSettings())
            EndWithResult(id);
        return true;
    default:
        return false;
    }
}

bool CZR_NuboCutSettings2Dialog::OnNotify(int id, NMHDR* header)
{
    if (id == kTabItem && header && header->code == TCN_SELCHANGE) {
        m_tabs.SelectPage(static_cast<int>(SendMessageW(m_tabs.GetWindow(), TCM_GETCURSEL, 0, 0)));
        return true;
    }
    return false;
}
