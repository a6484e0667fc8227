#include "dialogs/files/NuboExportImageOptionsDialog4.h"

#include "cutjob/export/NuboImageExporter.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "platform/window/Dialog.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"
#include "workspace/NuboWorkspaceUI.h"

#include <cmath>

namespace {

constexpr unsigned kErrorCaption = 133;
constexpr unsigned kExportFailedText = 61201;
// The preview shows the export at screen resolution whatever resolution is chosen.
constexpr double kPreviewResolution = 96.0;
constexpr int kColourEntry = 0;
constexpr int kTransparentEntry = 1;

// The measurement box's unit for a document unit (inches, millimetres, centimetres).
int BoxUnit(int documentUnit)
{
    switch (documentUnit) {
    case kDocumentUnitsMillimetres:
        return 2;
    case kDocumentUnitsCentimetres:
        return 3;
    default:
        return 1;
    }
}

double UnitFactor(int documentUnit)
{
    switch (documentUnit) {
    case kDocumentUnitsMillimetres:
        return 25.4;
    case kDocumentUnitsCentimetres:
        return 2.54;
    default:
        return 1.0;
    }
}

} // namespace

CZR_NuboExportImageOptionsDialog4::CZR_NuboExportImageOptionsDialog4(CZR_NuboWorkspaceUI* workspace,
                                                                     const CZR_NuboExportImageOptions& options,
                                                                     const CZR_NuboExportRequest& request)
    : m_workspace(workspace), m_options(options), m_request(request)
{
}

CZR_NuboExportImageOptionsDialog4::~CZR_NuboExportImageOptionsDialog4() = default;

bool CZR_NuboExportImageOptionsDialog4::OnInitDialog()
{
    AttachControls();
    InitControls();
    LoadSettings();
    return true;
}

bool CZR_NuboExportImageOptionsDialog4::AttachControls()
{
    HWND window = GetWindow();
    const std::pair<CZR_Control*, int> items[] = {
        {&m_resolutionList, kResolutionItem}, {&m_backgroundList, kBackgroundItem},
        {&m_backgroundColour, kBackgroundColourItem}, {&m_shadowColour, kShadowColourItem},
        {&m_borderX, kBorderXItem}, {&m_borderY, kBorderYItem}, {&m_offsetX, kOffsetXItem},
        {&m_offsetY, kOffsetYItem}, {&m_opacity, kOpacityItem}, {&m_blur, kBlurItem},
        {&m_preview, kPreviewItem}};
    for (const auto& [control, id] : items)
        (void)control->AttachToDialogItem(id, &window, 0);
    return true;
}

CZR_ControlEditBox* CZR_NuboExportImageOptionsDialog4::NumberBox(int id)
{
    switch (id) {
    case kBorderXItem:
        return &m_borderX;
    case kBorderYItem:
        return &m_borderY;
    case kOffsetXItem:
        return &m_offsetX;
    case kOffsetYItem:
        return &m_offsetY;
    case kOpacityItem:
        return &m_opacity;
    case kBlurItem:
        return &m_blur;
    default:
        return nullptr;
    }
}

