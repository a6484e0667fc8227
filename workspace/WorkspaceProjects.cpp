// The main window's projects: New, Open, Save and Save As behind the save question, opening a
// project by path, applying what was read, imports by extension, dropped files and placing
// objects on the page.

#include "workspace/NuboWorkspaceUI.h"
#include "workspace/dialogs/NuboOpenProjectDialog.h"

#include "canvas/NuboControlMatUI.h"
#include "core/TextConversion.h"
#include "canvas/NuboToolUI.h"
#include "cutui/NuboFileChoosers.h"
#include "dialogs/files/NuboImageMissingDialog.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectImage.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "core/TextConversion.h"
#include "formats/svg/NuboObjectImporterSvg.h"
#include "geometry/path/PathBox.h"
#include "platform/system/RegularFile.h"
#include "platform/window/Menu.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "project/NuboZorp.h"
#include "project/NuboZorpReader.h"
#include "project/undo/NuboUndo.h"
#include "text/NuboFontManager.h"
#include "ui/framework/FileDialog.h"
#include "ui/framework/FileDialogRequest.h"
#include "ui/framework/MessageBoxRequest.h"
#include "workspace/NuboSaveFileUI.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string_view>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

constexpr unsigned kErrorCaption = 133;
constexpr const char16_t* kUndoUnavailableText =
    u"The last change could not be recorded for Undo: there is no room left on the disk for the undo "
    u"history. Your document keeps every change, but Undo is not available until there is room again.";
constexpr const char16_t* kUndoFolderUnavailableText =
    u"The last change could not be recorded for Undo: the folder for the undo history and crash recovery "
    u"(%s) cannot be made or written. Your document keeps every change, but Undo and the recovery after a "
    u"crash are not available; save your work.";

// Why the history could not keep a step: a full disk is said as such only when the disk of its
// folder really has no room; a folder that cannot be made (no home folder, no rights) is said too.
bool UndoFolderHasNoRoom(const CZR_UndoManager_Nubo& manager, std::u16string& folderShown)
{
    const std::string folder = manager.GetFolder().GetNativePath();
    const bool known = !folder.empty();
    folderShown = known ? Utf8ToUtf16(folder) : std::u16string(u"no home folder");
    if (!known)
        return false;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return false;
    const std::filesystem::space_info space = std::filesystem::space(folder, error);
    return !error && space.available < 1024 * 1024;
}
constexpr unsigned kImportCaption = 241;
constexpr unsigned kOneTextLeftOutText = 62090;
constexpr unsigned kTextsLeftOutText = 62091;
constexpr unsigned kPicturesLeftOutText = 62092;
constexpr LONG_PTR kImageMissingContext = 2241;
constexpr unsigned kInvalidProjectText = 138;
constexpr unsigned kUnreadableProjectText = 140;
constexpr unsigned kUnwritableProjectText = 142;
constexpr unsigned kSaveChangesCaption = 143;
constexpr unsigned kSaveChangesText = 144;
constexpr unsigned kSaveBeforeNewText = 145;
constexpr unsigned kSaveBeforeOpenText = 146;
constexpr unsigned kSaveBeforeExitText = 147;

// The question names what follows the answer: a new project, another project, the end.
// What a failed save says for the system's error number, "%s" the project's path; null for a
// cause without words of its own.
const char16_t* SaveFailureReason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return u"Unable to write the project file. This user may not write in the folder of \"%s\": save it into "
               u"another folder.";
    case EROFS:
        return u"Unable to write the project file. The disk of \"%s\" can only be read: save it onto another disk.";
    case ENOSPC:
    case EDQUOT:
        return u"Unable to write the project file. There is no room left on the disk of \"%s\": the old file is "
               u"kept; make room there or save it onto another disk.";
    case EFBIG:
        return u"Unable to write the project file. \"%s\" would be larger than this system lets a file grow.";
    case ENAMETOOLONG:
        return u"Unable to write the project file. The name \"%s\" is too long for its disk.";
    case ENOENT:
    case ENOTDIR:
        return u"Unable to write the project file. The folder of \"%s\" does not exist.";
    default:
        return nullptr;
    }
}

unsigned SaveQuestionText(int action)
{
    switch (action) {
    case 1:
    case 2:
        return kSaveBeforeOpenText;
    case 3:
        return kSaveBeforeExitText;
    case 4:
        return kSaveBeforeNewText;
    default:
        return kSaveChangesText;
    }
}
constexpr unsigned kImageFailedText = 448;
constexpr unsigned kRequiredFilesText = 482;
constexpr unsigned kAddShapeLabel = 598;

constexpr const char16_t* kUntitled = u"Untitled";
constexpr const char16_t* kUntitledProject = u"Untitled.vkq4";
// A file name this long or longer is not offered again by Save As.
constexpr size_t kLongestOfferedName = 30;

// Edit menu items whose state follows the document and the clipboard.
constexpr UINT kUndoItem = 57643;
constexpr UINT kRedoItem = 57644;
constexpr UINT kCutItem = 57635;
constexpr UINT kCopyItem = 57634;
constexpr UINT kPasteItem = 57637;
constexpr UINT kPasteInPlaceItem = 32946;
constexpr UINT kPasteAutoFillItem = 32983;
constexpr UINT kLandscapeItem = 33195;
constexpr UINT kPortraitItem = 33196;

} // namespace

