/*
 * Turns each drop onto the dialog into one conversion run. OnDropFile resets the per-drop state,
 * then AddFolder, AddFile and AddArchive call one another to fill m_files, and Convert hands that
 * list to the converter, whose static callbacks drive the progress bar through the user pointer.
 * Archives are unpacked into folders noted in m_scratch; these must outlast Convert, because
 * m_files holds paths into them. The two check boxes are read live during a drop and reach the
 * static members in OnDone.
 */
#include "cutui/NuboBatchFcmDialog.h"

#include "core/TextConversion.h"
#include "core/WideStringBuffer.h"
#include "core/ZipExtractor.h"
#include "cutjob/export/NuboImageExporter.h"
#include "platform/system/ScratchFolder.h"
#include "platform/window/Dialog.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/FileDialog.h"
#include "ui/framework/FileDialogRequest.h"
#include "ui/framework/MessageBoxRequest.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr unsigned kFinishedText = 409;
constexpr unsigned kChooseOutputTitle = 62003;
constexpr unsigned kErrorCaption = 133;
constexpr unsigned kArchiveRefusedText = 62007;
constexpr unsigned kEntriesRefusedText = 62008;
// How many refused names one message lists before it stops.
constexpr size_t kMaxNamesShown = 10;

// Folds ASCII letters alone, on its own copy; other characters pass unchanged, which is enough for
// the extensions and the marker compared here.
std::u16string Lower(std::u16string text)
{
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    return text;
}

// The bytes of the regular files below folder (links are not followed).
uint64_t BytesBelow(const std::string& folder)
{
    namespace fs = std::filesystem;
    uint64_t total = 0;
    std::error_code error;
    // A folder that cannot be read ends the walk, and the total then holds what was counted up to
    // that point.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code sizeError;
        if (it->is_regular_file(sizeError) && !it->is_symlink(sizeError))
            total += it->file_size(sizeError);
    }
    return total;
}

} // namespace

bool CZR_NuboBatchFcmDialog::s_includeSubfolders = false;
bool CZR_NuboBatchFcmDialog::s_preserveStructure = false;

CZR_NuboBatchFcmDialog::CZR_NuboBatchFcmDialog(CZR_NuboWorkspaceUI* workspace) : m_workspace(workspace) {}

CZR_NuboBatchFcmDialog::~CZR_NuboBatchFcmDialog()
{
    // Catches folders still noted when the dialog goes; after a completed drop the list is already
    // empty.
    RemoveScratchFolders();
}

bool CZR_NuboBatchFcmDialog::OnInitDialog()
{
    AttachControls();
    InitControls();
    // The window gets no file drops until it is registered for them.
    DragAcceptFiles(GetWindow(), TRUE);
    LoadValues();
    return true;
}

bool CZR_NuboBatchFcmDialog::AttachControls()
{
    // The controls are the template's own; they are reached by their ids.
    return true;
}

bool CZR_NuboBatchFcmDialog::InitControls()
{
    HWND dialog = GetWindow();
    for (int id : {kOutputText, kSpareText, kStatusText})
        SetDlgItemTextW(dialog, id, u"");
    // The progress bar and the status line stay hidden until OnStarted shows them.
    for (int id : {kSpareText, kStatusText, kProgress})
        ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    return true;
}

