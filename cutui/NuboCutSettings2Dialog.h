#pragma once
// The "Cut Settings" dialog (template 612): the tabs of the cut panes, the preview of the mat with
// the design, the zoom buttons and the action buttons. The cut flow controller builds it for the
// session's brand, the main window runs it, and the code it ends with tells the controller the next
// step. Brand variants differ in their general pane; the Roland variant ends "Print+Cut" the same
// way as every other variant, so the controller always hears how the dialog ended.

#include "cutjob/NuboCutJob.h"
#include "cutui/NuboCutSettings2Pane_General4.h"
#include "cutui/NuboCutSettings2Pane_Tiles.h"
#include "cutui/NuboCutSettings2Pane_Weed.h"
#include "ui/controls/NuboControlCutPreview.h"
#include "ui/controls/NuboControlCutColors.h"
#include "ui/controls/NuboControlCutPreviewData.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/ControlScrollBar.h"
#include "ui/framework/ControlScrollView.h"
#include "ui/framework/Dialog.h"

#include <memory>

class CZR_NuboCutSettings2Pane_General4;
class CZR_NuboCutSettings2Pane_Tiles;
class CZR_NuboCutSettings2Pane_Weed;
class CZR_NuboCutUI;
class CZR_NuboDevice;
class CZR_NuboDocument;
class CZR_NuboWorkspaceUI;
class CZR_NuboCutSettings2Dialog;

inline constexpr unsigned kCutSettingsTemplate = 612;
inline constexpr unsigned kCutByColorTemplate = 569;

// The Cut By Color pane (template 569): single or separate jobs and which colour groups are cut.
class CZR_NuboCutSettings2Pane_CutByColor : public CZR_Dialog, public CutColorsHost {
public:
    static constexpr int kJobsItem = 1487;
    static constexpr int kColorsItem = 1488;
    static constexpr int kCheckAllItem = 1169;
    static constexpr int kScrollItem = 1878;

    explicit CZR_NuboCutSettings2Pane_CutByColor(CZR_NuboCutSettings2Dialog* owner) : m_owner(owner) {}
    ~CZR_NuboCutSettings2Pane_CutByColor() override;

    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    bool SaveSettings() override;
    bool OnCommand(int id, const DialogMessage& message) override;

    // The separate-jobs choice, kept for the rest of the program run: 0 single job, 1 separate.
    static int32_t& SeparateJobs();

    // The colour list asks the dialog to rebuild its preview.
    void RefreshPreview(int flags) override;
    CZR_NuboControlCutColors& GetColorList() { return m_colors; }

private:
    CZR_NuboCutSettings2Dialog* m_owner;
    CZR_ControlDropList m_jobs;
    CZR_ControlCheckBox m_checkAll;
    CZR_NuboControlCutColors m_colors{this};
    CZR_ControlScrollView m_colorsView;
    CZR_ControlScrollBar m_colorsBar;
};

class CZR_NuboCutSettings2Dialog : public CZR_Dialog {
public:
    static constexpr int kTabItem = 1485;
    static constexpr int kCutItem = 1369;
    static constexpr int kCancelItem = 2;
    static constexpr int kPrintAndCutItem = 1462;
    static constexpr int kSaveToFileItem = 1923;
    static constexpr int kSetOriginItem = 2110;
    static constexpr int kCutOrderItem = 1756;
    static constexpr int kZoomInItem = 1375;
    static constexpr int kZoomOutItem = 1374;
    static constexpr int kFitDesignItem = 1373;
    static constexpr int kFitMatItem = 1372;
    static constexpr int kDisplayModeItem = 1376;
    static constexpr int kPointerPreviewItem = 1817;

