#pragma once
// The two chooser objects the main window makes for code that asks the user for a file or a
// folder: each carries a prepared file-dialog request; the caller picks a filter set, runs the
// request with RunFileDialog and deletes the object. User-interface thread only.

#include "ui/framework/FileDialog.h"
#include "ui/framework/FileDialogRequest.h"

class CZR_NuboWorkspaceUI;

class CZR_NuboChooseFileUI {
public:
    explicit CZR_NuboChooseFileUI(CZR_NuboWorkspaceUI* workspace) : m_workspace(workspace) {}
    CZR_NuboChooseFileUI(const CZR_NuboChooseFileUI&) = delete;
    CZR_NuboChooseFileUI& operator=(const CZR_NuboChooseFileUI&) = delete;
    virtual ~CZR_NuboChooseFileUI() = default;

    // Each switches the request's filters on and adds its group, then each pattern singly, then
    // "All Files"; the first group added stays the one shown first. True.
    virtual bool SetProjectFilters();
    virtual bool SetReadableFilters();
    virtual bool SetImageFilters();
    virtual bool SetFontFilters();

    FileDialogRequest& GetRequest() { return m_request; }
    CZR_NuboWorkspaceUI* GetWorkspace() const { return m_workspace; }

private:
    bool AddFilterSet(const char16_t* description, int groupCount, const char16_t* const* group, int singleCount,
                      const char16_t* const* singles);

    FileDialogRequest m_request;
    CZR_NuboWorkspaceUI* m_workspace;
};

class CZR_NuboChooseFolderUI {
public:
    explicit CZR_NuboChooseFolderUI(CZR_NuboWorkspaceUI* workspace) : m_workspace(workspace) {}
    CZR_NuboChooseFolderUI(const CZR_NuboChooseFolderUI&) = delete;
    CZR_NuboChooseFolderUI& operator=(const CZR_NuboChooseFolderUI&) = delete;
    // Handlers still registered go with the object, uncalled.
    virtual ~CZR_NuboChooseFolderUI() { chosen.ClearHandlers(); }

    FileDialogRequest& GetRequest() { return m_request; }
    CZR_NuboWorkspaceUI* GetWorkspace() const { return m_workspace; }

    // Passes the folder dialog's result on; enabled and empty when made.
    FileDialogResultEvent chosen;

private:
    FileDialogRequest m_request;
    CZR_NuboWorkspaceUI* m_workspace;
};
