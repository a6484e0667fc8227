#pragma once
// The save chooser object the main window makes: a prepared file-dialog request with the project
// or the export filters; the caller runs the request with RunFileDialog and deletes the object.

#include "ui/framework/FileDialogRequest.h"

class CZR_NuboWorkspaceUI;

class CZR_NuboSaveFileUI {
public:
    explicit CZR_NuboSaveFileUI(CZR_NuboWorkspaceUI* workspace) : m_workspace(workspace) {}
    CZR_NuboSaveFileUI(const CZR_NuboSaveFileUI&) = delete;
    CZR_NuboSaveFileUI& operator=(const CZR_NuboSaveFileUI&) = delete;
    virtual ~CZR_NuboSaveFileUI() = default;

    // Each switches the request's filters on and adds one filter per pattern.
    virtual void SetProjectFilter();
    virtual void SetExportFilters();

    FileDialogRequest& GetRequest() { return m_request; }
    CZR_NuboWorkspaceUI* GetWorkspace() const { return m_workspace; }

private:
    FileDialogRequest m_request;
    CZR_NuboWorkspaceUI* m_workspace;
};