bool IsOneOf(const std::u16string& extension, std::initializer_list<std::u16string_view> list)
{
    return std::find(list.begin(), list.end(), extension) != list.end();
}

bool IsProjectOfVersion(const FilePath& path, int first, int last)
{
    const int32_t version = ProjectVersionOfExtension(path.GetExtension());
    return version >= first && version <= last;
}

bool IsRegularFile(const FilePath& path)
{
    // Opened, not looked at by name: what is checked is what a reader will get.
    return !path.IsEmpty() && nubo::system::IsReadableRegularFile(path.GetNativePath());
}

std::u16string LowerExtension(const FilePath& path)
{
    WideStringBuffer extension(path.GetExtension().c_str());
    extension.MakeLower();
    return extension.GetText();
}

// ---- The save question ---------------------------------------------------------------------------------------------------

bool CZR_NuboWorkspaceUI::NewProject()
{
    RequestDocumentAction(4, nullptr, 0);
    return true;
}

bool CZR_NuboWorkspaceUI::OpenProject()
{
    RequestDocumentAction(1, nullptr, 0);
    return true;
}

bool CZR_NuboWorkspaceUI::RequestDocumentAction(int action, const FilePath* path, int flags)
{
    m_answerState = 7;
    m_pendingAction = action;
    m_pendingFlags = flags;
    if (m_document && path)
        m_pendingPath = *path;
    // Closing the window asks about each changed document of the list in turn, each shown
    // while it is asked about.
    if (action == 3) {
        const long unasked = FindUnaskedModifiedDocument();
        if (unasked >= 0 && static_cast<size_t>(unasked) != m_currentDocumentIndex)
            SelectDocument(static_cast<int>(unasked));
    }
    if (m_document && IsDocumentModified()) {
        if (m_window)
            SetForegroundWindow(m_window);
        int32_t answer = IDCANCEL;
        auto request = std::make_unique<MessageBoxRequest>(
            m_window, MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_SETFOREGROUND, nullptr, &answer);
        // Enter saves: throwing the work away takes a deliberate No.
        request->defaultAnswer = IDYES;
        MessageBoxWithRequest(std::move(request), kSaveChangesCaption, SaveQuestionText(action));
        OnSaveChangesAnswer(answer);
        return true;
    }
    OnSaveChangesAnswer(IDNO);
    return false;
}

void CZR_NuboWorkspaceUI::OnSaveChangesAnswer(int button)
{
    if (button == IDCANCEL) {
        m_answerState = 2;
        m_closeDeclined.clear();
        return;
    }
    if (button == IDNO && m_pendingAction == 3 && m_document)
        m_closeDeclined.push_back(m_document.get());
    if (button == IDYES) {
        SaveProject();
        return;
    }
    m_answerState = 1;
    RunPendingAction();
}

void CZR_NuboWorkspaceUI::RunPendingAction()
{
    const int action = m_pendingAction;
    m_pendingAction = 0;
    switch (action) {
    case 1:
        ChooseProjectToOpen();
        break;
    case 2: {
        const FilePath path = m_pendingPath;
        OpenProjectFile(path, m_pendingFlags);
        break;
    }
    case 3:
        if (FindUnaskedModifiedDocument() >= 0) {
            RequestDocumentAction(3, nullptr, 0);
            break;
        }
        m_closeDeclined.clear();
        CloseMainWindow(true);
        break;
    case 4:
        NewDocument();
        break;
    case 6:
    case 7:
        CloseDocument();
        break;
    default:
        break;
    }
}

// ---- Open ----------------------------------------------------------------------------------------------------------------

bool CZR_NuboWorkspaceUI::OpenPath(const FilePath& path, int flags)
{
    if (flags & 4) {
        RequestDocumentAction(2, &path, flags & ~4);
        return true;
    }
    return OpenProjectFile(path, flags);
}

