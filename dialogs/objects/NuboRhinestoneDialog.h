#pragma once
// The "Rhinestone" dialog (template 388): stone size, spacing, fill mode and stone shape for every
// selected object. "Preview" applies them and counts the stones; OK keeps what the objects have as
// one "Rhinestones" step; Cancel (or the close box) gives every object back its rhinestones as they
// were when the dialog opened. A size or spacing that is not a positive number is refused, and OK
// then keeps the dialog open.
//
// The values live in the dialog, so it can be driven without a window.

#include "dialogs/objects/NuboObjectsHost.h"
#include "document/NuboObject.h"
#include "document/services/EffectSettings.h"
#include "ui/controls/NuboControlRhinestoneStones.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/ControlScrollBar.h"
#include "ui/framework/ControlScrollView.h"
#include "ui/framework/Dialog.h"

#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class CZR_NuboSelection;
class NuboUndoRecorder;

// One row of the stone size table: the size a click puts into the size box (millimetres, the
// upper end of the row's range) and the four texts of the list's columns.
struct RhinestoneSizeRow {
    double size;
    const char16_t* stoneSize;
    const char16_t* pearlPlate;
    const char16_t* millimetres;
    const char16_t* inches;
};

class CZR_NuboRhinestoneDialog : public CZR_Dialog {
public:
    static constexpr unsigned kTemplate = 388;
    static constexpr int kListItem = 1327;
    static constexpr int kSizeItem = 1328;
    static constexpr int kSpacingItem = 1329;
    static constexpr int kPreviewItem = 1330;
    static constexpr int kFillItem = 1331;
    static constexpr int kStonesItem = 1333;
    static constexpr int kCountItem = 2096;
    static constexpr int kStoneBarItem = 1027;

    // The canvas's tool operations must be finished before (the caller's part).
    explicit CZR_NuboRhinestoneDialog(CZR_NuboObjectsHost& host);
    ~CZR_NuboRhinestoneDialog() override;

    bool AttachControls() override;
    bool InitControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnNotify(int id, NMHDR* header) override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;
    bool OnClose() override;

    static const std::vector<RhinestoneSizeRow>& SizeTable();
    // The first row whose size reaches size; row 0 when none does.
    static int FindSizeRow(double size);

    void ShowSettings(const CZR_NuboRhinestoneSettings* settings);
    // The settings the boxes hold; false for a size or spacing that is not a positive number, or
    // without any stone shape.
    bool ReadSettings(CZR_NuboRhinestoneSettings& out);
    // Typed texts of the size and spacing boxes (millimetres): false, nothing kept, when refused.
    bool SetEntry(int id, std::u16string_view text);
    void SetFill(bool fill) { m_fill = fill; }
    void SelectSizeRow(int row);
    int GetSelectedSizeRow() const { return m_row; }
    void OnSizeRowClicked();
    // Applies and counts; false, nothing changed, when the values are refused.
    bool Preview();
    // OK: applies and finishes with 1; false, the dialog open, when the values are refused.
    bool Apply();
    void Finish(int result);

    double GetSize() const { return m_size; }
    double GetSpacing() const { return m_spacing; }
    bool GetFill() const { return m_fill; }
    long GetStoneCount() const { return m_count; }
    int GetResult() const { return m_result; }
    CZR_NuboControlRhinestoneStones& GetStoneList() { return m_stones; }

private:
    void ShowValues();
    void ShowCount();
    void Restore();
    const CZR_NuboRhinestoneStone* ChosenStone() const;

    CZR_NuboObjectsHost& m_host;
    CZR_NuboSelection* m_selection = nullptr;
    std::unique_ptr<NuboUndoRecorder> m_action;
    // Every selected object and its descendants, parents first, with the rhinestone settings each
    // had when the dialog opened.
    std::vector<std::pair<CZR_NuboObject*, std::optional<CZR_NuboRhinestoneSettings>>> m_before;
    double m_size = 1.5;
    double m_spacing = 2.0;
    bool m_fill = false;
    const CZR_NuboRhinestoneStone* m_stone = nullptr;
    int m_row = 0;
    long m_count = -1;
    int m_result = 0;
    bool m_finished = false;
    bool m_changed = false;
    CZR_ControlListView m_list;
    CZR_ControlEditBoxMeasure m_sizeBox;
    CZR_ControlEditBoxMeasure m_spacingBox;
    CZR_ControlCheckBox m_fillBox;
    CZR_ControlStaticText m_countLabel;
    CZR_ControlStaticText m_countText;
    CZR_ControlScrollBar m_stoneBar;
    CZR_ControlScrollView m_stoneView;
    CZR_NuboControlRhinestoneStones m_stones;
};