void CZR_NuboBatchFcmDialog::LoadValues()
{
    CheckDlgButton(GetWindow(), kIncludeSubfolders, s_includeSubfolders ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(GetWindow(), kPreserveStructure, s_preserveStructure ? BST_CHECKED : BST_UNCHECKED);
}

bool CZR_NuboBatchFcmDialog::SaveValues()
{
    if (!m_outputFolder.IsEmpty() && m_outputFolder.IsFolder())
        return true;
    // The folder is tested again after the question, so the result rests on what is on disk now.
    return ChooseOutputFolder() && !m_outputFolder.IsEmpty() && m_outputFolder.IsFolder();
}

bool CZR_NuboBatchFcmDialog::OnCommand(int id, const DialogMessage& message)
{
    switch (id) {
    // kDone has the value of IDCANCEL, the id the dialog manager sends for Esc, so that key ends
    // here too and the check boxes are kept.
    case kDone:
        OnDone();
        return true;
    // Nothing to do on the click: the box is read when a drop arrives and again in OnDone.
    case kIncludeSubfolders:
        return true;
    case kChooseOutput:
        ChooseOutputFolder();
        return true;
    default:
        return CZR_Dialog::OnCommand(id, message);
    }
}

void CZR_NuboBatchFcmDialog::OnDone()
{
    s_includeSubfolders = IsDlgButtonChecked(GetWindow(), kIncludeSubfolders) == BST_CHECKED;
    s_preserveStructure = IsDlgButtonChecked(GetWindow(), kPreserveStructure) == BST_CHECKED;
    EndDialog(GetWindow(), kDone);
}

bool CZR_NuboBatchFcmDialog::ChooseOutputFolder()
{
    FileDialogRequest request;
    request.flags |= kFileDialogTitle;
    (void)request.title.LoadResourceString(kChooseOutputTitle);
    CZR_FileDialogResult result;
    // A cancelled or unusable choice returns before m_outputFolder is assigned, so the earlier
    // folder stays in force.
    if (!RunFileDialog(kFileDialogFolder, request, result, GetWindow()) || result.path.IsEmpty() ||
        !result.path.IsFolder())
        return false;
    m_outputFolder = result.path;
    SetDlgItemTextW(GetWindow(), kOutputText, m_outputFolder.GetText());
    return true;
}

void CZR_NuboBatchFcmDialog::OnDropFile(const FilePath& path, int, int)
{
    // The counters cover a single drop, so the unpacking allowance starts afresh with each one.
    m_files.clear();
    m_archiveDepth = 0;
    m_unpackedBytes = 0;
    m_refusedArchives = 0;
    // True for a plain SVG as well; AddArchive is where it is read, so it matters for archives
    // alone.
    m_dropIsArchive = !path.IsFolder();
    if (path.IsFolder()) {
        m_sourceFolder = path;
        AddFolder(path, IsDlgButtonChecked(GetWindow(), kIncludeSubfolders) == BST_CHECKED);
    } else {
        // A provisional source root: AddArchive replaces it when the dropped file is an archive
        // that gets unpacked.
        m_sourceFolder = FilePath(path.GetFolder(false).c_str());
        AddFile(path);
    }
    Convert();
    // What was unpacked for this drop is converted now; nothing of it stays behind.
    RemoveScratchFolders();
}

void CZR_NuboBatchFcmDialog::AddFolder(const FilePath& folder, bool recursive)
{
    FilePathList entries;
    if (!folder.ListFolder(entries))
        return;
    // Sorting fixes the order in which files enter m_files, and so the order of the batch.
    entries.SortByName();
    for (size_t i = 0; i < entries.Count(); ++i) {
        // Archives in the folder are opened through AddFile whether or not subfolders are
        // included. Folder shortcuts are not entered, since one pointing back to a parent would
        // make the recursion endless.
        const FilePath& entry = *entries.Get(i);
        if (!entry.IsFolder())
            AddFile(entry);
        else if (recursive && !entry.IsShortcut())
            AddFolder(entry, true);
    }
}

void CZR_NuboBatchFcmDialog::AddFile(const FilePath& path)
{
    // The extension is lowered first so that "SVG" matches too. Files of other kinds are passed
    // over without a message.
    const std::u16string extension = Lower(path.GetExtension());
    if (extension == u"svg" || extension == u"svgz")
        m_files.push_back(path);
    else if (extension == u"zip")
        AddArchive(path);
}

void CZR_NuboBatchFcmDialog::AddArchive(const FilePath& archive)
{
    // A dropped archive is opened at depth 0, one inside it at 1 and the next at 2; a further one
    // meets depth 3 and is refused.
    if (m_archiveDepth >= kMaxArchiveDepth || m_unpackedBytes >= kMaxUnpackedBytes) {
        // Archives nested deeper, or past what one drop may unpack, are not opened.
        ++m_refusedArchives;
        MessageBoxError(GetWindow(), kErrorCaption, kArchiveRefusedText, archive.GetText());
        return;
    }
    ZipEntryNames names;
    // An archive that cannot be listed or has no entries is skipped silently and does not count as
    // refused.
    if (!ListZipEntries(archive, names) || names.names.empty())
        return;
    bool marked = Lower(archive.GetFileName(false)).find(kBatchFcmArchiveMarker) != std::u16string::npos;
    for (size_t i = 0; i < names.names.size() && !marked; ++i) {
        const std::u16string name = names.names[i] ? std::u16string(names.names[i]->GetText()) : std::u16string();
        // "A/b/c.svg" gives "A". A name without a separator is taken whole, because find_first_of
        // returns npos, so a file at the archive's top level can carry the marker as well.
        const std::u16string first = name.substr(0, name.find_first_of(u"/\\"));
        marked = Lower(first).find(kBatchFcmArchiveMarker) != std::u16string::npos;
    }
    if (!marked)
        return;

    FilePath zipFolder;
    if (!zipFolder.SetInTempFolder(u"zip", true))
        return;
    if (!zipFolder.IsFolder() && !zipFolder.CreateFolder())
        return;
    std::string scratch;
    if (!nubo::system::MakeScratchFolder(zipFolder.GetNativePath(), "batch_", scratch))
        return;
    // Noted before anything is unpacked, so the early returns below still leave the folder to
    // RemoveScratchFolders.
    m_scratch.push_back(scratch);
    FilePath destination(Utf8ToUtf16(scratch).c_str());
    // Entries without a common root folder get one named after the archive.
    if (!names.GetCommonRootFolder(nullptr)) {
        FilePath named;
        named.JoinFolder(archive.GetFileName(true).c_str(), destination);
        if (!named.CreateFolder())
            return;
        destination = named;
    }
    ZipExtractor extractor;
    // Both limits are what is left of the drop's allowance: after 100 MiB, 412 of the 512 MiB
    // remain.
    extractor.SetSizeLimits(kMaxUnpackedBytes - m_unpackedBytes, kMaxUnpackedBytes - m_unpackedBytes);
    const bool whole = extractor.ExtractAll(archive, destination, 0);
    // Measured on disk and also after a failed extraction, so partly unpacked archives use up the
    // allowance too.
    m_unpackedBytes += BytesBelow(scratch);
    if (!whole) {
        // The refused or damaged entries are left out and said; the others are converted.
        ++m_refusedArchives;
        const std::vector<std::string>& refused = extractor.GetRefusedNames();
        if (refused.empty()) {
            MessageBoxError(GetWindow(), kErrorCaption, kArchiveRefusedText, archive.GetText());
        } else {
            std::string shown;
            // Builds a list such as "a.svg", "b.svg". With 12 refused names ten are shown, then an
            // ellipsis, while the message still gets the full count of 12.
            for (size_t i = 0; i < refused.size() && i < kMaxNamesShown; ++i)
                shown += (i ? ", \"" : "\"") + refused[i] + "\"";
            if (refused.size() > kMaxNamesShown)
                shown += ", ...";
            MessageBoxError(GetWindow(), kErrorCaption, kEntriesRefusedText, archive.GetText(),
                            static_cast<int>(refused.size()), Utf8ToUtf16(shown));
        }
        // With no entry refused and the allowance used up, none of this archive's files join the
        // batch.
        if (extractor.GetRefusedCount() == 0 && m_unpackedBytes >= kMaxUnpackedBytes)
            return;
    }
    // A dropped archive is the batch's source folder, so its own folders are kept; the files of
    // archives found inside a dropped folder (or inside another archive) keep that source and are
    // written by their names alone.
    if (m_archiveDepth == 0 && m_dropIsArchive)
        m_sourceFolder = destination;
    // Raised just for the walk below, so archives found in there see the next level and later
    // siblings see the old one. Unpacked folders are walked in full, whatever the subfolder box
    // says.
    ++m_archiveDepth;
    AddFolder(destination, true);
    --m_archiveDepth;
}

void CZR_NuboBatchFcmDialog::Convert()
{
    // Checked before the output folder, so a drop without usable files does not open the folder
    // browser.
    if (m_files.empty())
        return;
    // Cancelling the browser gives up this batch; the user has to drop the files again.
    if ((m_outputFolder.IsEmpty() || !m_outputFolder.IsFolder()) && !ChooseOutputFolder())
        return;
    BatchFcmSettings settings;
    settings.keepFolderStructure = IsDlgButtonChecked(GetWindow(), kPreserveStructure) == BST_CHECKED;
    settings.sourceRoot = m_sourceFolder;
    settings.started = &OnStarted;
    settings.converting = &OnConverting;
    settings.finished = &OnFinished;
    // The callbacks are static, so this pointer is their way back to the dialog.
    settings.user = this;
    CZR_NuboBatchFcmConverter converter;
    (void)converter.Convert(m_files, m_outputFolder, settings);
}

void CZR_NuboBatchFcmDialog::RemoveScratchFolders()
{
    for (const std::string& folder : m_scratch)
        nubo::system::RemoveFolderTree(folder);
    // Emptied so that a later call, such as the destructor's, does not remove the same folders
    // twice.
    m_scratch.clear();
}

void CZR_NuboBatchFcmDialog::OnStarted(void* user, size_t count)
{
    auto* self = static_cast<CZR_NuboBatchFcmDialog*>(user);
    HWND dialog = self->GetWindow();
    self->m_progress = 0;
    // The range runs from 0 to the number of files, so one step is one file.
    SendDlgItemMessageW(dialog, kProgress, PBM_SETRANGE32, 0, static_cast<LPARAM>(count));
    SendDlgItemMessageW(dialog, kProgress, PBM_SETPOS, 0, 0);
    ShowWindow(GetDlgItem(dialog, kProgress), SW_SHOW);
    SetDlgItemTextW(dialog, kStatusText, u"");
    ShowWindow(GetDlgItem(dialog, kStatusText), SW_SHOW);
}

void CZR_NuboBatchFcmDialog::OnConverting(void* user, size_t index, const FilePath& path)
{
    auto* self = static_cast<CZR_NuboBatchFcmDialog*>(user);
    self->m_progress = static_cast<int>(index);
    SendDlgItemMessageW(self->GetWindow(), kProgress, PBM_SETPOS, index, 0);
    SetDlgItemTextW(self->GetWindow(), kStatusText, path.GetFileName(false).c_str());
}

void CZR_NuboBatchFcmDialog::OnFinished(void* user)
{
    auto* self = static_cast<CZR_NuboBatchFcmDialog*>(user);
    // Moves one past the last index reported: with indexes 0 to 2 the bar ends at 3, the full
    // range for three files.
    ++self->m_progress;
    SendDlgItemMessageW(self->GetWindow(), kProgress, PBM_SETPOS, static_cast<WPARAM>(self->m_progress), 0);
    const WideStringBuffer finished(kFinishedText);
    SetDlgItemTextW(self->GetWindow(), kStatusText, finished.GetText());
}