bool CZR_NuboWorkspaceUI::OpenProjectFile(const FilePath& path, int flags)
{
    if (path.IsEmpty() || !path.Exists()) {
        MessageBoxError(m_window, kErrorCaption, kInvalidProjectText);
        return false;
    }
    if (!m_document)
        return false;
    const bool insert = (flags & 2) != 0;
    uint32_t mode = 0;
    if (insert)
        mode = (flags & 8) ? 9 : 1;
    if (flags & 1)
        mode += 2;

    // An open reads into a document of its own, which takes the current one's place only when
    // the read succeeds; a refused file leaves the window as it was. An insert reads into the
    // current document, as it must.
    std::unique_ptr<CZR_NuboDocument> fresh;
    CZR_NuboDocument* target = m_document.get();
    if (!insert) {
        fresh = std::make_unique<CZR_NuboDocument>();
        fresh->SetCutterCatalogueAccess(m_document->GetCutterCatalogueAccess());
        fresh->SetTextPathLayoutHandler(m_document->GetTextPathLayoutHandler());
        fresh->SetFilePath(path);
        target = fresh.get();
    }
    // The read document takes the old one's place; the tools finish what they hold of the old
    // document before it goes.
    auto adopt = [&] {
        if (!fresh)
            return;
        if (CZR_NuboControlMatUI* canvas = GetCanvas())
            canvas->ResetTools();
        if (fresh->GetPageCount() == 0)
            fresh->AddPage(true);
        if (!fresh->GetCurrentPage())
            fresh->SetCurrentPage(fresh->GetPage(0));
        m_document = std::move(fresh);
    };
    auto reader = std::make_unique<CZR_NuboZorpReader>();
    const bool read = IsRegularFile(path) && reader->ReadFile(path, target, mode);
    CZR_NuboZorp* version = reader->GetVersion();
    if (!read && version && version->GetErrorCode() == 3) {
        adopt();
        int32_t answer = IDNO;
        auto request = std::make_unique<MessageBoxRequest>(m_window, MB_YESNO | MB_ICONEXCLAMATION, nullptr, &answer);
        MessageBoxWithRequest(std::move(request), kErrorCaption, kRequiredFilesText);
        OnRequiredFilesAnswer(answer, std::move(reader), flags);
        return true;
    }
    if (!read || (!insert && target->GetPageCount() == 0)) {
        MessageBoxError(m_window, kErrorCaption, kUnreadableProjectText);
        return false;
    }
    // Only what was lost is reported as left out; effects not built round outlines too long for
    // them are named for what they are (the file's outlines and settings are all there).
    const bool leftOut = version && version->LeftContentOut();
    const bool unbuilt = version && version->LeftEffectsUnbuilt();
    adopt();
    ApplyReadProject(std::move(reader), flags);
    if (leftOut)
        MessageBoxText(m_window, WideStringBuffer(kErrorCaption).GetText(),
                       u"The project was opened, but some of its contents could not be read and were left out.");
    else if (unbuilt)
        MessageBoxText(m_window, WideStringBuffer(kErrorCaption).GetText(),
                       u"The project was opened with all its contents, but some shadows, line fills or lattices "
                       u"were not drawn: their outlines are too long for them. Their settings are kept.");
    return true;
}

void CZR_NuboWorkspaceUI::OnRequiredFilesAnswer(int, std::unique_ptr<CZR_NuboZorpReader> reader, int flags)
{
    // The design service's page of required files is not shown by this window.
    ApplyReadProject(std::move(reader), flags);
}

bool CZR_NuboWorkspaceUI::ApplyReadProject(std::unique_ptr<CZR_NuboZorpReader> reader, int flags)
{
    m_openReader.reset(reader.release());
    m_openFlags = flags;
    ResolveMissingFiles();
    return FinishOpenedProject();
}

void CZR_NuboWorkspaceUI::OpenReaderDeleter::operator()(CZR_NuboZorpReader* reader) const
{
    delete reader;
}

namespace {

// Every picture of the tree, hidden ones and those inside clipping groups included.
void CollectPictures(CZR_NuboObject* object, std::vector<CZR_NuboObjectImage*>& out)
{
    if (!object)
        return;
    if (auto* image = dynamic_cast<CZR_NuboObjectImage*>(object))
        out.push_back(image);
    for (size_t i = 0; i < object->GetChildCount(); ++i)
        CollectPictures(object->GetChild(static_cast<long>(i)), out);
}

} // namespace

void CZR_NuboWorkspaceUI::ResolveMissingFiles()
{
    if (m_document) {
        // The pictures whose file is gone, each file once, in the order the pages show them.
        std::map<std::u16string, NuboMissingImage> missing;
        std::vector<std::u16string> order;
        for (const auto& page : m_document->GetPages()) {
            std::vector<CZR_NuboObjectImage*> pictures;
            CollectPictures(page->GetRoot(), pictures);
            for (CZR_NuboObjectImage* picture : pictures) {
                const FilePath& file = picture->GetImageFile();
                if (file.IsEmpty() || IsRegularFile(file))
                    continue;
                const std::u16string name =
                    picture->GetSourceFile().IsEmpty() ? file.GetString() : picture->GetSourceFile().GetString();
                auto [entry, added] = missing.try_emplace(name);
                if (added)
                    order.push_back(name);
                entry->second.objects.push_back(picture);
            }
        }
        std::map<std::u16string, NuboMissingImage> relocated;
        HWND owner = GetParent(m_window) ? GetParent(m_window) : m_window;
        for (const std::u16string& name : order) {
            CZR_NuboImageMissingDialog dialog(this, name.c_str());
            if (dialog.RunModal(kImageMissingTemplate, owner, kImageMissingContext) != IDOK ||
                dialog.GetChosenPath().IsEmpty())
                continue;
            NuboMissingImage& entry = missing[name];
            entry.replacement = dialog.GetChosenPath();
            relocated.emplace(name, entry);
        }
        if (!relocated.empty())
            (void)RelinkMissingImages(relocated);
    }
    ResolveMissingFonts();
}

