#pragma once
// The Open dialog with a preview pane. The Import command asks it for one file of any readable
// kind; the design library asks it for several files of one kind. While the user browses, the pane
// shows the stored picture of a project file, or the artwork of an SVG, PDF, GSD, EPS or
// Illustrator file read on the spot, with its size in inches. The dialog only chooses; opening the
// chosen files is the caller's business.
//
// The pane's Preview and Show Outlines boxes keep their state in the preferences; the preference
// "disable_open_preview" leaves the pane out. A preview reads at most a bounded file, and artwork
// that is PostScript runs within tight interpreter limits, so a hostile file previews nothing
// instead of holding up the chooser. User-interface thread only.

#include "core/FilePath.h"
#include "platform/window/FileChooser.h"
#include "ui/controls/ControlImage.h"
#include "ui/controls/NuboControlObjectPreview.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZR_NuboObject;

// Flags of CZR_NuboOpenFileDialog::Show.
enum : uint32_t {
    kOpenDialogMultiple = 0x02,
    kOpenDialogSvg = 0x04,
    kOpenDialogProjects = 0x08,
    kOpenDialogImages = 0x10,
    kOpenDialogFonts = 0x20,
};

class CZR_NuboOpenFileDialog : public FileChooserHook {
public:
    // Control ids of the pane.
    enum : int {
        kPreviewBoxItem = 8888,
        kObjectPreviewItem = 8889,
        kSizeTextItem = 8890,
        kImageViewItem = 8891,
        kOutlinesBoxItem = 8892,
    };
    // The pane: the two boxes, the 196 x 196 preview and the size text below it.
    static constexpr int kPaneWidth = 210;
    static constexpr int kPaneHeight = 270;
    // Files larger than this are not read for a preview.
    static constexpr uint64_t kLargestPreviewFile = 32u << 20;

    CZR_NuboOpenFileDialog();
    ~CZR_NuboOpenFileDialog() override;
    CZR_NuboOpenFileDialog(const CZR_NuboOpenFileDialog&) = delete;
    CZR_NuboOpenFileDialog& operator=(const CZR_NuboOpenFileDialog&) = delete;

    // Runs the chooser over owner; true when the user chose, false on cancel or failure.
    bool Show(HWND owner, uint32_t flags);
    // The chosen paths in the chooser's order; empty unless the user chose.
    void GetPaths(FilePathList& out) const;
    const FilePath& GetFirstPath() const { return m_firstPath; }
    bool IsChosen() const { return m_chosen; }

    // The filter set the flags select.
    static std::vector<FileChooserFilter> FiltersFor(uint32_t flags);

    // ---- The pane ----------------------------------------------------------------------------------
    void PaneCreated(HWND pane) override;
    void SelectionChanged(HWND pane, std::u16string_view path) override;
    void PaneDestroying(HWND pane) override;
    bool PaneMessage(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // Shows what the file holds, by its extension; other kinds change nothing.
    void PreviewPath(const FilePath& path);
    // The Preview and Show Outlines boxes were clicked.
    void PreviewBoxChanged();
    void OutlinesBoxChanged();

    // What the pane shows, for tests and the desktop check.
    HWND GetPane() const { return m_pane; }
    const std::u16string& GetSizeText() const { return m_sizeText; }
    bool IsImageViewShown() const { return m_imageViewShown; }
    // The artwork previewed last (null when none).
    const CZR_NuboObject* GetPreviewedObject() const;
    CZR_ControlImage& GetImageView() { return m_imageView; }
    const CZR_NuboControlObjectPreview& GetObjectView() const { return m_objectView; }
    // How many files the pane has read for previews.
    int GetFilesRead() const { return m_filesRead; }

private:
    // The artwork of the file by its importer, or null.
    std::unique_ptr<CZR_NuboObject> ImportArtwork(const FilePath& path, const std::u16string& extension);
    void ShowObjectPreview(bool objects);
    // Hands the held artwork to the object preview, drawn as outlines or filled.
    void ShowHeldObjects();
    // Outlines while the Show Outlines box is ticked, filled when not.
    int32_t DrawingMode() const;
    // The object preview is attached to a live window of this pane.
    bool HasObjectView() const;
    void ClearObjectPreview();
    void ReleaseObjects();
    void SetSizeText(const std::u16string& text);
    bool IsBoxTicked(int id) const;

    bool m_chosen = false;
    FilePath m_firstPath;
    std::vector<FilePath> m_furtherPaths;
    HWND m_pane = nullptr;
    HWND m_previewBox = nullptr;
    HWND m_outlinesBox = nullptr;
    HWND m_sizeTextWindow = nullptr;
    HWND m_objectPreview = nullptr;
    CZR_ControlImage m_imageView;
    CZR_NuboControlObjectPreview m_objectView;
    std::vector<std::unique_ptr<CZR_NuboObject>> m_objects;
    // The held objects as the object preview reads them; kept in step with m_objects.
    NuboObjectList m_objectList;
    std::u16string m_sizeText;
    bool m_imageViewShown = false;
    int m_filesRead = 0;
};
