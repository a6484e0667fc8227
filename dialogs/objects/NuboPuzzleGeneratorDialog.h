#pragma once
// The "Puzzle Generator" dialog (template 812): the cut lines of a jigsaw puzzle of columns x rows
// pieces over a width and height, previewed in the dialog; OK places the puzzle last previewed on
// the current page as one "Add shape" step. It opens with the mat's size and one column and row
// per whole inch of the mat's width.

#include "dialogs/objects/NuboObjectsHost.h"
#include "operations/generators/NuboPuzzleGenerator.h"
#include "ui/controls/NuboControlObjectPreview.h"
#include "ui/framework/AnchorLayout.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/Dialog.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

class CZR_NuboObjectShape;

class CZR_NuboPuzzleGeneratorDialog : public CZR_Dialog {
public:
    static constexpr unsigned kTemplate = 812;
    static constexpr int kWidthItem = 1599;
    static constexpr int kHeightItem = 1956;
    static constexpr int kRadiusItem = 1953;
    static constexpr int kColumnsItem = 1954;
    static constexpr int kRowsItem = 1955;
    static constexpr int kVarianceItem = 1017;
    static constexpr int kPreviewItem = 1957;
    static constexpr int kUpdatePreviewItem = 1947;
    // The most columns or rows a puzzle may have here.
    static constexpr int32_t kMaxSide = 200;

    explicit CZR_NuboPuzzleGeneratorDialog(CZR_NuboObjectsHost& host);
    ~CZR_NuboPuzzleGeneratorDialog() override;

    bool AttachControls() override;
    bool InitControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnSize(int clientWidth, int clientHeight) override;
    bool OnClose() override;

    // 0 inch, 1 millimetre, 2 centimetre; any other unit shows inches with the factor unchanged.
    void SetUnits(int unit);
    // A typed text of a box, for a dialog without a window.
    void SetEntry(int id, std::u16string_view text);
    // Reads the boxes in order; a text that is no number is skipped, the first refused value stops
    // the reading with false (the values before it stay).
    bool ControlsToValues();
    // A new puzzle from the settings in the preview; none when the settings make none.
    void UpdatePreview();
    // "Update Preview": the boxes, then the preview when they were all accepted.
    void OnUpdatePreview();
    // OK: the previewed puzzle (or one from the settings) goes to the page; false when none exists.
    bool Apply();
    void Finish(int result);

    const CZR_NuboPuzzleSettings& GetSettings() const { return m_settings; }
    CZR_NuboObjectShape* GetPuzzle() const { return m_puzzle.get(); }
    double GetUnitFactor() const { return m_factor; }
    int GetResult() const { return m_result; }

private:
    std::u16string TextOf(int id);

    CZR_NuboObjectsHost& m_host;
    CZR_NuboPuzzleSettings m_settings;
    std::unique_ptr<CZR_NuboObjectShape> m_puzzle;
    NuboObjectList m_shown;
    std::map<int, std::u16string> m_typed;
    double m_factor = 1.0;
    int m_unitKind = 1;
    int m_result = 0;
    bool m_finished = false;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    AnchorLayout m_layout;
    CZR_ControlEditBoxMeasure m_width;
    CZR_ControlEditBoxMeasure m_height;
    CZR_ControlEditBoxMeasure m_radius;
    CZR_ControlEditBox m_columns;
    CZR_ControlEditBox m_rows;
    CZR_ControlEditBox m_variance;
    CZR_NuboControlObjectPreview m_preview;
    CZR_ControlButton m_ok;
    CZR_ControlButton m_cancel;
    CZR_ControlButton m_update;
};
