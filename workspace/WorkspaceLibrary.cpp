// The design library, the online account, the store's sign-in, library sync and the download
// manager are not part of this program. Their operations keep their places; each that a user can
// reach (a menu item, a button, a drop) says so with one message instead of doing nothing.

#include "workspace/NuboWorkspaceUI.h"

#include "platform/window/WindowConstants.h"
#include "ui/framework/MessageBoxRequest.h"

namespace {

constexpr unsigned kLibraryCaption = 959;
constexpr unsigned kNotPartOfProgramText = 61400;

} // namespace

void CZR_NuboWorkspaceUI::ShowDesignLibraryNotice()
{
    MessageBoxWithRequest(std::make_unique<MessageBoxRequest>(m_window, MB_ICONINFORMATION), kLibraryCaption,
                          kNotPartOfProgramText);
}

void CZR_NuboWorkspaceUI::ToggleLibraryWindow()
{
    ShowDesignLibraryNotice();
}

bool CZR_NuboWorkspaceUI::SyncMyLibrary(int)
{
    ShowDesignLibraryNotice();
    return false;
}

bool CZR_NuboWorkspaceUI::ShowPublishSignIn(int)
{
    ShowDesignLibraryNotice();
    return false;
}

// Downloads come only from the design library; nothing here starts one.
bool CZR_NuboWorkspaceUI::NotifyDownloadFinished(void*)
{
    return false;
}

bool CZR_NuboWorkspaceUI::OnLibraryEntriesChosen(const NuboLibraryChoice* choice, int, int)
{
    if (!choice || choice->kind != 1)
        return false;
    AddLibraryEntries(choice->entries);
    return true;
}
