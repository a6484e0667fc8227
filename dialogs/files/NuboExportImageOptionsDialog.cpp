#include "dialogs/files/NuboExportImageOptionsDialog.h"

#include "cutjob/export/NuboImageExporter.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "platform/window/Dialog.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"
#include "workspace/NuboWorkspaceUI.h"

namespace {

constexpr unsigned kErrorCaption = 133;
constexpr unsigned kExportFailedText = 61201;

} // namespace

CZR_NuboExportImageOptionsDialog::CZR_NuboExportImageOptionsDialog(CZR_NuboWorkspaceUI* workspace,
                                                                   const CZR_NuboExportImageOptions& options,
                                                                   const CZR_NuboExportRequest& request)
    : m_workspace(workspace), m_options(options), m_request(request)
{
}

CZR_NuboExportImageOptionsDialog::~CZR_NuboExportImageOptionsDialog() = default;

bool CZR_NuboExportImageOptionsDialog::OnInitDialog()
{
    AttachControls();
    InitControls();
    LoadSettings();
    return true;
}

bool CZR_NuboExportImageOptionsDialog::AttachControls()
{
    HWND window = GetWindow();
    return m_resolutionList.AttachToDialogItem(kResolutionItem, &window, 0);
}

bool CZR_NuboExportImageOptionsDialog::InitControls()
{
    for (int32_t dpi : kExportResolutions) {
        WideStringBuffer text;
        text.Format(u"%d DPI", dpi);
        (void)m_resolutionList.AddString(text.GetText());
    }
    for (int id : {static_cast<int>(kUnusedTextItem), static_cast<int>(kUnusedListItem)})
        if (HWND item = GetDlgItem(GetWindow(), id))
            ShowWindow(item, SW_HIDE);
    const std::pair<int, uint8_t> optional[] = {
        {kSelectionItem, kExportOptionSelection},
        {kTransparentItem, kExportOptionTransparent},
        {kDesignSpaceItem, kExportOptionDesignSpace},
    };
    for (const auto& [id, flag] : optional)
        if (HWND item = GetDlgItem(GetWindow(), id))
            ShowWindow(item, (m_options.flags & flag) ? SW_SHOW : SW_HIDE);
    return true;
}

void CZR_NuboExportImageOptionsDialog::LoadSettings()
{
    (void)m_resolutionList.SetSelection(ExportResolutionIndex(m_options.resolution));
    HWND window = GetWindow();
    CheckDlgButton(window, kRegMarksItem, m_options.registrationMarks ? BST_CHECKED : BST_UNCHECKED);
    if (m_options.flags & kExportOptionSelection)
        CheckDlgButton(window, kSelectionItem, m_options.selectionOnly ? BST_CHECKED : BST_UNCHECKED);
    if (m_options.flags & kExportOptionTransparent)
        CheckDlgButton(window, kTransparentItem, m_options.transparent ? BST_CHECKED : BST_UNCHECKED);
    if (m_options.flags & kExportOptionDesignSpace)
        CheckDlgButton(window, kDesignSpaceItem, m_options.designSpaceCompatible ? BST_CHECKED : BST_UNCHECKED);
    ApplyDesignSpaceRule();
}

bool CZR_NuboExportImageOptionsDialog::IsChecked(int id) const
{
    return IsDlgButtonChecked(m_window, id) == BST_CHECKED;
}

void CZR_NuboExportImageOptionsDialog::ApplyDesignSpaceRule()
{
    const bool designSpace = (m_options.flags & kExportOptionDesignSpace) && IsChecked(kDesignSpaceItem);
    if (designSpace)
        (void)m_resolutionList.SetSelection(0);
    m_resolutionList.Enable(!designSpace);
}

bool CZR_NuboExportImageOptionsDialog::SaveSettings()
{
    const int index = m_resolutionList.GetSelection(nullptr);
    if (index >= 0 && index < static_cast<int>(std::size(kExportResolutions)))
        m_options.resolution = kExportResolutions[index];
    m_options.registrationMarks = IsChecked(kRegMarksItem);
    if (m_options.flags & kExportOptionSelection)
        m_options.selectionOnly = IsChecked(kSelectionItem);
    if (m_options.flags & kExportOptionTransparent)
        m_options.transparent = IsChecked(kTransparentItem);
    if (m_options.flags & kExportOptionDesignSpace)
        m_options.designSpaceCompatible = IsChecked(kDesignSpaceItem);
    // The transparent background is a choice of this export only.
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    prefs.export_dpi = m_options.resolution;
    prefs.export_reg_marks = m_options.registrationMarks;
    prefs.export_selection = m_options.selectionOnly;
    prefs.export_svg_ds = m_options.designSpaceCompatible;
    return true;
}

bool CZR_NuboExportImageOptionsDialog::Export()
{
    CZR_NuboDocument* document = m_workspace ? m_workspace->GetDocument() : nullptr;
    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    if (!page)
        return false;
    CZR_NuboImageRenderOptions render;
    if (m_options.kind >= 0 && m_options.kind <= 3)
        render.svgUnits = m_options.kind;
    render.resolutionX = render.resolutionY = static_cast<double>(m_options.resolution);
    render.drawRegMarks = m_options.registrationMarks;
    render.selectedOnly = m_options.selectionOnly;
    render.svgPointMode = m_options.designSpaceCompatible;
    std::vector<CZR_NuboTilingData_Tile*> tiles;
    if (m_request.exportFlags & kExportTileLayout) {
        for (const auto& tile : page->GetTileLayout().GetTiles())
            tiles.push_back(tile.get());
        render.tiles = &tiles;
        render.exportTiles = true;
    }
    CZR_NuboImageExporter exporter;
    return exporter.Setup(document, page, render) && exporter.SaveSvg(m_request.path);
}

bool CZR_NuboExportImageOptionsDialog::OnCommand(int id, const DialogMessage&)
{
    switch (id) {
    case kDesignSpaceItem:
        ApplyDesignSpaceRule();
        return true;
    case IDOK:
        SaveSettings();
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
    default:
        return false;
    }
}
