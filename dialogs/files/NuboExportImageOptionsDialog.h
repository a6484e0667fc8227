#pragma once
// "Export Options" for SVG files (template 500): the resolution, registration marks, selection only,
// a transparent background and the Design Space variant, which writes at 72 dots per inch. OK
// stores the choices as the export preferences and writes the file; a write that fails is said and
// the dialog stays open. User-interface thread only.

#include "dialogs/files/NuboExportImageOptions.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/Dialog.h"

class CZR_NuboWorkspaceUI;

inline constexpr unsigned kExportSvgOptionsTemplate = 500;

class CZR_NuboExportImageOptionsDialog : public CZR_Dialog {
public:
    enum : int {
        kResolutionItem = 1517,
        kRegMarksItem = 1169,
        kSelectionItem = 2035,
        kTransparentItem = 2036,
        kDesignSpaceItem = 2051,
        kUnusedTextItem = 2144,
        kUnusedListItem = 1807,
    };

    // Copies the options and the request; the caller's stay as they are.
    CZR_NuboExportImageOptionsDialog(CZR_NuboWorkspaceUI* workspace, const CZR_NuboExportImageOptions& options,
                                     const CZR_NuboExportRequest& request);
    ~CZR_NuboExportImageOptionsDialog() override;

    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    bool SaveSettings() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;

    // Writes the SVG file with the options as they stand; false when it could not be written.
    virtual bool Export();

    const CZR_NuboExportImageOptions& GetOptions() const { return m_options; }
    // Whether OK wrote the file.
    bool HasWritten() const { return m_written; }
    // Whether a write was tried and failed (the user may have cancelled afterwards).
    bool HasFailedWrite() const { return m_failedWrite; }

private:
    // The Design Space variant writes at 72 dots per inch: ticked, the list shows "72 DPI" and is locked.
    void ApplyDesignSpaceRule();
    bool IsChecked(int id) const;

    CZR_NuboWorkspaceUI* m_workspace;
    CZR_NuboExportImageOptions m_options;
    CZR_NuboExportRequest m_request;
    CZR_ControlDropList m_resolutionList;
    bool m_written = false;
    bool m_failedWrite = false;
};
