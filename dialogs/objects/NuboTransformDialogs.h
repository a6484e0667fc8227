#pragma once
// The Move, Rotate and Scale dialogs: typed values applied to the current page's selection.
// Apply changes the objects at once; Cancel (and the close box) puts every selected object back as
// it was when the dialog opened; OK applies and records one undo step, only when something changed.
//
// The values live in the dialog as well as in its boxes, so the dialogs can be driven without a
// window: SetEntry takes a typed text the way a box does. A text that is not a finite number
// within the box's range is refused and the box keeps its last value.

#include "dialogs/objects/NuboObjectsHost.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/Dialog.h"

#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class CZR_NuboObject;
class CZR_NuboPage;
class CZR_NuboSelection;
class NuboUndoRecorder;

// Reads a typed number: optional spaces, a decimal number and optionally a unit word after it.
// Nothing for text, an empty box, NaN, infinity or a value outside [minimum, maximum].
std::optional<double> ReadTypedValue(std::u16string_view text, double minimum, double maximum);

class CZR_NuboTransformDialog : public CZR_Dialog {
public:
    ~CZR_NuboTransformDialog() override;

    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;
    // The close box is Cancel.
    bool OnClose() override;

    // Ends the dialog: 1 (OK) keeps the changes as one step when something changed; anything else
    // restores the selection. The result is kept for a dialog without a window.
    virtual void Finish(int result);
    // Applies the current values; fromButton also refreshes the boxes and the canvas.
    virtual bool Apply(bool fromButton) = 0;
    // A typed text for box id: false (and the last value kept) when refused.
    bool SetEntry(int id, std::u16string_view text);
    double GetEntry(int id) const;
    // The drop-down list's mode.
    virtual void SetMode(int mode);
    int GetMode() const { return m_mode; }
    int GetResult() const { return m_result; }
    double GetUnitFactor() const { return m_factor; }

protected:
    struct Box {
        int id = 0;
        CZR_ControlEditBox* control = nullptr;
        double value = 0.0;
        double minimum = -1e6;
        double maximum = 1e6;
        int decimals = 3;
    };

    CZR_NuboTransformDialog(CZR_NuboObjectsHost& host, unsigned labelId, int applyId, int listId);

    CZR_NuboSelection* GetSelection() const;
    Box* FindBox(int id);
    const Box* FindBox(int id) const;
    void ShowBox(Box& box);
    // Takes every box's typed value; a text that is not a number is said, the box keeps the typing
    // and gets the focus, and the answer is false.
    bool ReadBoxes();
    // Called when the list's mode changed (from the list or SetMode).
    virtual void OnModeChanged(int) {}
    // Before the step is closed on OK (Scale adds the other pages here).
    virtual void BeforeRecord(NuboUndoRecorder*) {}
    // Document unit: factor 1 inches, 25.4 millimetres, 2.54 centimetres.
    void ReadUnits();

    CZR_NuboObjectsHost& m_host;
    CZR_NuboPage* m_page = nullptr;
    std::unique_ptr<NuboUndoRecorder> m_action;
    // The keep-proportions flag of each selected object at opening: a change of it is part of
    // the step, undone and cancelled with the transforms.
    std::vector<std::pair<CZR_NuboObject*, bool>> m_keepAtStart;
    Box m_boxes[2];
    CZR_ControlDropList m_list;
    int m_applyId;
    int m_listId;
    int m_mode = 0;
    int m_result = 0;
    double m_factor = 1.0;
    int m_unitKind = 1; // measurement box unit: 1 in, 2 mm, 3 cm, 5 %
    double m_step = 0.25;
    bool m_finished = false;
};

class CZR_NuboObjectMoveDialog : public CZR_NuboTransformDialog {
public:
    static constexpr unsigned kTemplate = 851;
    explicit CZR_NuboObjectMoveDialog(CZR_NuboObjectsHost& host);

    bool AttachControls() override;
    bool InitControls() override;
    bool Apply(bool fromButton) override;

private:
    CZR_ControlEditBoxMeasure m_x;
    CZR_ControlEditBoxMeasure m_y;
    double m_x0 = 0.0;
    double m_y0 = 0.0;
};

class CZR_NuboObjectRotateDialog : public CZR_NuboTransformDialog {
public:
    static constexpr unsigned kTemplate = 852;
    explicit CZR_NuboObjectRotateDialog(CZR_NuboObjectsHost& host);

    bool AttachControls() override;
    bool InitControls() override;
    bool Apply(bool fromButton) override;

protected:
    void OnModeChanged(int mode) override;

private:
    CZR_ControlEditBox m_first;
    CZR_ControlEditBox m_second;
};

class CZR_NuboObjectScaleDialog : public CZR_NuboTransformDialog {
public:
    static constexpr unsigned kTemplate = 853;
    explicit CZR_NuboObjectScaleDialog(CZR_NuboObjectsHost& host);

    bool AttachControls() override;
    bool InitControls() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    // A confirmed width or height: with "Keep Proportions" the other box follows.
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;
    bool Apply(bool fromButton) override;
    // A typed width or height: with "Keep Proportions" the other box follows.
    bool SetEntryKeeping(int id, std::u16string_view text);
    void SetKeepProportions(bool keep) { m_keep = keep; }
    void SetIndividually(bool individually) { m_individually = individually; }
    // OK then scales every other page's visible, unlocked layers by the same ratios, in one step.
    void SetAllPages(bool allPages) { m_allPages = allPages; }

protected:
    void OnModeChanged(int mode) override;
    void BeforeRecord(NuboUndoRecorder* action) override;

private:
    struct ObjectBox {
        class CZR_NuboObject* object;
        double x0, y0, x1, y1;
    };
    // Each selected object's own box at opening, inches.
    static std::vector<ObjectBox> RememberObjectBounds(const CZR_NuboSelection& selection);
    // Scales each object by itself to the boxes' values, keeping its own top-left corner.
    void ScaleEachObject(const std::vector<ObjectBox>& boxes);
    void ReadChecks();
    void ShowCurrentSize();
    void FollowProportions(int id);

    CZR_ControlEditBoxMeasure m_w;
    CZR_ControlEditBoxMeasure m_h;
    CZR_ControlCheckBox m_keepBox;
    CZR_ControlCheckBox m_individuallyBox;
    CZR_ControlCheckBox m_allPagesBox;
    bool m_keep = true;
    bool m_individually = false;
    bool m_allPages = false;
    double m_w0 = 0.0;
    double m_h0 = 0.0;
    double m_left0 = 0.0;
    double m_top0 = 0.0;
    std::vector<ObjectBox> m_objectBoxes;
};
