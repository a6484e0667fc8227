#pragma once
// "Export Options" for pictures (template 898): resolution, background colour or transparency,
// registration marks, selection only, crop with its borders, a drop shadow, and a preview of the
// export at 96 dots per inch. Every value read is stored as its export preference at once, so a
// preview already keeps the changed settings. OK writes the BMP, JPEG, PNG or TIFF file; a write
// that fails is said and the dialog stays open. User-interface thread only.

#include "dialogs/files/NuboExportImageOptions.h"
#include "ui/controls/NuboControlPreview.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/Dialog.h"

class CZR_NuboWorkspaceUI;

inline constexpr unsigned kExportPictureOptionsTemplate = 898;

class CZR_NuboExportImageOptionsDialog4 : public CZR_Dialog {
public:
    enum : int {
        kResolutionItem = 1517,
        kBackgroundItem = 1807,
        kBackgroundColourItem = 2132,
        kRegMarksItem = 1169,
        kSelectionItem = 2035,
        kCropItem = 2133,
        kBorderXItem = 1599,
        kBorderYItem = 2017,
        kShadowItem = 2134,
        kShadowColourItem = 2136,
        kShadowLayersItem = 2141,
        kOffsetXItem = 2104,
        kOffsetYItem = 2105,
        kOpacityItem = 2106,
        kBlurItem = 1017,
        kPreviewItem = 2137,
        kPreviewButtonItem = 1897,
        kAutoPreviewItem = 2135,
    };

    CZR_NuboExportImageOptionsDialog4(CZR_NuboWorkspaceUI* workspace, const CZR_NuboExportImageOptions& options,
                                      const CZR_NuboExportRequest& request);
    ~CZR_NuboExportImageOptionsDialog4() override;

    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    // Reads every control into the options and the preferences; false when a value was refused
    // (the box then shows the value kept).
    bool SaveSettings() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;

    // Renders the page at 96 dots per inch into the preview; false when nothing could be rendered.
    virtual bool RenderPreview();
    // Writes the file by the request's format; false when it could not be written.
    virtual bool Export();

    const CZR_NuboExportImageOptions& GetOptions() const { return m_options; }
    CZR_NuboControlPreview& GetPreview() { return m_preview; }
    bool HasWritten() const { return m_written; }
    // Whether a write was tried and failed (the user may have cancelled afterwards).
    bool HasFailedWrite() const { return m_failedWrite; }
    int GetUnit() const { return m_unit; }
    int GetPreviewCount() const { return m_previews; }

private:
    // One number box edited: the value taken or refused, the box shown again, the preview redone.
    void NumberEdited(int id);
    bool ReadNumberBox(int id);
    void ShowNumber(int id);
    void EnableCropControls();
    void EnableShadowControls();
    void ShowBackgroundColour();
    bool IsChecked(int id) const;
    bool AutoPreview() const { return m_autoPreview; }
    void StorePreferences() const;
    CZR_ControlEditBox* NumberBox(int id);

    CZR_NuboWorkspaceUI* m_workspace;
    CZR_NuboExportImageOptions m_options;
    CZR_NuboExportRequest m_request;
    CZR_ControlDropList m_resolutionList;
    CZR_ControlDropList m_backgroundList;
    CZR_ControlColorButton m_backgroundColour;
    CZR_ControlColorButton m_shadowColour;
    CZR_ControlEditBoxMeasure m_borderX;
    CZR_ControlEditBoxMeasure m_borderY;
    CZR_ControlEditBoxMeasure m_offsetX;
    CZR_ControlEditBoxMeasure m_offsetY;
    CZR_ControlEditBox m_opacity;
    CZR_ControlEditBox m_blur;
    CZR_NuboControlPreview m_preview;
    // The document's display unit: 0 inches, 1 millimetres, 2 centimetres, and its factor.
    int m_unit = 0;
    double m_factor = 1.0;
    bool m_autoPreview = true;
    bool m_loading = false;
    bool m_written = false;
    bool m_failedWrite = false;
    int m_previews = 0;
};