bool CZR_NuboWorkspaceUI::FinishOpenedProject()
{
    m_openReader.reset();
    const int flags = m_openFlags;
    m_openFlags = 0;
    if (!m_document)
        return true;
    if (!(flags & 2)) {
        if (flags & 1) {
            m_document->SetFilePath(FilePath());
            m_document->SetTitle(WideStringBuffer(kUntitled));
        } else {
            AddRecentProject(m_document->GetFilePath());
            RememberDiskState();
            GetNuboPreferences().recentProjects.Assign(GetRecentProjects());
        }
        if (m_undoManager)
            m_undoManager->Clear();
        m_editsSinceSave = 0;
        SelectTool(kToolArrow, false);
    } else {
        ++m_editsSinceSave;
    }
    // The project fonts are those the open document's glyphs use.
    if (CZR_NuboApplicationDocument* holder = GetActiveApplicationDocument())
        if (CZR_NuboFontManager* fonts = holder->GetFontManager()) {
            if (!(flags & 2))
                fonts->ClearProjectFonts();
            m_document->RefreshGlyphs(fonts);
        }
    UpdateTitle();
    UpdateEditMenuState();
    RebuildPagesMenu();

    // The material never exceeds the mat; the document keeps the clamped size only when both
    // sides are still an inch or more.
    const int32_t matWidth = m_document->GetMatWidth();
    const int32_t matHeight = m_document->GetMatHeight();
    const int32_t materialWidth = std::min(m_document->GetMaterialWidth(), matWidth);
    const int32_t materialHeight = std::min(m_document->GetMaterialHeight(), matHeight);
    if (materialWidth >= 1000 && materialHeight >= 1000)
        m_document->SetMaterialSize(materialWidth, materialHeight);
    m_document->UpdateCutArea();
    SetCanvasMaterialSize(materialWidth, materialHeight, false);
    SetCanvasMatSize(matWidth / 1000.0, matHeight / 1000.0, 1);
    if (m_menuBar) {
        CheckMenuItem(m_menuBar, kLandscapeItem,
                      MF_BYCOMMAND | (m_document->GetOrientation() == 0 ? MF_CHECKED : MF_UNCHECKED));
        CheckMenuItem(m_menuBar, kPortraitItem,
                      MF_BYCOMMAND | (m_document->GetOrientation() == 1 ? MF_CHECKED : MF_UNCHECKED));
    }
    UpdateRulerUnitChecks();
    if (!(flags & 1) && m_undoManager) {
        m_undoManager->DeleteTempFiles(false);
        EnsureUndoManager()->GetAutoSave().Write(m_document.get(), 0);
    }
    if (GetNuboPreferences().auto_scale_mat_to_fit_window)
        FitToWindow();
    RedrawCanvas(1);
    // The panels still list the document that was there before.
    ShowDocumentInPanels();
    return true;
}

// The plain chooser with the project files' filters stands in for the open dialog with its
// preview until that dialog lands.
bool CZR_NuboWorkspaceUI::ChooseProjectToOpen()
{
    CZR_NuboOpenProjectDialog dialog(this);
    if (!dialog.Run(m_window))
        return false;
    const FilePath path = dialog.GetPath();
    RememberChosenFolder(path);
    return OpenPath(path, 0);
}

// ---- Save ----------------------------------------------------------------------------------------------------------------

bool CZR_NuboWorkspaceUI::SaveProject()
{
    if (!m_document)
        return false;
    const FilePath& path = m_document->GetFilePath();
    if (!path.IsEmpty() && path.Exists() && IsProjectOfVersion(path, 4, 4)) {
        const FilePath target = path;
        if (!MayReplaceOnDisk(target)) {
            m_answerState = 2;
            return false;
        }
        if (!SaveProjectFile(target, 0x42)) {
            m_answerState = 7;
            return false;
        }
        m_answerState = 1;
        RunPendingAction();
        GetNuboPreferences().recentProjects.Assign(GetRecentProjects());
        return true;
    }
    return ChooseProjectToSave(kUntitledProject, u"vkq4");
}

// ---- The file on disk -------------------------------------------------------------------------------------------------

namespace {

bool DiskStateOf(const FilePath& path, CZR_NuboWorkspaceUI::DiskState& out)
{
    std::error_code error;
    const std::filesystem::path file(path.GetNativePath());
    const auto time = std::filesystem::last_write_time(file, error);
    if (error)
        return false;
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        return false;
    out.path = path.GetNativePath();
    out.time = time.time_since_epoch().count();
    out.size = size;
    return true;
}

} // namespace

void CZR_NuboWorkspaceUI::RememberDiskState()
{
    if (!m_document)
        return;
    DiskState state;
    if (DiskStateOf(m_document->GetFilePath(), state))
        m_diskStates[m_document.get()] = state;
    else
        m_diskStates.erase(m_document.get());
}

