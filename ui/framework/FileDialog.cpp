#include "ui/framework/FileDialog.h"

#include "platform/window/Dialog.h"
#include "platform/window/FileChooser.h"
#include "platform/window/Window.h"
#include "ui/framework/FileDialogRequest.h"

namespace {

void FillFilters(const FileDialogRequest& request, FileChooserRequest& chooser)
{
    if (!(request.flags & kFileDialogUseFilters)) {
        chooser.filters.push_back(FileChooserFilter{u"All Files(*.*)", {u"*.*"}});
        return;
    }
    const FileFilterList& list = request.filters;
    for (size_t g = 0; g < list.GetGroupCount(); ++g) {
        const FileFilterGroup* group = list.GetGroup(g);
        FileChooserFilter filter;
        filter.description = group->description;
        for (const auto& pattern : group->patterns)
            for (const std::u16string& alias : pattern->GetAliases())
                filter.patterns.push_back(alias);
        chooser.filters.push_back(std::move(filter));
    }
}

} // namespace

bool RunFileDialog(int mode, const FileDialogRequest& request, CZR_FileDialogResult& result, HWND owner)
{
    return RunFileDialog(mode, request, result, owner, nullptr, SIZE{0, 0});
}

bool RunFileDialog(int mode, const FileDialogRequest& request, CZR_FileDialogResult& result, HWND owner,
                   FileChooserHook* hook, SIZE paneSize)
{
    result.chosen = false;
    FileChooserRequest chooser;
    switch (mode) {
    case kFileDialogSave:
        chooser.mode = FileChooserMode::Save;
        break;
    case kFileDialogOpen:
        chooser.mode = FileChooserMode::Open;
        break;
    case kFileDialogFolder:
        chooser.mode = FileChooserMode::Folder;
        break;
    default:
        return false;
    }
    owner = owner && IsWindow(owner) ? owner : nullptr;
    chooser.owner = owner;
    // A folder given as a path wins over one given as text. The chooser cannot keep the user
    // inside a folder, so for the folder mode it is where the chooser starts.
    if (request.flags & kFileDialogInitialFolderPath)
        chooser.initialFolder = request.initialFolder.GetString();
    else if (request.flags & kFileDialogInitialFolderText)
        chooser.initialFolder = request.initialFolderText.ToWString();
    if (chooser.mode == FileChooserMode::Folder) {
        if (request.flags & kFileDialogTitle)
            chooser.title = request.title.ToWString();
    } else {
        FillFilters(request, chooser);
        chooser.filterIndex = request.filterIndex > 0 ? request.filterIndex : 1;
        if (request.flags & kFileDialogDefaultFileName)
            chooser.fileName = request.defaultFileName.ToWString();
        if (request.flags & kFileDialogDefaultExtension)
            chooser.defaultExtension = request.defaultExtension.ToWString();
        chooser.multipleFiles = chooser.mode == FileChooserMode::Open && (request.flags & kFileDialogMultipleFiles);
        chooser.confirmOverwrite = true;
    }

    if (hook && paneSize.cx > 0 && paneSize.cy > 0) {
        chooser.hook = hook;
        chooser.paneSize = paneSize;
    }
    TopLevelDisabler disabler;
    if (owner)
        disabler.DisableThreadWindows(GetWindowThreadProcessId(owner, nullptr));
    FileChooserResult chosen;
    const bool confirmed = RunFileChooser(chooser, chosen);
    disabler.Restore();
    if (!confirmed || chosen.paths.empty() || chosen.paths.front().empty())
        return false;

    result.path.Set(chosen.paths.front());
    if (chooser.mode != FileChooserMode::Folder && (request.flags & kFileDialogMultipleFiles)) {
        // One choice per result: what an earlier choice left in the list goes.
        result.furtherPaths.Clear();
        for (size_t i = 1; i < chosen.paths.size(); ++i)
            result.furtherPaths.Add(FilePath(chosen.paths[i]));
        result.count = static_cast<int32_t>(chosen.paths.size());
    }
    result.chosen = true;
    return true;
}
