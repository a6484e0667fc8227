#pragma once
// The Fill and stroke section: fill type and colour, fill opacity, stroke type and colour, stroke
// opacity, width, joins, miter limit, caps and line style of the selection, or, with nothing
// selected, of the objects drawn next. Each change to selected objects is one undo step and also becomes the default
// for new objects. User-interface thread only.

#include "ui/controls/NuboControlFillButton4.h"
#include "ui/controls/NuboControlStrokeButton4.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/TooltipWindow.h"
#include "workspace/panels/NuboPropertiesSectionUI4.h"

#include <array>
#include <cstdint>
#include <functional>

class CZR_NuboLineStyle;
class CZR_NuboObject;
class CZR_NuboSelection;
class NuboUndoRecorder;

class CZR_NuboPropertiesSectionUI4Appearance : public CZR_NuboPropertiesSectionUI4,
                                               public FillButtonOwner,
                                               public StrokeButtonOwner {
public:
    static constexpr unsigned kTemplate = 769;
    static constexpr long kUserValue = 5001;
    static constexpr int kPreferredHeight = 218;

    explicit CZR_NuboPropertiesSectionUI4Appearance(CZR_NuboPropertiesUI4* panel);
    ~CZR_NuboPropertiesSectionUI4Appearance() override;

    bool AttachControls() override;
    bool InitControls() override;
    void Refresh() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnHScroll(WPARAM wParam, HWND control) override;
    bool OnControlCommit(HWND code, HWND control) override;
    bool PreTranslateMessage(const DialogMessage& message) override;

    // The pen colour dialog over the main window: the chosen pen goes to the selection as one
    // step and shows on the stroke button.
    virtual void ChoosePenColor();
    // The line style dialog for the user's style at index (none beyond the group: a new pattern);
    // the style to select afterwards, or none when it was cancelled.
    virtual CZR_NuboLineStyle* EditLineStyle(size_t index);
    // The "Edit" button: the editor on the selected style; what it ends with is chosen and given
    // to the selection. Cancelled, nothing changes.
    void EditSelectedLineStyle();
    // One row per style of the user's group; the rows draw themselves.
    virtual void FillLineStyleList();
    virtual void DrawLineStyleItem(const DRAWITEMSTRUCT& item);
    virtual void MeasureLineStyleItem(MEASUREITEMSTRUCT& item);
    // The chosen row's style to every selected object, one step when anything changed.
    virtual void ApplyLineStyle();
    // The design library's pattern chooser; a cancelled choice puts the previous fill type back.
    virtual void ChoosePattern(bool fromTypeChange);
    virtual void OnPatternChooserClosed(int result);
    // The gradient dialog over the selection's shared gradient; on "OK" the fill button and the
    // defaults for new objects take the chosen gradient.
    virtual void EditGradient();
    virtual void RestoreFillTypeChoice();
    // The eyedropper's way in. Flag bit 2 shows the selection's own fill (stroke) again. Otherwise
    // the source's is shown (false without a source), and with bit 1 it is also given to every
    // selected object and to the defaults for new objects, each object's old appearance recorded
    // into the action first; a change is counted when anything differed.
    virtual bool ShowOrApplyFill(CZR_NuboObject* source, NuboUndoRecorder* action, int flags);
    virtual bool ShowOrApplyStroke(CZR_NuboObject* source, NuboUndoRecorder* action, int flags);
    virtual void ShowFillOfSelection(CZR_NuboSelection& selection);
    virtual void ShowStrokeOfSelection(CZR_NuboSelection& selection);
    virtual void ApplyFillType();
    virtual void ApplyStrokeType();
    virtual void ApplyFillColor();
    virtual void ApplyStrokeColor();
    virtual void MarkFillTypeMixed(bool mixed);
    virtual void MarkStrokeTypeMixed(bool mixed);
    virtual void EnableSelectionControls(bool enable);
    void ApplyFillOpacity(int percent);
    void ApplyStrokeOpacity(int percent);
    void ApplyLineCap(int id);
    void ApplyLineJoin(int id);
    void ApplyStrokeWidth();
    void ApplyMiterLimit();

    // ---- The swatch buttons' requests
    void ChooseFillPattern() override { ChoosePattern(false); }
    void EditFillGradient() override { EditGradient(); }
    void ChooseStrokePen() override { ChoosePenColor(); }

    CZR_ControlDropList& GetFillTypeList() { return m_fillType; }
    CZR_ControlDropList& GetStrokeTypeList() { return m_strokeType; }
    CZR_NuboControlFillButton4& GetFillButton() { return m_fillButton; }
    CZR_NuboControlStrokeButton4& GetStrokeButton() { return m_strokeButton; }
    CZR_ControlEditBoxMeasure& GetFillOpacityBox() { return m_fillOpacity; }
    CZR_ControlEditBoxMeasure& GetStrokeOpacityBox() { return m_strokeOpacity; }
    CZR_ControlEditBox& GetWidthBox() { return m_width; }
    CZR_ControlEditBox& GetMiterBox() { return m_miter; }
    CZR_ControlDropList& GetLineStyleList() { return m_lineStyle; }

private:
    int ListCount(CZR_ControlDropList& list);
    void ShowDefaults();
    // Shows the value and keeps it, to show again when a typed value is refused.
    void ShowBox(CZR_ControlEditBox& box, double& shown, double value, int decimals);
    void ShowJoin(int join, bool mixed);
    void ShowCap(int cap, bool mixed);
    // The row of the style in the user's group; the first row for none or a style not in it.
    void SelectLineStyle(const CZR_NuboLineStyle* style);
    void SetSlider(CZR_Control& slider, CZR_ControlEditBoxMeasure& box, double alpha);
    // Records the selection's appearance into the action and applies the change to every selected
    // object but the source; the change counter is left non-zero when anything changed.
    void ApplyToSelection(const CZR_NuboObject& source, intptr_t kind, NuboUndoRecorder* action,
                          const std::function<void(CZR_NuboObject&)>& apply);

    CZR_ControlDropList m_fillType, m_strokeType;
    CZR_NuboControlFillButton4 m_fillButton;
    CZR_NuboControlStrokeButton4 m_strokeButton;
    CZR_Control m_fillSlider, m_strokeSlider;
    CZR_ControlEditBoxMeasure m_fillOpacity, m_strokeOpacity;
    CZR_ControlEditBox m_width, m_miter;
    std::array<CZR_ControlButton, 3> m_joins, m_caps;
    CZR_ControlDropList m_lineStyle;
    CZR_ControlButton m_editLineStyle;
    TooltipWindow m_tips;
    double m_shownWidth = 1.0;
    double m_shownMiter = 10.0;
    int m_savedFillType = 0;
    bool m_savedFillMixed = false;
    bool m_patternFromTypeChange = false;
};

// The design library's chooser of the user's fill patterns.
class CZR_NuboMyPatternsDialog {
public:
    // Stub: the design library's pattern view fills this; until then every choice is answered
    // as cancelled (0) and nothing is applied.
    static int Run(CZR_NuboPropertiesSectionUI4Appearance& section) { (void)section; return 0; }
};
