#include "dialogs/files/NuboImportPdfDialog.h"

#include "document/NuboObject.h"
#include "formats/pdf/NuboObjectImporterPdf.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "workspace/NuboWorkspaceUI.h"

#include <algorithm>

namespace {

// Placed where the canvas puts new objects, as one undoable step: the same as a one-page file.
constexpr uint32_t kPlacePdfPage = 0x50;

std::unique_ptr<CZR_NuboObject> ReadPage(const FilePath& path, int number)
{
    CZR_NuboObjectImporterPdf importer;
    std::unique_ptr<CZR_NuboObject> group = importer.ImportPage(path, number - 1, 0);
    // A page that gives nothing to draw (only text, or nothing) counts as unreadable.
    if (!group || (group->GetChildCount() == 0 && group->OwnPathList().Count() == 0))
        return nullptr;
    return group;
}

} // namespace

CZR_NuboImportPdfDialog::CZR_NuboImportPdfDialog(CZR_NuboWorkspaceUI* workspace, const FilePath& path, int pageCount)
    : m_workspace(workspace), m_path(path), m_pageCount(std::max(pageCount, 1))
{
}

CZR_NuboImportPdfDialog::~CZR_NuboImportPdfDialog() = default;

bool CZR_NuboImportPdfDialog::OnInitDialog()
{
    AttachControls();
    InitControls();
    LoadSettings();
    return true;
}

bool CZR_NuboImportPdfDialog::AttachControls()
{
    HWND window = GetWindow();
    const bool box = m_pageBox.AttachToDialogItem(kPageItem, &window, 0);
    const bool preview = m_previewView.AttachToDialogItem(kPreviewItem, &window, 0);
    return box && preview;
}

bool CZR_NuboImportPdfDialog::InitControls()
{
    m_pageBox.SetMode(CZR_ControlEditBox::kUnsigned);
    m_pageBox.ownerDialog = this;
    m_pageBox.SetReturnAction(&CZR_ControlEditBox::ReportToOwner);
    return true;
}

void CZR_NuboImportPdfDialog::LoadSettings()
{
    m_loading = true;
    WideStringBuffer count;
    (void)count.Format(u"of %d", m_pageCount);
    SetDlgItemTextW(GetWindow(), kCountItem, count.GetText());
    ShowPageNumber(1);
    m_currentPage = 1;
    m_preview = true;
    CheckDlgButton(GetWindow(), kPreviewBoxItem, BST_CHECKED);
    m_loading = false;
    ShowPreview();
}

bool CZR_NuboImportPdfDialog::ReadPageBox(int& number)
{
    return m_pageBox.GetInteger(number);
}

void CZR_NuboImportPdfDialog::ShowPageNumber(int number)
{
    (void)m_pageBox.SetInteger(number, true);
}

void CZR_NuboImportPdfDialog::ChangePage(int number)
{
    number = std::clamp(number, 1, m_pageCount);
    if (number == m_currentPage)
        return;
    m_currentPage = number;
    if (m_preview)
        ShowPreview();
}

void CZR_NuboImportPdfDialog::ShowPreview()
{
    auto cached = m_cache.find(m_currentPage);
    if (cached == m_cache.end()) {
        ++m_pagesRead;
        std::unique_ptr<CZR_NuboObject> group = ReadPage(m_path, m_currentPage);
        // A page that could not be read is tried again next time.
        if (group)
            cached = m_cache.emplace(m_currentPage, std::move(group)).first;
    }
    CZR_NuboObject* page = cached == m_cache.end() ? nullptr : cached->second.get();
    m_shown = page;
    if (!m_previewView.GetWindow())
        return;
    // The preview lets go of the old list before it is refilled.
    (void)m_previewView.SetObjects(nullptr, 0);
    m_shownList.clear();
    if (!page)
        return;
    m_shownList.push_back(page);
    (void)m_previewView.SetObjects(&m_shownList, 0);
}

bool CZR_NuboImportPdfDialog::ImportCurrentPage()
{
    int number = 0;
    if (ReadPageBox(number))
        m_currentPage = number > 0 ? std::min(number, m_pageCount) : 1;
    // Read once more, so the previews can go with the dialog.
    std::unique_ptr<CZR_NuboObject> group = ReadPage(m_path, m_currentPage);
    if (!group || !m_workspace)
        return false;
    return m_workspace->AddObjectToPage(std::move(group), kPlacePdfPage, 0, 0);
}

bool CZR_NuboImportPdfDialog::OnControlNotify(WPARAM, HWND control)
{
    if (m_loading || control != m_pageBox.GetWindow())
        return false;
    int number = 0;
    if (!ReadPageBox(number))
        return true;
    const int pulled = std::clamp(number, 1, m_pageCount);
    if (pulled != number)
        ShowPageNumber(pulled);
    ChangePage(pulled);
    return true;
}

bool CZR_NuboImportPdfDialog::OnCommand(int id, const DialogMessage&)
{
    int number = 0;
    switch (id) {
    case kFirstItem:
        ShowPageNumber(1);
        ChangePage(1);
        return true;
    case kPreviousItem:
        if (ReadPageBox(number)) {
            number = std::max(1, std::min(number, m_pageCount) - 1);
            ShowPageNumber(number);
            ChangePage(number);
        }
        return true;
    case kNextItem:
        if (ReadPageBox(number)) {
            number = std::min(m_pageCount, std::max(number, 0) + 1);
            ShowPageNumber(number);
            ChangePage(number);
        }
        return true;
    case kLastItem:
        ShowPageNumber(m_pageCount);
        ChangePage(m_pageCount);
        return true;
    case kPreviewBoxItem:
        m_preview = IsDlgButtonChecked(GetWindow(), kPreviewBoxItem) == BST_CHECKED;
        if (m_preview)
            ShowPreview();
        return true;
    case IDOK:
        if (!ImportCurrentPage())
            return true;
        if (m_workspace)
            m_workspace->UpdatePropertySections();
        End(IDOK);
        return true;
    case IDCANCEL:
        if (m_workspace) {
            m_workspace->RedrawCanvas(0);
            m_workspace->UpdatePropertySections();
        }
        End(IDCANCEL);
        return true;
    default:
        return false;
    }
}