bool CZR_NuboExportImageOptionsDialog4::InitControls()
{
    for (int32_t dpi : kExportResolutions) {
        WideStringBuffer text;
        text.Format(u"%d DPI", dpi);
        (void)m_resolutionList.AddString(text.GetText());
    }
    (void)m_backgroundList.AddString(u"Color");
    if (m_options.flags & kExportOptionTransparent)
        (void)m_backgroundList.AddString(u"Transparent");
    if (HWND item = GetDlgItem(GetWindow(), kSelectionItem))
        ShowWindow(item, (m_options.flags & kExportOptionSelection) ? SW_SHOW : SW_HIDE);

    CZR_NuboDocument* document = m_workspace ? m_workspace->GetDocument() : nullptr;
    m_unit = document ? document->GetUnits() : kDocumentUnitsInches;
    if (m_unit < kDocumentUnitsInches || m_unit > kDocumentUnitsCentimetres)
        m_unit = kDocumentUnitsInches;
    m_factor = UnitFactor(m_unit);
    struct Box {
        CZR_ControlEditBox* box;
        int mode;
        double minimum, maximum, step;
    };
    const Box boxes[] = {
        {&m_borderX, CZR_ControlEditBox::kDecimal, 0, 100, 0.5},
        {&m_borderY, CZR_ControlEditBox::kDecimal, 0, 100, 0.5},
        {&m_offsetX, CZR_ControlEditBox::kSignedDecimal, -100, 100, 0.1},
        {&m_offsetY, CZR_ControlEditBox::kSignedDecimal, -100, 100, 0.1},
        {&m_opacity, CZR_ControlEditBox::kDecimal, 0, 100, 1},
        {&m_blur, CZR_ControlEditBox::kDecimal, 0, 100, 1},
    };
    for (const Box& b : boxes) {
        b.box->SetMode(b.mode);
        b.box->AddSpinArrows(b.minimum, b.maximum, b.step);
        b.box->ownerDialog = this;
        b.box->SetReturnAction(&CZR_ControlEditBox::ReportToOwner);
        b.box->changeEvent.Subscribe([this](CZR_ControlEditBox* box) {
            if (!m_loading)
                NumberEdited(box->GetControlId());
        });
    }
    for (CZR_ControlEditBoxMeasure* box : {&m_borderX, &m_borderY, &m_offsetX, &m_offsetY})
        box->SetUnit(BoxUnit(m_unit), false);
    m_preview.redrawEvent.Subscribe([this](CZR_NuboControlPreview*) {
        if (!m_loading)
            (void)RenderPreview();
    });
    return true;
}

bool CZR_NuboExportImageOptionsDialog4::IsChecked(int id) const
{
    return IsDlgButtonChecked(m_window, id) == BST_CHECKED;
}

void CZR_NuboExportImageOptionsDialog4::ShowNumber(int id)
{
    switch (id) {
    case kBorderXItem:
        (void)m_borderX.SetDouble(m_options.borderX * m_factor, 0, 3, true);
        break;
    case kBorderYItem:
        (void)m_borderY.SetDouble(m_options.borderY * m_factor, 0, 3, true);
        break;
    case kOffsetXItem:
        (void)m_offsetX.SetDouble(m_options.shadowOffsetX * m_factor, 0, 3, true);
        break;
    case kOffsetYItem:
        (void)m_offsetY.SetDouble(m_options.shadowOffsetY * m_factor, 0, 3, true);
        break;
    case kOpacityItem:
        (void)m_opacity.SetDouble(m_options.shadowOpacity * 100.0, 0, 1, true);
        break;
    case kBlurItem:
        (void)m_blur.SetDouble(m_options.shadowBlur, 0, 1, true);
        break;
    default:
        break;
    }
}

