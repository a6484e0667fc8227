#include "dialogs/files/NuboImportPdfDialog.h"

#include "document/NuboObject.h"
#include "formats/pdf/NuboObjectImporterPdf.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"
#include "workspace/NuboWorkspaceUI.h"

#include <algorithm>

namespace {

// Placed where the canvas puts new objects, as one undoable step: the same as a one-page file.
constexpr uint32_t kPlacePdfPage = 0x50;
// The caption of the program's error messages, as File > Import shows a refused page.
constexpr unsigned kErrorCaption = 133;

// refusal: the importer's words when it refused the page for one of its limits, else empty.
std::unique_ptr<CZR_NuboObject> ReadPage(const FilePath& path, int number, std::u16string& refusal)
{
    CZR_NuboObjectImporterPdf importer;
    std::unique_ptr<CZR_NuboObject> group = importer.ImportPage(path, number - 1, 0);
    refusal = group ? std::u16string() : importer.DescribeRefusal();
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
    auto refused = m_refusals.find(m_currentPage);
    if (cached == m_cache.end() && refused == m_refusals.end()) {
        ++m_pagesRead;
        std::u16string refusal;
        std::unique_ptr<CZR_NuboObject> group = ReadPage(m_path, m_currentPage, refusal);
        // A page that could not be read is tried again next time; one refused for a limit would
        // only be refused again, after the same seconds of work.
        if (group)
            cached = m_cache.emplace(m_currentPage, std::move(group)).first;
        else if (!refusal.empty())
            refused = m_refusals.emplace(m_currentPage, std::move(refusal)).first;
    }
    CZR_NuboObject* page = cached == m_cache.end() ? nullptr : cached->second.get();
    m_shown = page;
    if (m_previewView.GetWindow()) {
        // The preview lets go of the old list before it is refilled.
        (void)m_previewView.SetObjects(nullptr, 0);
        m_shownList.clear();
        if (page) {
            m_shownList.push_back(page);
            (void)m_previewView.SetObjects(&m_shownList, 0);
        }
    }
    // An empty preview alone would look like a page without artwork.
    if (refused != m_refusals.end())
        SayRefusal(refused->second);
}

void CZR_NuboImportPdfDialog::SayRefusal(const std::u16string& refusal)
{
    MessageBoxText(GetWindow(), WideStringBuffer(kErrorCaption).GetText(), u"%s", refusal.c_str());
}

bool CZR_NuboImportPdfDialog::ImportCurrentPage()
{
    int number = 0;
    if (ReadPageBox(number))
        m_currentPage = number > 0 ? std::min(number, m_pageCount) : 1;
    // A page refused for a limit is said again, not read again.
    if (auto refused = m_refusals.find(m_currentPage); refused != m_refusals.end()) {
        SayRefusal(refused->second);
        return false;
    }
    // Read once more, so the previews can go with the dialog.
    std::u16string refusal;
    std::unique_ptr<CZR_NuboObject> group = ReadPage(m_path, m_currentPage, refusal);
    if (!refusal.empty()) {
        m_refusals.emplace(m_currentPage, refusal);
        SayRefusal(refusal);
        return false;
    }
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
