// Recovery of the pages an earlier run auto-saved before it ended without closing.

#include "workspace/NuboWorkspaceUI.h"

#include "document/NuboDocument.h"
#include "platform/window/WindowConstants.h"
#include "project/undo/NuboUndo.h"
#include "ui/controls/XAppSplashScreen.h"
#include "ui/framework/MessageBoxRequest.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr unsigned kRecoverCaption = 456;
constexpr unsigned kRecoverText = 457;
constexpr int32_t kStartupUndoDepth = 50;

namespace fs = std::filesystem;

// Deletes the plain files of folder (links are removed, never followed) and then the folder when
// it is empty; what cannot be removed stays without a word.
void ClearFolder(const fs::path& folder)
{
    std::error_code error;
    if (fs::is_symlink(folder, error) || !fs::is_directory(folder, error))
        return;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::error_code ignored;
        if (entry.is_symlink(ignored) || entry.is_regular_file(ignored))
            fs::remove(entry.path(), ignored);
    }
    fs::remove(folder, error); // only an empty folder goes
}

} // namespace

std::unique_ptr<CZR_NuboAutoSave> CZR_NuboWorkspaceUI::NewAutoSave()
{
    return std::make_unique<CZR_NuboAutoSave>();
}

void CZR_NuboWorkspaceUI::CheckRecovery()
{
    // The start-up document keeps a longer history than later ones. Making its manager first also
    // takes this process's lock, so the search below never takes the running copy for a gone one.
    if (m_document && !m_undoManager) {
        CZR_UndoManager_Nubo* manager = EnsureUndoManager();
        manager->ScanSnapshotFiles();
        manager->SetDepth(kStartupUndoDepth);
    }
    std::unique_ptr<CZR_NuboAutoSave> autoSave = NewAutoSave();
    std::vector<FilePath> indexFiles;
    if (!autoSave || !autoSave->FindRecoverable(indexFiles) || indexFiles.empty())
        return;
    int32_t answer = IDNO;
    auto request = std::make_unique<MessageBoxRequest>(nullptr, MB_YESNO | MB_ICONEXCLAMATION, nullptr, &answer);
    // Enter keeps the work; No, which deletes the auto-saved pages, takes a click or Escape.
    request->defaultAnswer = IDYES;
    request->escapeAnswer = IDNO;
    {
        // The splash stands where the question opens and would hide it.
        XAppSplashAside aside;
        MessageBoxWithRequest(std::move(request), kRecoverCaption, kRecoverText);
    }
    RecoverPages(answer, *autoSave, indexFiles);
}

void CZR_NuboWorkspaceUI::RecoverPages(int button, CZR_NuboAutoSave& autoSave, const std::vector<FilePath>& indexFiles)
{
    // Only folders the auto-save itself listed as left by ended processes are ever cleared.
    const std::vector<FilePath>& listed = autoSave.GetListedFolders();
    auto isListed = [&listed](const fs::path& folder) {
        for (const FilePath& path : listed)
            if (fs::path(path.GetNativePath()) == folder)
                return true;
        return false;
    };
    std::vector<size_t> recovered;
    for (size_t n = 0; n < indexFiles.size(); ++n) {
        const fs::path folder = fs::path(indexFiles[n].GetNativePath()).parent_path();
        // Set n fills document n of the list; a set beyond the list fills a new document, which
        // joins the list at its end and becomes the current one.
        CZR_NuboDocument* document = nullptr;
        if (button == IDYES && m_document) {
            document = GetListedDocument(n);
            if (!document) {
                auto listed = std::make_unique<ListedDocument>();
                listed->document = std::make_unique<CZR_NuboDocument>();
                listed->document->SetCutterCatalogueAccess(m_document->GetCutterCatalogueAccess());
                listed->document->SetTextPathLayoutHandler(m_document->GetTextPathLayoutHandler());
                m_otherDocuments.push_back(std::move(listed));
                SwapCurrentDocument(m_otherDocuments.size());
                document = m_document.get();
            }
            autoSave.ReadRecovered(indexFiles[n], document);
            if (!document->GetCurrentPage() && document->GetPageCount() > 0)
                document->SetCurrentPage(document->GetPage(0));
            if (document->GetPageCount() == 0)
                document->AddPage(true);
        }
        if (isListed(folder)) {
            ClearFolder(folder);
            // The process folder above goes only when nothing else is left in it.
            std::error_code error;
            if (isListed(folder.parent_path()))
                ClearFolder(folder.parent_path());
            else
                fs::remove(folder.parent_path(), error);
        }
        if (document)
            recovered.push_back(n);
    }
    ResetDocument(2);
    // Recovered work exists nowhere but in the history files a clean exit removes: until the user
    // saves it or answers No, it counts as changed, so the save question comes before anything
    // replaces it or the program ends.
    for (size_t n : recovered)
        MarkListedDocumentModified(n);
    // Each recovered document is saved again at once through its own manager's auto-save (after
    // the reset, which clears the current history's files), so a second crash finds every one.
    for (size_t n : recovered)
        if (CZR_UndoManager_Nubo* manager = GetListedUndoManager(n))
            if (CZR_NuboDocument* document = GetListedDocument(n))
                manager->GetAutoSave().Write(document, 1);
}

void CZR_NuboWorkspaceUI::DeleteHistoryFiles()
{
    // Every document of the list has a history folder of its own; each goes with its files, then
    // this process's folder with its lock, so that the next start finds nothing to offer.
    auto remove = [](CZR_UndoManager_Nubo* manager) {
        if (!manager)
            return;
        manager->Clear();
        manager->DeleteTempFiles(true);
    };
    remove(m_undoManager.get());
    for (const std::unique_ptr<ListedDocument>& listed : m_otherDocuments)
        if (listed)
            remove(listed->undoManager.get());
    ReleaseUndoProcessFolder();
}