void CZR_NuboExportImageOptionsDialog4::LoadSettings()
{
    m_loading = true;
    HWND window = GetWindow();
    (void)m_resolutionList.SetSelection(ExportResolutionIndex(m_options.resolution));
    CheckDlgButton(window, kRegMarksItem, m_options.registrationMarks ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(window, kSelectionItem, m_options.selectionOnly ? BST_CHECKED : BST_UNCHECKED);
    // Without a "Transparent" entry (BMP, JPEG, TIFF) the background is the colour: those formats
    // have no transparency to keep.
    const bool transparent = m_options.transparent && (m_options.flags & kExportOptionTransparent);
    (void)m_backgroundList.SetSelection(transparent ? kTransparentEntry : kColourEntry);
    m_backgroundColour.SetColor(m_options.backgroundColor, true);
    m_shadowColour.SetColor(m_options.shadowColor, true);
    ShowBackgroundColour();
    CheckDlgButton(window, kCropItem, m_options.crop ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(window, kShadowItem, m_options.dropShadow ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(window, kShadowLayersItem, m_options.shadowPerLayer ? BST_CHECKED : BST_UNCHECKED);
    for (int id : {kBorderXItem, kBorderYItem, kOffsetXItem, kOffsetYItem, kOpacityItem})
        ShowNumber(id);
    (void)m_blur.SetDouble(m_options.shadowBlur, 0, 2, true);
    EnableCropControls();
    EnableShadowControls();
    m_autoPreview = true;
    CheckDlgButton(window, kAutoPreviewItem, BST_CHECKED);
    m_loading = false;
    if (m_autoPreview)
        (void)RenderPreview();
}

void CZR_NuboExportImageOptionsDialog4::ShowBackgroundColour()
{
    const bool transparent = m_backgroundList.GetSelection(nullptr) == kTransparentEntry;
    m_backgroundColour.Show(!transparent);
}

void CZR_NuboExportImageOptionsDialog4::EnableCropControls()
{
    const bool crop = IsChecked(kCropItem);
    m_borderX.Enable(crop);
    m_borderY.Enable(crop);
}

void CZR_NuboExportImageOptionsDialog4::EnableShadowControls()
{
    const bool shadow = IsChecked(kShadowItem);
    for (int id : {kShadowLayersItem, kOffsetXItem, kOffsetYItem, kOpacityItem, kBlurItem, kShadowColourItem})
        if (HWND item = GetDlgItem(GetWindow(), id))
            EnableWindow(item, shadow);
}

bool CZR_NuboExportImageOptionsDialog4::ReadNumberBox(int id)
{
    CZR_ControlEditBox* box = NumberBox(id);
    double value = 0.0;
    // A text that is no number changes nothing.
    if (!box || !box->GetDouble(value) || !std::isfinite(value))
        return true;
    switch (id) {
    case kBorderXItem:
    case kBorderYItem:
        if (value < 0.0)
            return false;
        (id == kBorderXItem ? m_options.borderX : m_options.borderY) = value / m_factor;
        return true;
    case kOffsetXItem:
        m_options.shadowOffsetX = value / m_factor;
        return true;
    case kOffsetYItem:
        m_options.shadowOffsetY = value / m_factor;
        return true;
    case kOpacityItem:
        if (value < 0.0 || value > 100.0)
            return false;
        m_options.shadowOpacity = value / 100.0;
        return true;
    case kBlurItem:
        if (value < 0.0)
            return false;
        m_options.shadowBlur = value;
        return true;
    default:
        return true;
    }
}

void CZR_NuboExportImageOptionsDialog4::NumberEdited(int id)
{
    (void)ReadNumberBox(id);
    ShowNumber(id);
    StorePreferences();
    if (m_autoPreview)
        (void)RenderPreview();
}

bool CZR_NuboExportImageOptionsDialog4::OnControlNotify(WPARAM, HWND control)
{
    const int id = control ? GetDlgCtrlID(control) : 0;
    if (m_loading || !NumberBox(id))
        return false;
    NumberEdited(id);
    return true;
}

bool CZR_NuboExportImageOptionsDialog4::SaveSettings()
{
    bool accepted = true;
    const int index = m_resolutionList.GetSelection(nullptr);
    if (index >= 0 && index < static_cast<int>(std::size(kExportResolutions)))
        m_options.resolution = kExportResolutions[index];
    m_options.registrationMarks = IsChecked(kRegMarksItem);
    if (m_options.flags & kExportOptionSelection)
        m_options.selectionOnly = IsChecked(kSelectionItem);
    if (m_backgroundList.GetSelection(nullptr) == kTransparentEntry) {
        m_options.transparent = true;
    } else {
        m_options.backgroundColor = m_backgroundColour.GetColor();
        m_options.transparent = false;
    }
    m_options.crop = IsChecked(kCropItem);
    if (m_options.crop)
        for (int id : {kBorderXItem, kBorderYItem})
            if (!ReadNumberBox(id)) {
                ShowNumber(id);
                accepted = false;
            }
    m_options.dropShadow = IsChecked(kShadowItem);
    if (m_options.dropShadow) {
        m_options.shadowPerLayer = IsChecked(kShadowLayersItem);
        for (int id : {kOffsetXItem, kOffsetYItem, kOpacityItem, kBlurItem})
            if (!ReadNumberBox(id)) {
                ShowNumber(id);
                accepted = false;
            }
        m_options.shadowColor = m_shadowColour.GetColor();
    }
    StorePreferences();
    return accepted;
}

void CZR_NuboExportImageOptionsDialog4::StorePreferences() const
{
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    prefs.export_dpi = m_options.resolution;
    prefs.export_reg_marks = m_options.registrationMarks;
    prefs.export_selection = m_options.selectionOnly;
    prefs.export_bg_transparent = m_options.transparent;
    prefs.export_bg_color = static_cast<int32_t>(m_options.backgroundColor);
    prefs.export_crop = m_options.crop;
    prefs.export_crop_bx = m_options.borderX;
    prefs.export_crop_by = m_options.borderY;
    prefs.export_drop_shadow = m_options.dropShadow;
    prefs.export_drop_shadow_layers = m_options.shadowPerLayer;
    prefs.export_drop_shadow_color = static_cast<int32_t>(m_options.shadowColor);
    prefs.export_drop_shadow_x = m_options.shadowOffsetX;
    prefs.export_drop_shadow_y = m_options.shadowOffsetY;
    prefs.export_drop_shadow_opacity = m_options.shadowOpacity;
    prefs.export_drop_shadow_blur = m_options.shadowBlur;
}

bool CZR_NuboExportImageOptionsDialog4::RenderPreview()
{
    if (m_loading)
        return false;
    (void)SaveSettings();
    CZR_NuboDocument* document = m_workspace ? m_workspace->GetDocument() : nullptr;
    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    if (!page || !m_preview.GetWindow())
        return false;
    CZR_NuboImageRenderOptions render;
    m_options.ToRenderOptions(render);
    render.resolutionX = render.resolutionY = kPreviewResolution;
    CZR_NuboImageExporter exporter;
    if (!exporter.Setup(document, page, render) || !exporter.Render())
        return false;
    // Showing the picture may repaint the background, whose event asks for the picture again.
    m_loading = true;
    const bool shown = m_preview.ShowImage(exporter.GetContext(), 0);
    m_loading = false;
    ++m_previews;
    return shown;
}

bool CZR_NuboExportImageOptionsDialog4::Export()
{
    CZR_NuboDocument* document = m_workspace ? m_workspace->GetDocument() : nullptr;
    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    if (!page)
        return false;
    CZR_NuboImageRenderOptions render;
    m_options.ToRenderOptions(render);
    CZR_NuboImageExporter exporter;
    if (!exporter.Setup(document, page, render))
        return false;
    switch (m_request.format) {
    case kExportFormatBmp:
        return exporter.SaveBmp(m_request.path);
    case kExportFormatJpeg:
        return exporter.SaveJpg(m_request.path);
    case kExportFormatPng:
        return exporter.SavePng(m_request.path);
    case kExportFormatTiff:
        return exporter.SaveTiff(m_request.path);
    default:
        return false;
    }
}

bool CZR_NuboExportImageOptionsDialog4::OnCommand(int id, const DialogMessage& message)
{
    switch (id) {
    case IDOK:
        if (!SaveSettings())
            return true;
        m_written = Export();
        // A write that failed is said, and the user may choose again or cancel.
        if (!m_written) {
            m_failedWrite = true;
            MessageBoxError(GetWindow(), kErrorCaption, kExportFailedText, m_request.path.GetText());
            return true;
        }
        End(IDOK);
        return true;
    case IDCANCEL:
        End(IDCANCEL);
        return true;
    case kCropItem:
        EnableCropControls();
        break;
    case kShadowItem:
        EnableShadowControls();
        break;
    case kBackgroundItem:
        if (HIWORD(message.wParam) != CBN_SELCHANGE)
            return false;
        ShowBackgroundColour();
        break;
    case kAutoPreviewItem:
        m_autoPreview = IsChecked(kAutoPreviewItem);
        return true;
    case kPreviewButtonItem:
        (void)RenderPreview();
        return true;
    case kRegMarksItem:
    case kSelectionItem:
    case kShadowLayersItem:
    case kBackgroundColourItem:
    case kShadowColourItem:
        break;
    default:
        return false;
    }
    if (m_autoPreview && !m_loading)
        (void)RenderPreview();
    return true;
}
