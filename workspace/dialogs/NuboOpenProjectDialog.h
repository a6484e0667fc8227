#pragma once
// File > Open: the system's chooser for a project file, widened by a preview pane: a "Preview"
// check box, the picture stored in the selected project and a text line under it. The check box's
// state is kept across runs ("show_zorp_preview"); "disable_open_preview" runs the plain chooser.
// Paths of any length are taken; a file that is not a readable project, or whose picture is
// damaged, shows an empty picture. User-interface thread only.

#include "core/FilePath.h"
#include "platform/window/FileChooser.h"
#include "ui/controls/ControlImage.h"

#include <string_view>

class CZR_NuboWorkspaceUI;

class CZR_NuboOpenProjectDialog : public FileChooserHook {
public:
    static constexpr int kPreviewCheck = 8888;
    static constexpr int kPreviewImage = 8889;
    static constexpr int kPreviewText = 8890;
    static constexpr int kPaneWidth = 212;
    static constexpr int kPaneHeight = 272;
    static constexpr int kImageSize = 196;

    explicit CZR_NuboOpenProjectDialog(CZR_NuboWorkspaceUI* workspace) : m_workspace(workspace) {}
    ~CZR_NuboOpenProjectDialog() override;

    // True when the user chose a project; its path is then GetPath().
    bool Run(HWND owner);
    const FilePath& GetPath() const { return m_path; }

    // ---- FileChooserHook
    void PaneCreated(HWND pane) override;
    void SelectionChanged(HWND pane, std::u16string_view path) override;
    void PaneDestroying(HWND pane) override;
    bool PaneMessage(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // Shows the picture stored in the project at path, while "Preview" is checked.
    void UpdatePreview(const FilePath& path);
    bool IsPreviewChecked() const;
    // Whether the picture box shows a picture (false: only its background).
    bool IsShowingPicture() const { return m_showing; }
    CZR_ControlImage& GetImage() { return m_image; }
    HWND GetCheckBox() const { return m_check; }

private:
    CZR_NuboWorkspaceUI* m_workspace = nullptr;
    CZR_ControlImage m_image;
    HWND m_check = nullptr;
    HWND m_text = nullptr;
    HWND m_pane = nullptr;
    FilePath m_path;
    bool m_showing = false;
};
