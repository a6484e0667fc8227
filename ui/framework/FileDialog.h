#pragma once
// RunFileDialog: where the program asks the user for a file to save, files to open or a folder,
// as a FileDialogRequest describes, through the window system's chooser (the system file chooser
// on the desktop, a scripted answer in tests). What the user chose comes back in a
// CZR_FileDialogResult. While the chooser is up the top-level windows of the owner's thread are
// disabled; afterwards exactly those are enabled again.

#include "core/Event.h"
#include "core/FilePath.h"
#include "platform/window/WindowTypes.h"

#include <cstdint>

class FileChooserHook;
class FileDialogRequest;

class CZR_FileDialogResult {
public:
    CZR_FileDialogResult() = default;
    CZR_FileDialogResult(const CZR_FileDialogResult&) = delete;
    CZR_FileDialogResult& operator=(const CZR_FileDialogResult&) = delete;

    bool chosen = false;
    // How many files were chosen in the multi-select open mode; other modes leave it as it was.
    int32_t count = 0;
    // The chosen file or folder; with several files the first of them.
    FilePath path;
    // With several files, the second and following ones in the chooser's order.
    FilePathList furtherPaths;
};

// For owners that pass results on.
using FileDialogResultEvent = TZR_Event<CZR_FileDialogResult*>;

enum FileDialogMode : int {
    kFileDialogSave = 0,
    kFileDialogOpen = 1,
    // 2 shows nothing and answers false.
    kFileDialogFolder = 3,
};

// True when the user confirmed; the result then holds the choice. The chosen flag is cleared on
// entry; on cancel or failure path and lists keep what they held.
bool RunFileDialog(int mode, const FileDialogRequest& request, CZR_FileDialogResult& result, HWND owner);
// The same with a preview pane of the size beside the chooser, built and fed by the hook.
bool RunFileDialog(int mode, const FileDialogRequest& request, CZR_FileDialogResult& result, HWND owner,
                   FileChooserHook* hook, SIZE paneSize);