    CZR_NuboCutSettings2Dialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document, CZR_NuboCutJob* job,
                               CZR_NuboDevice* driver);
    ~CZR_NuboCutSettings2Dialog() override;

    void SetController(CZR_NuboCutUI* controller) { m_controller = controller; }
    // Where EndWithResult leaves the end code for the controller.
    void SetEndCodeTarget(int* target) { m_endCodeTarget = target; }

    bool OnInitDialog() override;
    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    // The apply step of "Cut", "Save to file", "Set origin" and "Laser Cut Preview".
    bool SaveSettings() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnNotify(int id, NMHDR* header) override;

    virtual void EndWithResult(int endCode);
    virtual void OnCut();
    virtual void OnCancel();
    virtual void OnPrintAndCut();
    virtual void OnSaveToFile();
    virtual void RefreshPreview(int flags);
    // The general pane of the variant; its values apply before the others.
    virtual bool ApplyGeneralPane();
    // The cutter model changed in the general pane: the preview takes the new mat.
    virtual void OnModelChanged();
    virtual void CreatePanes();
    virtual std::unique_ptr<CZR_NuboCutSettings2Pane_General4> MakeGeneralPane();
    // The template the general pane of the variant is made from.
    virtual unsigned GeneralPaneTemplate() const;

    CZR_NuboCutJob* GetCutJob() const { return m_job; }
    CZR_NuboDevice* GetDriver() const { return m_driver; }
    CZR_NuboControlCutPreview& GetPreview() { return m_preview; }
    CZR_NuboControlCutPreviewData& GetPreviewData() { return m_previewData; }
    CZR_NuboCutSettings2Pane_CutByColor& GetCutByColorPane() { return m_cutByColor; }
    CZR_NuboCutSettings2Pane_General4* GetGeneralPane() { return m_general.get(); }
    CZR_NuboCutSettings2Pane_Tiles* GetTilesPane() { return m_tilesPane.get(); }
    CZR_NuboCutSettings2Pane_Weed* GetExtrasPane() { return m_weed.get(); }
    CZR_NuboDocument* GetDocument() const { return m_document; }
    CZR_NuboWorkspaceUI* GetWorkspace() const { return m_workspace; }

protected:
    CZR_NuboWorkspaceUI* m_workspace;
    CZR_NuboDocument* m_document;
    CZR_NuboCutJob* m_job;
    CZR_NuboDevice* m_driver;
    CZR_NuboCutUI* m_controller = nullptr;
    int* m_endCodeTarget = nullptr;
    CZR_ControlTab m_tabs;
    std::unique_ptr<CZR_NuboCutSettings2Pane_General4> m_general;
    CZR_NuboCutSettings2Pane_CutByColor m_cutByColor{this};
    std::unique_ptr<CZR_NuboCutSettings2Pane_Weed> m_weed;
    std::unique_ptr<CZR_NuboCutSettings2Pane_Tiles> m_tilesPane;
    CZR_NuboControlCutPreview m_preview;
    CZR_NuboControlCutPreviewScrollView m_previewView;
    CZR_ControlScrollBar m_verticalBar;
    CZR_ControlScrollBar m_horizontalBar;
    CZR_NuboControlCutPreviewData m_previewData;
    CZR_ControlButton m_cut, m_cancel, m_printAndCut, m_saveToFile, m_setOrigin, m_cutOrder;
    CZR_ControlButtonSticky m_zoomIn, m_zoomOut, m_fitDesign, m_fitMat;
};

class CZR_NuboCutEcraft2Dialog : public CZR_NuboCutSettings2Dialog {
public:
    using CZR_NuboCutSettings2Dialog::CZR_NuboCutSettings2Dialog;
    std::unique_ptr<CZR_NuboCutSettings2Pane_General4> MakeGeneralPane() override;
    unsigned GeneralPaneTemplate() const override;
};

class CZR_NuboCutGraphtec2Dialog : public CZR_NuboCutSettings2Dialog {
public:
    using CZR_NuboCutSettings2Dialog::CZR_NuboCutSettings2Dialog;
};

class CZR_NuboCutRoland2Dialog : public CZR_NuboCutSettings2Dialog {
public:
    using CZR_NuboCutSettings2Dialog::CZR_NuboCutSettings2Dialog;
};

class CZR_NuboCutKnkForce2Dialog : public CZR_NuboCutSettings2Dialog {
public:
    using CZR_NuboCutSettings2Dialog::CZR_NuboCutSettings2Dialog;
    std::unique_ptr<CZR_NuboCutSettings2Pane_General4> MakeGeneralPane() override;
    unsigned GeneralPaneTemplate() const override;
};

class CZR_NuboCutKnkOrbit2Dialog : public CZR_NuboCutSettings2Dialog {
public:
    using CZR_NuboCutSettings2Dialog::CZR_NuboCutSettings2Dialog;
    std::unique_ptr<CZR_NuboCutSettings2Pane_General4> MakeGeneralPane() override;
    unsigned GeneralPaneTemplate() const override;
};

class CZR_NuboCutSilhouette2Dialog : public CZR_NuboCutSettings2Dialog {
public:
    static constexpr int kCalibrateItem = 1376;
    using CZR_NuboCutSettings2Dialog::CZR_NuboCutSettings2Dialog;
    std::unique_ptr<CZR_NuboCutSettings2Pane_General4> MakeGeneralPane() override;
    bool OnCommand(int id, const DialogMessage& message) override;
};
