#include "dialogs/files/NuboImageMissingDialog.h"

#include "platform/window/Dialog.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/FileDialog.h"
#include "ui/framework/FileDialogRequest.h"

namespace {

constexpr unsigned kChooseImageTitle = 600;

} // namespace

CZR_NuboImageMissingDialog::CZR_NuboImageMissingDialog(CZR_NuboWorkspaceUI* workspace, const char16_t* missingPath)
    : m_workspace(workspace)
{
    (void)m_missingPath.Assign(missingPath ? missingPath : u"");
}

CZR_NuboImageMissingDialog::~CZR_NuboImageMissingDialog() = default;

bool CZR_NuboImageMissingDialog::OnInitDialog()
{
    AttachControls();
    InitControls();
    LoadSettings();
    return true;
}

bool CZR_NuboImageMissingDialog::AttachControls()
{
    HWND window = GetWindow();
    (void)m_pathText.AttachToDialogItem(kMissingPathItem, &window, 0);
    (void)m_relocateButton.AttachToDialogItem(kRelocateItem, &window, 0);
    return true;
}

void CZR_NuboImageMissingDialog::LoadSettings()
{
    (void)m_pathText.SetTextFormat(true, u"%s", m_missingPath.GetText() ? m_missingPath.GetText() : u"");
}

bool CZR_NuboImageMissingDialog::Relocate()
{
    static const char16_t* const kImages[] = {u"*.bmp", u"*.gif", u"*.jpg", u"*.png"};
    FileDialogRequest request;
    request.flags |= kFileDialogUseFilters | kFileDialogTitle;
    (void)request.title.LoadResourceString(kChooseImageTitle);
    request.filters.AddGroup(u"All Images", 4, kImages);
    for (const char16_t* pattern : kImages)
        request.filters.AddPattern(pattern);
    request.filters.AddAllFiles();
    request.filterIndex = 1;
    CZR_FileDialogResult result;
    if (!RunFileDialog(kFileDialogOpen, request, result, GetWindow()) || result.path.IsEmpty())
        return false;
    m_chosenPath = result.path;
    End(IDOK);
    return true;
}

bool CZR_NuboImageMissingDialog::OnCommand(int id, const DialogMessage&)
{
    switch (id) {
    case kRelocateItem:
        (void)Relocate();
        return true;
    case IDCANCEL:
        m_chosenPath = FilePath();
        End(IDCANCEL);
        return true;
    default:
        return false;
    }
}
