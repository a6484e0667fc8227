#pragma once
// The "Extras" tab of "Cut Settings": cuts copies of the design in a grid of columns and rows on a
// piece of material. It shows the design's size and the grid's, checks that the grid fits the
// material, and stores the grid in the cut job, whose driver repeats the design accordingly.

#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/Dialog.h"

class CZR_NuboCutJob;
class CZR_NuboCutSettings2Dialog;

inline constexpr unsigned kCutExtrasTemplate = 491;

class CZR_NuboCutSettings2Pane_Weed : public CZR_Dialog {
public:
    static constexpr int kCutCopiesItem = 1862;
    static constexpr int kOriginalSizeItem = 1859;
    static constexpr int kTotalCopiesItem = 1860;
    static constexpr int kCopySizeItem = 1861;
    static constexpr int kMatchWorkspaceItem = 1867;
    static constexpr int kMaterialWidthItem = 1863;
    static constexpr int kMaterialLengthItem = 1864;
    static constexpr int kAutoFitItem = 1868;
    static constexpr int kColumnsItem = 1865;
    static constexpr int kColumnSpacingItem = 1866;
    static constexpr int kRowsItem = 1858;
    static constexpr int kRowSpacingItem = 1017;

    explicit CZR_NuboCutSettings2Pane_Weed(CZR_NuboCutSettings2Dialog* owner) : m_owner(owner) {}

    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    bool SaveSettings() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    // A committed or changed value of one of the six edit boxes; true after a refused value.
    bool OnValueChanged(HWND window);
    void UpdateSummary();
    bool CheckGridWidth();
    bool CheckGridLength();
    void OnCutCopiesClicked();
    void OnMatchWorkspaceClicked();
    void OnAutoFitClicked();

    CZR_ControlCheckBox cutCopies, matchWorkspace, autoFit;
    CZR_ControlStaticText originalSize, totalCopies, copySize;
    CZR_ControlEditBox materialWidth, materialLength, columns, columnSpacing, rows, rowSpacing;

private:
    CZR_NuboCutJob* Job() const;
    void ShowGrid();
    void EnableEdits();

    CZR_NuboCutSettings2Dialog* m_owner;
    bool m_swap = false;
};