bool CZR_NuboWorkspaceUI::MayReplaceOnDisk(const FilePath& path)
{
    // As editors do: a read-only file or one another program changed since it was read here is
    // replaced only when the user says so; the save replaces it through a rename, which the mode
    // of the file would not stop.
    std::error_code error;
    const std::filesystem::path file(path.GetNativePath());
    const std::filesystem::perms mode = std::filesystem::status(file, error).permissions();
    const bool readOnly = !error && (mode & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
    bool changed = false;
    if (m_document) {
        const auto known = m_diskStates.find(m_document.get());
        DiskState now;
        changed = known != m_diskStates.end() && known->second.path == path.GetNativePath() &&
                  DiskStateOf(path, now) && (now.time != known->second.time || now.size != known->second.size);
    }
    if (!readOnly && !changed)
        return true;
    int32_t answer = IDNO;
    auto request = std::make_unique<MessageBoxRequest>(m_window, MB_YESNO | MB_ICONEXCLAMATION, nullptr, &answer);
    // Keeping the file on disk takes Enter; replacing it takes a deliberate Yes.
    request->defaultAnswer = IDNO;
    request->escapeAnswer = IDNO;
    const char16_t* text =
        readOnly ? u"The project \"%s\" is read-only. Replace it with this version anyway?"
                 : u"The project \"%s\" was changed on disk by another program since it was opened here. "
                   u"Replace it with this version? (No keeps the file on disk; Save As saves this version elsewhere.)";
    MessageBoxWithRequestText(std::move(request), WideStringBuffer(kSaveChangesCaption).GetText(), text,
                              path.GetText());
    return answer == IDYES;
}

bool CZR_NuboWorkspaceUI::SaveProjectAs()
{
    if (!m_document)
        return false;
    std::u16string name = kUntitledProject;
    const FilePath& path = m_document->GetFilePath();
    if (!path.IsEmpty() && path.Exists()) {
        const std::u16string own = path.GetFileName(false);
        if (!own.empty() && own.size() <= kLongestOfferedName)
            name = own;
    }
    return ChooseProjectToSave(name.c_str(), u"vkq4");
}

bool CZR_NuboWorkspaceUI::ChooseProjectToSave(const char16_t* defaultName, const char16_t* defaultExtension)
{
    std::unique_ptr<CZR_NuboSaveFileUI> chooser = NewSaveFileUI();
    CZR_FileDialogResult result;
    bool chosen = false;
    if (chooser) {
        FileDialogRequest& request = chooser->GetRequest();
        request.defaultFileName = WideStringBuffer(defaultName);
        request.defaultExtension = WideStringBuffer(defaultExtension);
        request.flags |= kFileDialogDefaultFileName | kFileDialogDefaultExtension;
        request.initialFolder = GetFileChooserFolder();
        if (!request.initialFolder.IsEmpty())
            request.flags |= kFileDialogInitialFolderPath;
        chooser->SetProjectFilter();
        chosen = RunFileDialog(kFileDialogSave, request, result, m_window) && !result.path.IsEmpty();
    }
    if (chosen)
        RememberChosenFolder(result.path);
    if (!chosen) {
        m_answerState = 2;
        return false;
    }
    if (!SaveProjectFile(result.path, 0)) {
        m_answerState = 7;
        return false;
    }
    m_answerState = 1;
    RunPendingAction();
    return true;
}

bool CZR_NuboWorkspaceUI::SaveProjectFile(const FilePath& path, uint32_t flags)
{
    if (!m_document)
        return false;
    uint32_t mode = 1;
    if (flags & 4)
        mode = 7;
    if (flags & 0x20)
        mode += 4;
    // The writer goes through a temporary name and a rename, so a failed save leaves the old
    // file whole and the document modified.
    CZR_NuboZorpWriter writer;
    if (!writer.WriteFile(path, m_document.get(), mode)) {
        const int32_t code = writer.GetVersion() ? writer.GetVersion()->GetErrorCode() : 0;
        const int cause = writer.GetVersion() ? writer.GetVersion()->GetSystemError() : 0;
        // The user can act only on a named cause: another folder, or room made on the disk.
        if (const char16_t* reason = SaveFailureReason(cause))
            MessageBoxText(m_window, WideStringBuffer(kErrorCaption).GetText(), reason, path.GetText());
        else
            MessageBoxError(m_window, kErrorCaption, kUnwritableProjectText, code);
        return false;
    }
    if (flags & (1 | 4 | 0x20))
        return true;
    m_editsSinceSave = 0;
    if (m_undoManager)
        m_undoManager->SetSaved(true);
    m_document->SetFilePath(path);
    RememberDiskState();
    AddRecentProject(path);
    GetNuboPreferences().recentProjects.Assign(GetRecentProjects());
    UpdateTitle();
    return true;
}

// ---- New and close -------------------------------------------------------------------------------------------------------

bool CZR_NuboWorkspaceUI::NewDocument()
{
    if (!m_document)
        return false;
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->ResetTools();
    // A new project starts its page names again as its numbers: its first page is "Page 1", however
    // many pages earlier projects read or made.
    m_document->SetNextPageNumber(1);
    m_document->SetNextPageNameNumber(1);
    m_document->DeleteAllPages();
    m_document->AddPage(true);
    m_document->SetFilePath(FilePath());
    m_document->SetTitle(WideStringBuffer(kUntitled));
    if (m_undoManager)
        m_undoManager->Clear();
    m_editsSinceSave = 0;
    UpdateTitle();
    UpdateEditMenuState();
    RebuildPagesMenu();
    SelectTool(kToolArrow, false);
    SetCanvasMaterialSize(m_document->GetMaterialWidth(), m_document->GetMaterialHeight(), false);
    SetCanvasMatSize(m_document->GetMatWidth() / 1000.0, m_document->GetMatHeight() / 1000.0, 1);
    // The Layers list still holds the rows of the pages just deleted.
    ShowDocumentInPanels();
    return true;
}

void CZR_NuboWorkspaceUI::ResetDocument(int flags)
{
    if (!m_document)
        return;
    // The mat, material and units stay as they are: at start-up they are the user's last ones.
    if (flags & 1) {
        m_document->DeleteAllPages();
        m_document->SetNextPageNameNumber(1);
        m_document->AddPage(true);
    }
    m_document->SetFilePath(FilePath());
    m_document->SetTitle(WideStringBuffer(kUntitled));
    if (m_undoManager) {
        m_undoManager->Clear();
        m_undoManager->DeleteTempFiles(false);
    }
    m_editsSinceSave = 0;
    ShowCurrentDocument();
}

void CZR_NuboWorkspaceUI::ShowCurrentDocument()
{
    if (!m_document)
        return;
    UpdateTitle();
    UpdateSelectionMenus();
    RebuildPagesMenu();
    SelectTool(kToolArrow, false);
    // The orientation's check marks and the canvas's mat and material.
    ApplyMatOrientation();
    UpdateMaterialSizeChecks();
    UpdateRulerUnitChecks();
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->OnUnitsChanged(m_document->GetUnits(), 0);
    RedrawCanvas(1);
    ShowDocumentInPanels();
}

bool CZR_NuboWorkspaceUI::CloseDocument()
{
    if (!m_document)
        return true;
    StoreLastMat();
    if (m_undoManager)
        m_undoManager->DeleteTempFiles(false);
    if (m_otherDocuments.empty()) {
        ResetDocument(1);
        return true;
    }
    // The document before the closed one takes over, or the one after it when it was the first.
    const size_t closed = m_currentDocumentIndex;
    SwapCurrentDocument(closed > 0 ? closed - 1 : 1);
    const size_t at = closed > m_currentDocumentIndex ? closed - 1 : closed;
    m_otherDocuments.erase(m_otherDocuments.begin() + static_cast<std::ptrdiff_t>(at));
    if (at < m_currentDocumentIndex)
        --m_currentDocumentIndex;
    ShowCurrentDocument();
    return true;
}

void CZR_NuboWorkspaceUI::StoreLastMat()
{
    if (!m_document)
        return;
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    prefs.last_mat_xu = static_cast<int32_t>(static_cast<int64_t>(m_document->GetMatWidth()) * 100 / 1000);
    prefs.last_mat_yu = static_cast<int32_t>(static_cast<int64_t>(m_document->GetMatHeight()) * 100 / 1000);
    prefs.last_material_wu = m_document->GetMaterialWidth();
    prefs.last_material_hu = m_document->GetMaterialHeight();
    prefs.last_mat_orientation = m_document->GetOrientation() != 1;
    const int32_t units = m_document->GetUnits();
    if (units >= 0 && units <= 2)
        prefs.last_mat_units = units;
}

// ---- Undo steps ----------------------------------------------------------------------------------------------------------

std::unique_ptr<NuboUndoRecorder> CZR_NuboWorkspaceUI::NewUndoAction(unsigned labelId, int flags)
{
    if (!m_document)
        return nullptr;
    CZR_UndoManager_Nubo* manager = EnsureUndoManager();
    return std::make_unique<CZR_UndoAction_Nubo>(m_document.get(), WideStringBuffer(labelId), manager->GetFolder(),
                                                 flags);
}

CZR_UndoManager_Nubo* CZR_NuboWorkspaceUI::EnsureUndoManager()
{
    if (!m_undoManager)
        m_undoManager = std::make_unique<CZR_UndoManager_Nubo>(m_document.get());
    // An opened project replaces the document object; the history follows it.
    m_undoManager->SetDocument(m_document.get());
    return m_undoManager.get();
}

CZR_UndoManager_Nubo* CZR_NuboWorkspaceUI::GetListedUndoManager(size_t index)
{
    if (index == m_currentDocumentIndex)
        return m_document ? EnsureUndoManager() : nullptr;
    if (index > m_currentDocumentIndex)
        --index;
    if (index >= m_otherDocuments.size() || !m_otherDocuments[index]->document)
        return nullptr;
    ListedDocument& listed = *m_otherDocuments[index];
    if (!listed.undoManager)
        listed.undoManager = std::make_unique<CZR_UndoManager_Nubo>(listed.document.get());
    listed.undoManager->SetDocument(listed.document.get());
    return listed.undoManager.get();
}

void CZR_NuboWorkspaceUI::PushUndoAction(std::unique_ptr<NuboUndoRecorder> action)
{
    if (!action)
        return;
    // A page step that left its page as it was is no edit at all.
    if (auto* step = dynamic_cast<CZR_UndoAction_Nubo*>(action.get()); step && step->ChangesNothing())
        return;
    // Counted before the history: a step the history cannot keep still changed the document.
    ++m_editsSinceSave;
    if (m_document) {
        CZR_UndoManager_Nubo* manager = EnsureUndoManager();
        manager->SetSaved(false);
        std::unique_ptr<CZR_UndoAction_Nubo> step(dynamic_cast<CZR_UndoAction_Nubo*>(action.get()));
        if (step) {
            action.release();
            // A step that reached no file is dropped (and logged) by the history, with the steps
            // before it. The user hears of it once, and again only after steps were kept again.
            manager->Push(std::move(step));
            if (!manager->IsRecordingFailed())
                m_toldUndoUnavailable = false;
            else if (!m_toldUndoUnavailable) {
                m_toldUndoUnavailable = true;
                std::u16string folder;
                if (UndoFolderHasNoRoom(*manager, folder))
                    MessageBoxText(m_window, WideStringBuffer(kErrorCaption).GetText(), kUndoUnavailableText);
                else
                    MessageBoxText(m_window, WideStringBuffer(kErrorCaption).GetText(), kUndoFolderUnavailableText,
                                   folder.c_str());
            }
        }
    }
    UpdateEditMenuState();
    ShowDocumentInPanels();
}

// ---- Files by extension --------------------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::OnFileDropped(const FilePath& path, int x, int y)
{
    // A drop on the canvas puts the file where it was let go; elsewhere it is placed as an import.
    m_hasDropPlace = false;
    CZR_NuboControlMatUI* canvas = GetCanvas();
    if (HWND mat = canvas && m_window ? canvas->GetWindowHandle() : nullptr) {
        POINT at{x, y};
        RECT client{};
        ClientToScreen(m_window, &at);
        ScreenToClient(mat, &at);
        ::GetClientRect(mat, &client);
        if (IsWindowVisible(mat) && at.x >= client.left && at.x < client.right && at.y >= client.top &&
            at.y < client.bottom) {
            canvas->WindowToDocument(at.x, at.y, m_dropPlaceX, m_dropPlaceY);
            m_hasDropPlace = std::isfinite(m_dropPlaceX) && std::isfinite(m_dropPlaceY);
        }
    }
    struct DropPlaceReset {
        bool& flag;
        ~DropPlaceReset() { flag = false; }
    } reset{m_hasDropPlace};

    // What a drop cannot read is said as File > Import says it, never passed over in silence.
    const std::u16string extension = LowerExtension(path);
    if (IsOneOf(extension, {u"svg", u"svgz"})) {
        if (HasCurrentPage() && !ImportSvgFile(path))
            ReportImportFailure(path);
    }
    else if (IsProjectOfVersion(path, 2, 4))
        OpenPath(path, 4);
    else if (extension == u"pdf") {
        if (HasCurrentPage() && !ImportPdfFile(path))
            ReportImportFailure(path);
    }
    else if (IsOneOf(extension, {u"ai", u"eps"})) {
        // A dropped Illustrator file may be PDF inside: it takes the same route as Import.
        const bool imported = extension == u"ai" ? ImportAiFile(path) : ImportEpsFile(path);
        if (HasCurrentPage() && !imported)
            ReportImportFailure(path);
    }
    else if (IsOneOf(extension, {u"nuboorder", u"nubopat", u"nubofont"}))
        ShowDesignLibraryNotice(); // design orders, pattern and font libraries
    else if (extension == u"nubo") {
        if (HasCurrentPage() && !ImportDigiFile(path))
            ReportImportFailure(path);
    }
    else if (IsOneOf(extension, {u"jpg", u"jpeg", u"png", u"gif"}))
        PlaceImageFile(path); // says itself when the picture cannot be read
    else if (extension == u"zip") {
        if (!ImportDesignArchive(path))
            ReportImportFailure(path);
    }
    else if (extension == u"gsd") {
        if (HasCurrentPage() && !ImportGsdFile(path))
            ReportImportFailure(path);
    }
    else if (extension == u"dxf") {
        if (HasCurrentPage() && !ImportDxfFile(path))
            ReportImportFailure(path);
    }
}

bool CZR_NuboWorkspaceUI::ImportFile(const FilePath& path)
{
    const std::u16string extension = LowerExtension(path);
    if (IsProjectOfVersion(path, 1, 4))
        return OpenPathForLibrary(path, true);
    if (extension == u"pdf") {
        if (!HasCurrentPage())
            return false;
        const bool imported = ImportPdfFirstPage(path);
        if (!imported)
            ReportImportFailure(path);
        return imported;
    }
    if (extension == u"wpc")
        return ImportWpcFile(path);
    if (IsOneOf(extension, {u"svg", u"svgz"}))
        return ImportSvgFile(path);
    if (extension == u"ai")
        return ImportAiFile(path);
    if (extension == u"eps")
        return ImportEpsFile(path);
    if (extension == u"png")
        return TraceImageFile(path, 1);
    if (extension == u"nubo")
        return ImportDigiFile(path);
    return false;
}

bool CZR_NuboWorkspaceUI::ImportSvgFile(const FilePath& path)
{
    if (!m_document || !m_document->GetCurrentPage())
        return false;
    CZR_NuboObjectImporterSvg importer;
    std::unique_ptr<CZR_NuboObject> group = importer.Import(path, 0);
    // A file refused for its size says which limit it passed, not that it may be damaged.
    m_importRefusal.clear();
    if (importer.GetReadStatus() == zrsvgparser::kSvgTooLarge)
        m_importRefusal = u"The drawing holds more than 500,000 elements (or more than 512 MB of them), more than "
                          u"one import reads; nothing was imported.";
    const bool placed = group && AddObjectToPage(std::move(group), 0x40 | 0x10, 0, 0);
    // The importer carries no text; the user hears what was left out (also when nothing else was
    // there to place, before the caller says that nothing could be imported).
    const size_t texts = importer.GetTextElementsLeftOut();
    if (texts > 0) {
        const std::u16string name = path.GetFileName(false);
        auto request = std::make_unique<MessageBoxRequest>(m_window, MB_OK | MB_ICONINFORMATION);
        if (texts == 1)
            MessageBoxWithRequest(std::move(request), kImportCaption, kOneTextLeftOutText, name);
        else
            MessageBoxWithRequest(std::move(request), kImportCaption, kTextsLeftOutText,
                                  static_cast<int>(std::min<size_t>(texts, 1000000000)), name);
    }
    // Pictures the file names outside its own folder are not taken in; each is named.
    const size_t pictures = importer.GetPicturesLeftOut();
    if (pictures > 0) {
        constexpr size_t kNamesShown = 10;
        const std::vector<std::string>& references = importer.GetPictureReferencesLeftOut();
        std::string shown;
        for (size_t i = 0; i < references.size() && i < kNamesShown; ++i)
            shown += (i ? ", \"" : "\"") + references[i].substr(0, 200) + "\"";
        if (pictures > std::min(references.size(), kNamesShown))
            shown += ", ...";
        auto request = std::make_unique<MessageBoxRequest>(m_window, MB_OK | MB_ICONINFORMATION);
        MessageBoxWithRequest(std::move(request), kImportCaption, kPicturesLeftOutText, path.GetFileName(false),
                              static_cast<int>(std::min<size_t>(pictures, 1000000000)), Utf8ToUtf16(shown));
    }
    return placed;
}

bool CZR_NuboWorkspaceUI::PlaceImageFile(const FilePath& path)
{
    auto image = std::make_unique<CZR_NuboObjectImage>();
    if (!IsRegularFile(path) || !image->LoadFromFile(path, nullptr)) {
        MessageBoxError(m_window, kErrorCaption, kImageFailedText);
        return false;
    }
    std::unique_ptr<CZR_NuboObject> object = std::move(image);
    return AddObjectToPage(std::move(object), 0x40 | 0x10, 0, 0);
}

// ---- Placing objects -----------------------------------------------------------------------------------------------------

bool CZR_NuboWorkspaceUI::AddObjectToPage(std::unique_ptr<CZR_NuboObject> object, uint32_t flags, double x, double y)
{
    CZR_NuboPage* page = m_document ? m_document->GetCurrentPage() : nullptr;
    if (!page || !object)
        return false;
    if (flags & 0x1) {
        std::unique_ptr<CZR_NuboObject> clone = object->Clone(kCloneGeometry, 0);
        if (!clone)
            return false;
        object = std::move(clone);
    }
    PathBox box;
    object->UpdateBounds();
    CZR_NuboObject::GetObjectsBounds({object.get()}, box);
    const double width = box.maxX - box.minX;
    const double height = box.maxY - box.minY;
    double placeX = box.minX;
    double placeY = box.minY;
    if (flags & 0x20) {
        placeX = 0;
        placeY = 0;
    } else if (flags & 0x40) {
        if (m_hasDropPlace) {
            placeX = m_dropPlaceX;
            placeY = m_dropPlaceY;
        } else if (CZR_NuboControlMatUI* canvas = GetCanvas()) {
            canvas->GetPlacementCorner(placeX, placeY);
        }
    } else if (flags & 0x100) {
        placeX = x;
        placeY = y;
        m_placementBox[0] = x;
        m_placementBox[1] = y;
        m_placementBox[2] = x + width;
        m_placementBox[3] = y + height;
    } else if (flags & 0x200) {
        placeX = m_placementBox[2];
        placeY = m_placementBox[1];
        m_placementBox[2] = placeX + width;
        m_placementBox[3] = std::max(m_placementBox[3], placeY + height);
    }
    // The move is kept in the object's matrix: a move of the outline alone would be lost by the
    // first save, undo snapshot or auto-save, which write the matrices and the base points.
    if (placeX != box.minX || placeY != box.minY)
        object->Move(placeX - box.minX, placeY - box.minY, kMatrixCommit);

    ResetObjectChangeCounter();
    std::unique_ptr<NuboUndoRecorder> action;
    if (!(flags & 0x80)) {
        action = NewUndoAction(kAddShapeLabel, 2);
        if (action)
            action->BeginAction(0);
    }
    CZR_NuboObject* added = object.get();
    if (!page->AddObject(object, kAddWithLayerColor, nullptr))
        return false;
    CZR_NuboSelection& selection = page->GetSelection();
    selection.DeselectAll();
    selection.Select(added, false, false);
    if (action) {
        // Where the object stands, so that Redo puts it back there.
        action->RecordAddLayer(*added, page->PlaceOf(*added));
        action->EndAction(0);
        PushUndoAction(std::move(action));
    } else if (!(flags & 0x80)) {
        ++m_editsSinceSave;
    }
    if (!(flags & 0x400)) {
        RedrawCanvas(1);
        if (!action)
            ShowDocumentInPanels();
    }
    UpdateEditMenuState();
    return true;
}
