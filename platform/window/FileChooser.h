#pragma once
// Asking the user for a file to save, files to open or a folder.
//
// RunFileChooser runs one modal chooser and answers what was chosen. Who answers:
// - a scripted answer of the back end (the headless back end's ScriptChooser, keyed "save",
//   "open" or "folder"), so tests drive the program's file dialogs without a desktop;
// - otherwise the installed presenter (the desktop back end shows the system file chooser);
// - otherwise nobody: the run fails, as a cancelled chooser does.
//
// A request may carry a preview pane: a window of the window system that the chooser shows beside
// its file list. The hook fills it with controls when it is created, hears every selection change
// and file-type change, and may answer the pane's messages, so the program's preview dialogs work
// the same over any chooser.

#include "platform/window/WindowTypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class FileChooserMode { Save, Open, Folder };

// One entry of the chooser's list of file types: "PNG (*.png)" with its patterns ("*.png").
// Patterns match without regard to case; "*.*" and "*" match every file.
struct FileChooserFilter {
    std::u16string description;
    std::vector<std::u16string> patterns;
};

class FileChooserHook {
public:
    virtual ~FileChooserHook() = default;
    // The pane exists (empty, the requested size, the button-face colour); build its controls.
    virtual void PaneCreated(HWND /*pane*/) {}
    // The selection changed to a file or folder (full path).
    virtual void SelectionChanged(HWND /*pane*/, std::u16string_view /*path*/) {}
    // The user picked another file type (counted from 1). fileName holds the name typed so far and
    // may be changed; the chooser then shows the changed name.
    virtual void TypeChanged(HWND /*pane*/, int /*filterIndex*/, std::u16string& /*fileName*/) {}
    // The pane is about to be destroyed, with its controls still alive.
    virtual void PaneDestroying(HWND /*pane*/) {}
    // Every message of the pane window comes here first (WM_COMMAND from its controls ...);
    // true: handled, with result.
    virtual bool PaneMessage(HWND /*pane*/, UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT& /*result*/)
    {
        return false;
    }
};

struct FileChooserRequest {
    FileChooserMode mode = FileChooserMode::Open;
    HWND owner = nullptr;
    std::u16string title; // empty: the chooser's own title
    std::vector<FileChooserFilter> filters; // empty: every file
    int filterIndex = 1; // the type shown first, counted from 1
    std::u16string initialFolder; // empty: the chooser's remembered folder
    std::u16string fileName; // the name (or full path) proposed
    std::u16string defaultExtension; // without dot; added to a chosen name without one
    bool multipleFiles = false; // open only
    bool confirmOverwrite = true; // save only
    SIZE paneSize{0, 0}; // 0 x 0: no pane
    FileChooserHook* hook = nullptr; // not owned; may be null
};

struct FileChooserResult {
    // Full paths, in the chooser's order; one for save and folder.
    std::vector<std::u16string> paths;
    // The file type selected when the user confirmed (counted from 1; 0 without filters).
    int filterIndex = 0;
};

// True when the user confirmed; the result then holds the choice. False on cancel, on a chooser
// that failed, and when there is nothing to ask (no script and no presenter).
[[nodiscard]] bool RunFileChooser(const FileChooserRequest& request, FileChooserResult& result);

// What shows a real chooser; the desktop back end installs one.
class FileChooserPresenter {
public:
    virtual ~FileChooserPresenter() = default;
    virtual bool Present(const FileChooserRequest& request, FileChooserResult& result) = 0;
};
void SetFileChooserPresenter(std::unique_ptr<FileChooserPresenter> presenter);

// ---- For presenters ------------------------------------------------------------------------------
// The key under which a back end's script answers the request ("save", "open", "folder").
std::u16string_view FileChooserScriptKey(FileChooserMode mode);
// Creates the pane of a request (hidden, a top-level popup window owned by the request's owner)
// and lets the hook build it; null when the request asks for no pane.
HWND CreateFileChooserPane(const FileChooserRequest& request);
// Lets the hook tear the pane down, then destroys it.
void DestroyFileChooserPane(HWND pane);
// The type (counted from 1) whose patterns match the file's name; 0 when none does.
int FileChooserFilterFor(const std::vector<FileChooserFilter>& filters, std::u16string_view path);
// Whether a file name matches a pattern the way the chooser matches them (no regard to case).
bool FileChooserPatternMatches(std::u16string_view pattern, std::u16string_view fileName);
// The chosen name with the default extension added when the name has none.
std::u16string WithDefaultExtension(std::u16string path, std::u16string_view defaultExtension);
